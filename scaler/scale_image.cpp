// The scaler's entry: adjusts the mode, refuses what it cannot serve, and hands the call to the driver of
// its format pair.
#include "scaler/scaler.h"

#include "scaler/format_pair_driver.h"
#include "scaler/plane_scaler.h"
#include "scaler/rgb_pair_driver.h"
#include "scaler/scale_call.h"

#include <climits>

namespace scaler {

namespace {

template <class Src, class Dst>
constexpr bool kRgbPair = Src::kBytes >= 3 && Dst::kBytes >= 3;

template <class L>
void ScaleColourPair(const ScaleCall& c, std::int32_t srcFormat, std::int32_t dstFormat)
{
    if (c.mode < 0 || c.mode > 6) return;  // no tables exist for another mode
    VisitColourFormat(srcFormat, [&]<class Src>() {
        VisitColourFormat(dstFormat, [&]<class Dst>() {
            if constexpr (kRgbPair<Src, Dst>)
                ScaleRgbPair<L, Src, Dst>(c);
            else
                ScaleFormatPair<L, Src, Dst>(c);
        });
    });
}

// The mode a call runs: the box modes need a reduction by 2 or more on both axes (a NaN scale counts as
// less) and fall back to interpolation; a size of 1 anywhere samples the nearest.
std::int32_t AdjustedMode(std::int32_t mode, double scaleX, double scaleY, std::uint32_t srcWidth,
                          std::uint32_t srcHeight, std::uint32_t dstWidth, std::uint32_t dstHeight)
{
    if (!(scaleX >= 2.0) || !(scaleY >= 2.0)) {
        if (mode == 4) mode = 2;
        if (mode == 3) mode = 1;
    }
    if (srcWidth == 1 || srcHeight == 1 || dstWidth == 1 || dstHeight == 1) mode = 0;
    return mode;
}

}  // namespace

void ScaleImageUsing(RowArithmetic arithmetic, void* dst, std::uint32_t dstWidth, std::uint32_t dstHeight,
                     std::int32_t dstPitch, std::int32_t dstFormat, const void* src, std::uint32_t srcWidth,
                     std::uint32_t srcHeight, std::int32_t srcPitch, std::int32_t srcFormat, double offsetX,
                     double scaleX, double offsetY, double scaleY, std::int32_t mode,
                     const std::uint32_t* background)
{
    if (srcWidth == 0 || dstWidth == 0 || srcHeight == 0 || dstHeight == 0) return;
    if (std::uint64_t(srcWidth) * 4 > INT32_MAX) return;  // column offsets are 32-bit; no real row is that wide
    const ScaleCall call{static_cast<std::uint8_t*>(dst),
                         dstWidth,
                         dstHeight,
                         dstPitch,
                         static_cast<const std::uint8_t*>(src),
                         srcWidth,
                         srcHeight,
                         srcPitch,
                         offsetX,
                         scaleX,
                         offsetY,
                         scaleY,
                         AdjustedMode(mode, scaleX, scaleY, srcWidth, srcHeight, dstWidth, dstHeight),
                         background ? *background : 0u};
    if (srcFormat == kPlane8) {
        if (dstFormat == kPlane8) ScalePlane(call, arithmetic);
        return;
    }
    if (arithmetic == RowArithmetic::Simd)
        ScaleColourPair<SimdLanes>(call, srcFormat, dstFormat);
    else
        ScaleColourPair<ReferenceLanes>(call, srcFormat, dstFormat);
}

}  // namespace scaler

void ScaleImage(void* dst, std::uint32_t dstWidth, std::uint32_t dstHeight, std::int32_t dstPitch,
                std::int32_t dstFormat, const void* src, std::uint32_t srcWidth, std::uint32_t srcHeight,
                std::int32_t srcPitch, std::int32_t srcFormat, double offsetX, double scaleX, double offsetY,
                double scaleY, std::int32_t mode, const std::uint32_t* background)
{
    scaler::ScaleImageUsing(scaler::RowArithmetic::Simd, dst, dstWidth, dstHeight, dstPitch, dstFormat, src,
                            srcWidth, srcHeight, srcPitch, srcFormat, offsetX, scaleX, offsetY, scaleY, mode,
                            background);
}
