/*
 * Resamples a rectangle of a YV12 picture in width only: each source row gives one output row, so
 * the result keeps the source height and takes the output's shape. Stretch chooses the curve from
 * the two shapes, prepares the intermediate picture, rebuilds the column map when the curve or
 * geometry has changed, then blends luma and picks single chroma samples. The map and the picture
 * are kept between calls, so a later call may overwrite the picture an earlier one returned.
 */
#include "export/stretch_converter.h"

#include "pixelmap/rastrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace encodrix {

// The planes follow the header without row padding, and chroma sizes round down: 5x3 needs 15 + 2
// * (2 * 1) = 19 bytes after the header. A negative height gives the same layout as a positive
// one. The pointers hold only while the block stays locked.
bool Yv12PlanesOfDib(void* lockedBlock, std::size_t blockBytes, Yv12Planes& planes)
{
    if (!lockedBlock || blockBytes < sizeof(win::BITMAPINFOHEADER)) return false;
    const auto* header = static_cast<const win::BITMAPINFOHEADER*>(lockedBlock);
    if (header->biBitCount != 12 || header->biWidth <= 0 || header->biHeight == 0) return false;
    const std::size_t w = std::size_t(header->biWidth);
    const std::size_t h = std::size_t(header->biHeight < 0 ? -std::int64_t(header->biHeight) : header->biHeight);
    if (blockBytes - sizeof(win::BITMAPINFOHEADER) < w * h + 2 * (w / 2) * (h / 2)) return false;
    auto* bytes = static_cast<std::uint8_t*>(lockedBlock) + sizeof(win::BITMAPINFOHEADER);
    planes.y = bytes;
    planes.v = bytes + w * h;
    planes.u = planes.v + (w / 2) * (h / 2);
    planes.width = int(w);
    planes.height = int(h);
    planes.yPitch = int(w);
    planes.chromaPitch = int(w / 2);
    return true;
}

StretchConverter::~StretchConverter()
{
    ClearMapDibData(&m_intermediate);
}

void StretchConverter::SetMode(Mode mode)
{
    if (mode == m_mode) return;
    m_mode = mode;
    // The weight sets the curve's slope: 1.45 gives about 1.32 at the centre and 0.38 at the
    // sides, so the sides are widened most; 0.7 gives about 0.79 and 1.41, so they are squeezed
    // most.
    m_weight = mode == ModeNarrower ? 1.45 : 0.7;
    m_rebuild = true;
}

void StretchConverter::BuildColumnMap(int sourceWidth, int outputWidth)
{
    const int S = sourceWidth, N = outputWidth;
    m_columns.assign(std::size_t(N), 0);
    m_fractions.assign(std::size_t(N), 0);
    m_chromaColumns.assign(std::size_t(N / 2), 0);
    if (S < 2 || N < 1) return;
    const double k = m_weight;
    // For any k, g(0) = 0 and g(1) = 1, so the two halves meet at source column e and the left end
    // starts at column 0. With S = N = 4 and k = 0.7, g(0.5) is about 0.428, which puts output
    // column 1 at 2 * (1 - 0.428) = 1.14: col 1, frac 36.
    const auto g = [k](double t) { return (std::pow(8.0, t) - 1.0) * (1.0 - k) / 7.0 + k * t; };
    const int h = static_cast<int>(N * 0.5);
    const int e = static_cast<int>(0.5 * S);
    for (int i = 0; i < N; ++i) {
        double position;
        if (i < h)
            position = e * (1.0 - g(double(h - i) / h));
        else
            position = e + (S - e) * g(double(i - h) / (N - h));
        int col = static_cast<int>(position);
        int frac = static_cast<int>((position - col) * 256.0);
        // The blend reads col + 1, so the last source column is expressed as its left neighbour
        // with the full weight of 256.
        if (col + 1 >= S) {
            col = S - 2;
            frac = 256;
        }
        m_columns[std::size_t(i)] = col;
        m_fractions[std::size_t(i)] = frac;
    }
    // Chroma follows the nearer luma column, halved: col 5 with frac 200 gives 6 >> 1 = 3, with
    // frac 100 it gives 5 >> 1 = 2.
    for (int j = 0; j < N / 2; ++j)
        m_chromaColumns[std::size_t(j)] = (m_columns[std::size_t(2 * j)] + (m_fractions[std::size_t(2 * j)] > 128)) >> 1;
}

