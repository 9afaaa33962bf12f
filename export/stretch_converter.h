// The non-linear stretch: fills a whole output of another shape by stretching a picture's sides
// more than its centre (or compressing them more, when the source is wider than the output). It
// works on YV12 pictures held in packed DIBs and keeps its column map and intermediate picture from
// frame to frame.
#pragma once

#include "pixelmap/map_types.h"
#include "platform/win/types.h"

#include <cstdint>
#include <vector>

namespace encodrix {

class StretchConverter {
public:
    enum Mode : int { ModeNone = 0, ModeWider = 1, ModeNarrower = 2 };

    StretchConverter() = default;
    ~StretchConverter();
    StretchConverter(const StretchConverter&) = delete;
    StretchConverter& operator=(const StretchConverter&) = delete;

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Enabled() const { return m_enabled && (m_mode == ModeNone || m_mode == ModeWider || m_mode == ModeNarrower); }

    // An intermediate YV12 picture (kind MapKindHDib) of the source area's height, already of the
    // output's shape, or null when the shapes agree within 0.01 or the source is no YV12 DIB.
    MapDib* Stretch(const MapDib& source, const win::RECT& srcRect, const win::RECT& dstRect);

    // The column map for a source width S and an output width N (built by Stretch).
    void BuildColumnMap(int sourceWidth, int outputWidth);
    const std::vector<int>& Columns() const { return m_columns; }
    const std::vector<int>& Fractions() const { return m_fractions; }
    const std::vector<int>& ChromaColumns() const { return m_chromaColumns; }
    Mode CurrentMode() const { return m_mode; }
    void SetMode(Mode mode);

private:
    bool ensureIntermediate(int width, int height);

    Mode m_mode = ModeNone;
    double m_weight = 0.7;  // curve weight k
    int m_mapSource = -1, m_mapOutput = -1, m_mapRows = -1, m_mapStep = -1;
    bool m_rebuild = true;
    bool m_enabled = false;
    std::vector<int> m_columns, m_fractions, m_chromaColumns;
    MapDib m_intermediate{};
};

// The three planes of a YV12 picture stored in a packed DIB (Y, then V, then U, each top row first).
struct Yv12Planes {
    std::uint8_t* y = nullptr;
    std::uint8_t* v = nullptr;
    std::uint8_t* u = nullptr;
    int width = 0, height = 0;
    int yPitch = 0, chromaPitch = 0;
};
// The planes of a locked 12-bit DIB block; false when the block is no whole YV12 DIB.
bool Yv12PlanesOfDib(void* lockedBlock, std::size_t blockBytes, Yv12Planes& planes);

}  // namespace encodrix
