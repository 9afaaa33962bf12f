// Drawing a decoded frame as the map a media object hands out: a packed 24-bit DIB (40-byte
// header, then bottom-up rows padded to four bytes) in a global memory block, described by the
// caller's MapDib record.
#pragma once

#include "platform/win/global_memory.h"
#include "platform/win/types.h"

struct AVFrame;
struct SwsContext;
struct MapDib;

namespace ingestor {

// The display aspect and the frame size asked for; 0 x 0 for the frame's own size.
struct PictureRequest {
    int width = 0;
    int height = 0;
    int aspectX = 0;
    int aspectY = 0;
};

// Keeps one scaling context between frames of the same shape.
class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // A new block holding the frame at the asked size; null with `result` set on failure.
    win::HGLOBAL Draw(const AVFrame& frame, int width, int height, win::HRESULT& result);

private:
    bool prepare(const AVFrame& frame, int width, int height);

    SwsContext* m_context = nullptr;
    int m_srcWidth = 0, m_srcHeight = 0, m_srcFormat = -1, m_dstWidth = 0, m_dstHeight = 0;
};

// Draws the frame into a new DIB and describes it in `record` (kind, layout, size, field order,
// aspect; the record owns the block). Returns the block, null on failure.
win::HGLOBAL DrawFrameRecord(const AVFrame& frame, const PictureRequest& request, PictureScaler& scaler,
                             MapDib* record, win::HRESULT& result);

}  // namespace ingestor