bool StretchConverter::ensureIntermediate(int width, int height)
{
    if (m_intermediate.object && int(m_intermediate.width) == width && int(m_intermediate.height) == height)
        return true;
    ClearMapDibData(&m_intermediate);
    win::HGLOBAL block = CreateDIB(width, height, 12);
    if (!block) return false;
    m_intermediate.kind = MapKindHDib;
    m_intermediate.ownsObject = 1;
    m_intermediate.layout = MapLayoutYV12;
    m_intermediate.width = std::uint32_t(width);
    m_intermediate.height = std::uint32_t(height);
    m_intermediate.object = block;
    return true;
}

MapDib* StretchConverter::Stretch(const MapDib& source, const win::RECT& srcRect, const win::RECT& dstRect)
{
    const int srcW = srcRect.width(), srcH = srcRect.height();
    const int outW = dstRect.width(), outH = dstRect.height();
    if (srcW < 2 || srcH < 2 || outW < 1 || outH < 1) return nullptr;
    const double s = double(srcW) / srcH, o = double(outW) / outH;
    SetMode(s > o ? ModeWider : ModeNarrower);
    if (std::fabs(o - s) < 0.01) return nullptr;
    if (source.kind != MapKindHDib || source.layout != MapLayoutYV12 || !source.object) return nullptr;

    // For a 1920x1080 output and 480 source rows this is 1920 * 480 / 1080 = 853 columns; the
    // product is taken in 64 bits to avoid overflow.
    const int width = int(std::int64_t(outW) * srcH / outH);
    if (width < 2 || !ensureIntermediate(width, srcH)) return nullptr;

    auto* srcBlock = static_cast<win::HGLOBAL>(source.object);
    auto* dstBlock = static_cast<win::HGLOBAL>(m_intermediate.object);
    void* srcBytes = win::GlobalLock(srcBlock);
    void* dstBytes = win::GlobalLock(dstBlock);
    Yv12Planes in, out;
    const bool ok = Yv12PlanesOfDib(srcBytes, win::GlobalSize(srcBlock), in) &&
                    Yv12PlanesOfDib(dstBytes, win::GlobalSize(dstBlock), out) && srcRect.left >= 0 &&
                    srcRect.top >= 0 && srcRect.right <= in.width && srcRect.bottom <= in.height;
    if (ok) {
        if (m_rebuild || m_mapSource != srcW || m_mapOutput != width || m_mapRows != srcH || m_mapStep != in.yPitch) {
            BuildColumnMap(srcW, width);
            m_mapSource = srcW, m_mapOutput = width, m_mapRows = srcH, m_mapStep = in.yPitch;
            m_rebuild = false;
        }
        for (int r = 0; r < srcH; ++r) {
            const std::uint8_t* row = in.y + std::size_t(srcRect.top + r) * in.yPitch + srcRect.left;
            std::uint8_t* target = out.y + std::size_t(r) * out.yPitch;
            for (int i = 0; i < width; ++i) {
                const int col = m_columns[std::size_t(i)], frac = m_fractions[std::size_t(i)];
                // Neighbours 100 and 200 with frac 64 give (25600 + 6400) >> 8 = 125.
                target[i] = std::uint8_t((row[col] * 256 - (row[col] - row[col + 1]) * frac) >> 8);
            }
        }
        const int chromaRows = std::min(srcH / 2, out.height / 2);
        const int chromaLeft = srcRect.left / 2, chromaTop = srcRect.top / 2;
        const int lastChroma = in.chromaPitch - 1 - chromaLeft;
        for (int r = 0; r < chromaRows && chromaTop + r < in.height / 2; ++r) {
            const std::size_t inRow = std::size_t(chromaTop + r) * in.chromaPitch + chromaLeft;
            const std::size_t outRow = std::size_t(r) * out.chromaPitch;
            for (int j = 0; j < width / 2; ++j) {
                // An odd source width has one luma column beyond its chroma: with 5 columns the
                // map can reach 4 >> 1 = 2, while a chroma row of 2 samples ends at index 1.
                const int col = std::min(m_chromaColumns[std::size_t(j)], lastChroma);
                out.u[outRow + j] = in.u[inRow + col];
                out.v[outRow + j] = in.v[inRow + col];
            }
        }
    }
    win::GlobalUnlock(srcBlock);
    win::GlobalUnlock(dstBlock);
    return ok ? &m_intermediate : nullptr;
}

}  // namespace encodrix
