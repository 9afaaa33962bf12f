/*
 * Computes picture placement with integer arithmetic only. SourceAspect yields the a:b pair that
 * FitRect accepts, with 0:0 standing for no aspect, and CropInsideFrame limits a crop rectangle to
 * the frame.
 */
#include "export/frame_fit.h"

#include <algorithm>
#include <numeric>

namespace encodrix {

// Reduces the aspects to a target shape u:v in output pixels, then shrinks one side of dst. For a
// 720 x 480 output shown at 4:3 and a 16:9 source, u:v is 34560:17280, or 2:1, so the height
// becomes 360 and the picture spans rows 60 to 420.
int FitRect(bool force, win::RECT* dst, const win::RECT* src, std::int64_t a, std::int64_t b, int c, int d)
{
    using Wide = __int128;
    const Wide W = dst->width(), H = dst->height();
    const Wide srcW = src->width(), srcH = src->height();
    const int sameSize = (W == srcW && H == srcH) ? 1 : 0;
    Wide u = 0, v = 0;
    if (a != 0) {
        u = c != 0 ? Wide(a) * W * d : W;
        v = c != 0 ? Wide(b) * H * c : H;
    } else if (c != 0) {
        u = Wide(d) * W * srcW;
        v = Wide(c) * H * srcH;
    } else {
        if (!force) return sameSize;
        u = srcW;
        v = srcH;
    }
    // Without a positive shape dst stays as it was; this also keeps zero out of the divisions
    // below.
    if (u <= 0 || v <= 0) return sameSize;
    Wide x = u, y = v;  // Euclid
    while (y != 0) {
        const Wide t = x % y;
        x = y;
        y = t;
    }
    u /= x;
    v /= x;
    // Cross-multiplying compares W/H with u/v without rounding. A wider output gets bars left and
    // right, a narrower one above and below.
    if (W * v > H * u) {
        Wide width = H * u / v;
        if (width < 1) width = 1;
        dst->left += static_cast<win::LONG>((W - width) / 2);
        dst->right = dst->left + static_cast<win::LONG>(width);
    } else if (W * v < H * u) {
        Wide height = W * v / u;
        if (height < 1) height = 1;
        dst->top += static_cast<win::LONG>((H - height) / 2);
        dst->bottom = dst->top + static_cast<win::LONG>(height);
    }
    return sameSize;
}

std::optional<win::RECT> CropInsideFrame(const win::RECT& crop, std::uint32_t frameWidth, std::uint32_t frameHeight)
{
    const std::int64_t width = frameWidth, height = frameHeight;
    const win::RECT clamped{win::LONG(std::clamp<std::int64_t>(crop.left, 0, width)),
                            win::LONG(std::clamp<std::int64_t>(crop.top, 0, height)),
                            win::LONG(std::clamp<std::int64_t>(crop.right, 0, width)),
                            win::LONG(std::clamp<std::int64_t>(crop.bottom, 0, height))};
    // A crop wholly outside collapses onto an edge: 2000 to 2100 in a 1920-wide frame becomes 1920
    // to 1920.
    if (clamped.right <= clamped.left || clamped.bottom <= clamped.top) return std::nullopt;
    return clamped;
}

void SourceAspect(std::uint32_t frameWidth, std::uint32_t frameHeight, std::uint32_t aspectX, std::uint32_t aspectY,
                  const win::RECT* crop, std::int64_t& a, std::int64_t& b)
{
    a = aspectX;
    b = aspectY;
    if (a == 0 || b == 0) {
        a = b = 0;
        return;
    }
    if (crop && frameWidth > 0 && frameHeight > 0) {
        // The percentage is truncated before it multiplies: a 960 x 1080 crop of 1920 x 1080 turns
        // 16:9 into 800:900. A share below one percent gives 0 and so no aspect.
        a *= std::int64_t(crop->width()) * 100 / frameWidth;
        b *= std::int64_t(crop->height()) * 100 / frameHeight;
        if (a <= 0 || b <= 0) a = b = 0;
    }
}

}  // namespace encodrix
