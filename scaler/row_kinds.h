// The per-pixel work of the scaler's drivers. A row call fills one band of one destination row from one
// source row (and the row one pitch below it), walking the band's slice of the x tables. Every kind of pixel
// is one small formula over the pixel's neighbourhood, written once against the lane arithmetic of
// lane_math.h; the format types of pixel_formats.h read and write the samples.
//
// Neighbourhood of a destination pixel: s00 is the source sample at the row + its x offset, s10 the next
// sample to the right, s01 and s11 the two below them; wx is the column's weight word, wy the row's.
#pragma once

#include "scaler/lane_math.h"
#include "scaler/pixel_formats.h"
#include "scaler/scale_tables.h"

#include <cstdint>

namespace scaler {

struct RowArgs {
    std::uint8_t* dst;              // first destination pixel of the band
    const std::uint8_t* src;        // the source row
    std::uint32_t background;       // colour word
    const std::int32_t* xOffsets;   // the band's x offsets (bytes within the source row)
    const std::uint32_t* xWeights;  // the band's x weights
    std::int32_t srcPitch;
    std::uint32_t yWeight;
    std::uint32_t xShareFlip;  // 0, or 0xFFFFFFFF where the band's x weights hold the background's share
    std::uint32_t yShare;      // the edge sample's share of an edge row
};

template <class L, class Src>
struct PixelSite {
    using Vec = typename L::Vec;

    const std::uint8_t* x0;
    std::int32_t pitch;
    std::uint32_t xWeight;
    std::uint32_t xShareFlip;
    Vec wy;
    Vec bg;
    Vec sy;

    Vec s00() const { return L::Load(Src::Read(x0)); }
    Vec s10() const { return L::Load(Src::Read(x0 + Src::kBytes)); }
    Vec s01() const { return L::Load(Src::Read(x0 + pitch)); }
    Vec s11() const { return L::Load(Src::Read(x0 + pitch + Src::kBytes)); }
    Vec wx() const { return L::Load(xWeight); }
    static Vec Lerp(Vec a, Vec b, Vec w) { return L::Lerp(a, b, w); }
    static Vec Share(Vec a, Vec b) { return L::Share(a, b); }
    Vec sx() const { return L::Load(xWeight ^ xShareFlip); }  // the edge sample's share of an edge column
};

// Runs a kind over count pixels of a band.
template <class L, class Src, class Dst, class Kind>
void RunRow(const RowArgs& a, std::uint32_t count)
{
    PixelSite<L, Src> site{nullptr, a.srcPitch, 0, a.xShareFlip, L::Load(a.yWeight), L::Load(a.background),
                           L::Load(a.yShare)};
    std::uint8_t* out = a.dst;
    for (std::uint32_t k = 0; k < count; ++k, out += Dst::kBytes) {
        site.x0 = a.src + a.xOffsets[k];
        site.xWeight = a.xWeights[k];
        WriteColour<Src, Dst>(out, L::Store(Kind::Pixel(site)));
    }
}

// The nearest sample (and the edge copy): each pixel is its sample converted, equal formats copied as they are.
template <class Src, class Dst>
void NearestRow(std::uint8_t* dst, const std::uint8_t* src, const std::int32_t* xOffsets, std::uint32_t count)
{
    for (std::uint32_t k = 0; k < count; ++k, dst += Dst::kBytes) ConvertPixel<Src, Dst>(dst, src + xOffsets[k]);
}

// --- Kinds: each is `static Vec Pixel(const PixelSite<L, Src>& p)` ----------------------------------------

struct Horizontal {
    static auto Pixel(const auto& p) { return p.Lerp(p.s00(), p.s10(), p.wx()); }
};
struct HorizontalBelow {
    static auto Pixel(const auto& p) { return p.Lerp(p.s01(), p.s11(), p.wx()); }
};
struct Vertical {
    static auto Pixel(const auto& p) { return p.Lerp(p.s00(), p.s01(), p.wy); }
};

// Blends of the edge bands that weigh the edge sample against the background by its shares sx and sy.
struct CornerBlend {
    static auto Pixel(const auto& p) { return p.Lerp(p.bg, p.s00(), p.Share(p.sx(), p.sy)); }
};
struct EdgeRowBlend {
    static auto Pixel(const auto& p) { return p.Lerp(p.bg, p.Lerp(p.s00(), p.s10(), p.wx()), p.sy); }
};
struct LeadingColumnBlend {
    static auto Pixel(const auto& p)
    {
        return p.Lerp(p.Lerp(p.bg, p.s00(), p.sx()), p.Lerp(p.bg, p.s01(), p.sx()), p.wy);
    }
};
struct TrailingColumnBlend {
    static auto Pixel(const auto& p) { return p.Lerp(p.bg, p.Lerp(p.s00(), p.s01(), p.wy), p.sx()); }
};

// Bilinear interpolation in which the background stands for every neighbour beyond the source edge that the
// band lies at: a leading row has the background above it, a trailing row below it; a leading column has it
// to its left, a trailing column to its right. The middle-middle form is plain bilinear interpolation.
template <Band RowBand, Band ColumnBand>
struct EdgeBlend {
    template <class L, class Src>
    static auto Pixel(const PixelSite<L, Src>& p)
    {
        const auto upper = RowBand == Band::Leading ? p.bg : AlongRow(p, 0);
        const auto lower = RowBand == Band::Leading  ? AlongRow(p, 0)
                           : RowBand == Band::Middle ? AlongRow(p, p.pitch)
                                                     : p.bg;
        return L::Lerp(upper, lower, p.wy);
    }

private:
    template <class L, class Src>
    static typename L::Vec AlongRow(const PixelSite<L, Src>& p, std::int32_t rowOffset)
    {
        const std::uint8_t* at = p.x0 + rowOffset;
        if constexpr (ColumnBand == Band::Leading)
            return L::Lerp(p.bg, L::Load(Src::Read(at)), p.wx());
        else if constexpr (ColumnBand == Band::Middle)
            return L::Lerp(L::Load(Src::Read(at)), L::Load(Src::Read(at + Src::kBytes)), p.wx());
        else
            return L::Lerp(L::Load(Src::Read(at)), p.bg, p.wx());
    }
};

using Bilinear = EdgeBlend<Band::Middle, Band::Middle>;

}  // namespace scaler
