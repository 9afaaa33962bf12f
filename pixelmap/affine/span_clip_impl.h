// The definitions behind span_clip.h; included by the files that instantiate them.
#pragma once

#include "pixelmap/affine/span_clip.h"

#include <algorithm>
#include <cmath>

namespace pixelmap::affine {
namespace clip {

// The zones of a source coordinate u against a source size n. Falling y uses bounds that lie
// 1e-10 and 1e-11 inside 0 and n - 1.
struct Zones {
    double n;
    bool fallingY;
    bool lowFull(double u) const { return u <= -1; }
    bool lowBand(double u) const { return u > -1 && u < (fallingY ? 1e-10 : 0.0); }
    bool highBand(double u) const
    {
        return (fallingY ? u > n - 0.99999999999 : u >= n - 1) && u < n;
    }
    bool highFull(double u) const { return u >= n; }
};

struct AxisCount {
    std::int32_t leadFull = 0, leadBand = 0, trailFull = 0, trailBand = 0;
    std::int32_t lead() const { return leadFull + leadBand; }
    std::int32_t trail() const { return trailFull + trailBand; }
};

// Columns from a start value on, the sum moving by `step`, while `inZone` holds; at most `limit`.
template <typename Zone>
std::int32_t countWhile(double& u, double step, std::int32_t limit, Zone inZone)
{
    std::int32_t count = 0;
    while (count < limit && inZone(u)) {
        ++count;
        u += step;
    }
    return count;
}

// Counting stops once a row is sure to have nothing to draw (more than W + 1 columns outside).
inline AxisCount countAxis(double start, double end, double increment, bool rising, const Zones& zones,
                           std::uint32_t width)
{
    const std::int32_t limit = std::int32_t(std::min<std::uint32_t>(width, INT32_MAX - 2)) + 2;
    const auto lowFull = [&](double u) { return zones.lowFull(u); };
    const auto lowBand = [&](double u) { return zones.lowBand(u); };
    const auto highFull = [&](double u) { return zones.highFull(u); };
    const auto highBand = [&](double u) { return zones.highBand(u); };
    AxisCount c;
    double u = start;
    double w = end;
    if (rising) {
        c.leadFull = countWhile(u, increment, limit, lowFull);
        c.leadBand = countWhile(u, increment, limit - c.leadFull, lowBand);
        c.trailFull = countWhile(w, -increment, limit, highFull);
        c.trailBand = countWhile(w, -increment, limit - c.trailFull, highBand);
    } else {
        c.leadFull = countWhile(u, increment, limit, highFull);
        c.leadBand = countWhile(u, increment, limit - c.leadFull, highBand);
        c.trailFull = countWhile(w, -increment, limit, lowFull);
        c.trailBand = countWhile(w, -increment, limit - c.trailFull, lowBand);
    }
    // The trailing count started at column W, which is no pixel.
    if (c.trailFull > 0)
        --c.trailFull;
    else if (c.trailBand > 0)
        --c.trailBand;
    return c;
}

inline std::int32_t truncToInt(double v)
{
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return std::int32_t(v);
}

// Paints `count` band pixels from column `first`: the colour of the source pixel under column
// `colourColumn`, scaled by the coverage of the band coordinate t (starting at tStart, moving by
// tStep per column).
inline void paintBand(const RowSpan& span, const RowTarget& target, std::int32_t first, std::int32_t count,
                      std::int32_t colourColumn, double tStart, double tStep)
{
    if (count <= 0) return;
    const SourceRows& src = *target.source;
    const std::int32_t row = std::clamp(truncToInt(span.yStart + colourColumn * span.d), 0, src.height - 1);
    const std::int32_t column = std::clamp(truncToInt(span.xStart + colourColumn * span.a), 0, src.width - 1);
    const std::uint8_t* colour = src.rows[row] + std::size_t(column) * target.srcBytes;
    std::uint8_t* out = target.row + std::size_t(first) * target.dstBytes;
    double t = tStart;
    for (std::int32_t i = 0; i < count; ++i, out += target.dstBytes, t += tStep) {
        const double weight = t < 0 ? t + 1 : std::trunc(t) + 1 - t;
        for (int channel = 0; channel < 3; ++channel)
            out[channel] = std::uint8_t(std::clamp(std::trunc(colour[channel] * weight + 0.5), 0.0, 255.0));
    }
}

// Paints both bands of a row; the limit axes give the band coordinates.
struct BandPlan {
    Skips skips;
    std::int32_t leadFullMax, trailFullMax;
    double leadT0, leadStep;    // the leading limit axis: its column-0 value and increment
    double trailT0, trailStep;  // the trailing one
};

inline void paintBands(const RowSpan& span, const RowTarget& target, const BandPlan& plan)
{
    const std::int32_t w = std::int32_t(target.width);
    const std::int32_t leadFirst = plan.leadFullMax;
    paintBand(span, target, leadFirst, plan.skips.start - leadFirst, plan.skips.start,
              plan.leadT0 + leadFirst * plan.leadStep, plan.leadStep);
    const std::int32_t trailFirst = w - plan.skips.end;
    paintBand(span, target, trailFirst, plan.skips.end - plan.trailFullMax, w - plan.skips.end - 1,
              plan.trailT0 + trailFirst * plan.trailStep, plan.trailStep);
}

}  // namespace clip

template <Step XMove, Step YMove>
bool ClipSpanEdges(const RowSpan& span, const RowTarget& target, Skips& skips)
{
    const SourceRows& src = *target.source;
    const clip::Zones yZones{double(src.height), YMove == Falling};
    const clip::AxisCount y =
        clip::countAxis(span.yStart, span.yEnd, span.d, YMove == Rising, yZones, target.width);
    clip::BandPlan plan;
    if constexpr (XMove == Held) {
        if (span.xStart < 0 || span.xEnd > src.width - 1) return false;
        plan.skips = {y.lead(), y.trail()};
        plan.leadFullMax = y.leadFull;
        plan.trailFullMax = y.trailFull;
        plan.leadT0 = plan.trailT0 = span.yStart;
        plan.leadStep = plan.trailStep = span.d;
    } else {
        const clip::Zones xZones{double(src.width), false};
        const clip::AxisCount x =
            clip::countAxis(span.xStart, span.xEnd, span.a, XMove == Rising, xZones, target.width);
        const bool leadOnX = x.lead() >= y.lead();
        const bool trailOnX = x.trail() >= y.trail();
        plan.skips = {std::max(x.lead(), y.lead()), std::max(x.trail(), y.trail())};
        plan.leadFullMax = std::max(x.leadFull, y.leadFull);
        plan.trailFullMax = std::max(x.trailFull, y.trailFull);
        plan.leadT0 = leadOnX ? span.xStart : span.yStart;
        plan.leadStep = leadOnX ? span.a : span.d;
        plan.trailT0 = trailOnX ? span.xStart : span.yStart;
        plan.trailStep = trailOnX ? span.a : span.d;
    }
    if (std::int64_t(plan.skips.start) + plan.skips.end > std::int64_t(target.width)) return false;
    clip::paintBands(span, target, plan);
    skips = plan.skips;
    return true;
}

// A 16.16 position from a source coordinate (wrapping as the unsigned position does).
inline std::uint32_t toFixed(double v)
{
    const double scaled = std::trunc(v * 65536.0);
    if (!(scaled > -9.0e18 && scaled < 9.0e18)) return 0;
    return std::uint32_t(std::int64_t(scaled));
}

template <int SrcBytes, int DstBytes, Step XMove, bool Simd>
void HorizontalAffineRows(const PictureSpan& p, const SourceRows& source)
{
    const std::uint32_t xStep = toFixed(XMove == Rising ? p.a : -p.a);
    double xr = p.c, yr = p.f;  // origin 0, 0
    double xe = xr + p.dstWidth * p.a, ye = yr + p.dstWidth * p.d;
    if (std::int32_t(p.dstHeight) < 1) return;
    const clip::Zones xZones{double(source.width), false};
    std::uint8_t* row = p.dstFirstRow;
    for (std::uint32_t j = 0; j < p.dstHeight;
         ++j, row += p.dstPitch, xr += p.b, yr += p.e, xe += p.b, ye += p.e) {
        if (yr < 0 || ye > source.height - 1) continue;  // no band along the picture's top and bottom
        const clip::AxisCount x = clip::countAxis(xr, xe, p.a, XMove == Rising, xZones, p.dstWidth);
        clip::BandPlan plan;
        plan.skips = {x.lead(), x.trail()};
        if (std::int64_t(plan.skips.start) + plan.skips.end > std::int64_t(p.dstWidth)) continue;
        plan.leadFullMax = x.leadFull;
        plan.trailFullMax = x.trailFull;
        plan.leadT0 = plan.trailT0 = xr;
        plan.leadStep = plan.trailStep = p.a;
        const RowSpan span{xr, yr, xe, ye, p.a, p.d};
        const RowTarget target{&source, p.dstWidth, row, SrcBytes, DstBytes};
        clip::paintBands(span, target, plan);
        const std::int32_t first = plan.skips.start;
        BilinearSpan<SrcBytes, DstBytes, XMove, Held, Simd>(
            row + std::size_t(first) * DstBytes, toFixed(first * p.a + xr), toFixed(first * p.d + yr), xStep, 0,
            source, p.dstWidth - std::uint32_t(plan.skips.start + plan.skips.end));
    }
}

}  // namespace pixelmap::affine
