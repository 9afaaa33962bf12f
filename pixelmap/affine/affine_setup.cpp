/*
 * Turns an affine mapping into runs of pixels for the bilinear kernels. A transform given as
 * angle, scale and centre is first multiplied into one matrix, whose coefficients go to
 * AffineDispatch. From there the run-time choices of kernel form, pixel sizes and direction of
 * movement become template arguments, so the inner loops do not test them. Rows along which the
 * source y stands still go to the horizontal kernel; the others are clipped and drawn one by one.
 */
#include "pixelmap/affine/affine.h"
#include "pixelmap/affine/span_clip_impl.h"

#include <cmath>
#include <new>
#include <vector>

namespace pixelmap::affine {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943334;  // 3.1415926535898 / 180
constexpr double kFlat = 0.001;

// Steps of at most 0.001 source pixel count as no movement. A quarter turn needs this, because its
// computed cosine is tiny but not exactly zero.
Step classify(double v)
{
    return v > kFlat ? Rising : v < -kFlat ? Falling : Held;
}

struct Coefficients {
    double a, b, c, d, e, f, originX, originY;
};

// The per-row loop of the classes whose source y moves along the row.
template <int SrcBytes, int DstBytes, Step XMove, Step YMove, bool Simd>
void perRowLoop(const Buffer& dst, const SourceRows& source, const Coefficients& k)
{
    // Steps are magnitudes only; the kernel adds or subtracts them according to XMove and YMove.
    const std::uint32_t xStep = XMove == Held ? 0 : toFixed(std::fabs(k.a));
    const std::uint32_t yStep = toFixed(std::fabs(k.d));
    double xr = k.a * k.originX + k.b * k.originY + k.c;
    double yr = k.d * k.originX + k.e * k.originY + k.f;
    // The end position is one step past the last pixel: with k.a = 0.5 and a width of 100, xe is
    // xr + 50.
    double xe = xr + dst.width * k.a, ye = yr + dst.width * k.d;
    if (std::int32_t(dst.height) < 1) return;
    std::uint8_t* row = dst.firstRow;
    // The positions advance in the loop header so that a row skipped by the clipping still moves
    // them on.
    for (std::uint32_t j = 0; j < dst.height; ++j, row += dst.pitch, xr += k.b, yr += k.e, xe += k.b, ye += k.e) {
        Skips skips;
        const RowTarget target{&source, dst.width, row, SrcBytes, DstBytes};
        if (!ClipSpanEdges<XMove, YMove>(RowSpan{xr, yr, xe, ye, k.a, k.d}, target, skips)) continue;
        // The start position is worked out afresh for the first pixel kept: with 2 skipped, k.a =
        // 0.5 and xr = -1, x starts at 0. The skips together must not exceed the width, since the
        // count is unsigned.
        BilinearSpan<SrcBytes, DstBytes, XMove, YMove, Simd>(
            row + std::size_t(skips.start) * DstBytes, toFixed(skips.start * k.a + xr), toFixed(skips.start * k.d + yr),
            xStep, yStep, source, dst.width - std::uint32_t(skips.start + skips.end));
    }
}

template <int SrcBytes, int DstBytes, bool Simd>
void affineRows(const Buffer& dst, const Buffer& src, const Coefficients& k)
{
    // One pointer per source row; the row below the last one is the last row itself (the kernels
    // clamp their reads into the source).
    std::vector<const std::uint8_t*> rows;
    try {
        rows.resize(src.height);
    } catch (const std::bad_alloc&) {
        return;  // nothing is drawn
    }
    // The row number is made signed before the multiplication, so a negative pitch steps backwards
    // through memory instead of wrapping.
    for (std::uint32_t r = 0; r < src.height; ++r) rows[r] = src.firstRow + std::ptrdiff_t(r) * src.pitch;
    // Only points into the vector, which must therefore outlive the drawing below.
    const SourceRows source{rows.data(), std::int32_t(src.width), std::int32_t(src.height)};
    const Step xClass = classify(k.a), yClass = classify(k.d);
    if (yClass == Held) {
        if (xClass == Held) return;  // the source does not move along the row
        const PictureSpan picture{k.a, k.b, k.c, k.d, k.e, k.f, dst.firstRow, dst.width, dst.height, dst.pitch};
        // PictureSpan has no origin, so the origin's constant share of x and y is folded into c
        // and f.
        const double originShiftX = k.a * k.originX + k.b * k.originY;
        const double originShiftY = k.d * k.originX + k.e * k.originY;
        PictureSpan shifted = picture;
        shifted.c += originShiftX;
        shifted.f += originShiftY;
        if (xClass == Rising)
            HorizontalAffineRows<SrcBytes, DstBytes, Rising, Simd>(shifted, source);
        else
            HorizontalAffineRows<SrcBytes, DstBytes, Falling, Simd>(shifted, source);
        return;
    }
    // XMove cannot be deduced from an argument, hence the explicit operator() calls below.
    const auto withY = [&]<Step XMove>() {
        if (yClass == Rising)
            perRowLoop<SrcBytes, DstBytes, XMove, Rising, Simd>(dst, source, k);
        else
            perRowLoop<SrcBytes, DstBytes, XMove, Falling, Simd>(dst, source, k);
    };
    if (xClass == Rising)
        withY.template operator()<Rising>();
    else if (xClass == Falling)
        withY.template operator()<Falling>();
    else
        withY.template operator()<Held>();
}

template <bool Simd>
void dispatchPair(const Buffer& dst, const Buffer& src, const Coefficients& k)
{
    // Any other pair of formats leaves the destination untouched.
    if (src.format == 3 && dst.format == 3) affineRows<3, 3, Simd>(dst, src, k);
    else if (src.format == 3 && dst.format == 4) affineRows<3, 4, Simd>(dst, src, k);
    else if (src.format == 4 && dst.format == 3) affineRows<4, 3, Simd>(dst, src, k);
    else if (src.format == 4 && dst.format == 4) affineRows<4, 4, Simd>(dst, src, k);
}

}  // namespace

// The result is written while the inputs are still being read, so out must be neither a nor b.
void Matrix3Multiply(Matrix3& out, const Matrix3& a, const Matrix3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[r][k] = a[r][0] * b[0][k] + a[r][1] * b[1][k] + a[r][2] * b[2][k];
}

// Points are row vectors, so a applies first and c last. The local product lets out be a or b, but
// not c.
void Matrix3Product3(Matrix3& out, const Matrix3& a, const Matrix3& b, const Matrix3& c)
{
    Matrix3 ab;
    Matrix3Multiply(ab, a, b);
    Matrix3Multiply(out, ab, c);
}

void Matrix3Product4(Matrix3& out, const Matrix3& a, const Matrix3& b, const Matrix3& c, const Matrix3& d)
{
    Matrix3 abc;
    Matrix3Product3(abc, a, b, c);
    Matrix3Multiply(out, abc, d);
}

void RotateBuffer(const Buffer& dst, const Buffer& src, std::int32_t degrees, Kernels kernels)
{
    AffineTransformBuffer(dst, src, double(degrees) * kDegreesToRadians, 1.0, 1.0, src.width * 0.5, src.height * 0.5,
                          kernels);
}

// Builds the mapping from destination to source: the destination's middle moves to zero, is scaled
// and turned there, then moves to the centre. For a 200 x 100 destination, pixel (100, 50) thus
// lands exactly on (centreX, centreY). Scaling before turning keeps the scales along the
// destination's axes; with unequal scales, swapping the two changes the picture.
void AffineTransformBuffer(const Buffer& dst, const Buffer& src, double angle, double scaleX, double scaleY,
                           double centreX, double centreY, Kernels kernels)
{
    const double w = dst.width, h = dst.height;
    const Matrix3 toMiddle{{{1, 0, 0}, {0, 1, 0}, {w * -0.5, h * -0.5, 1}}};
    const Matrix3 scale{{{scaleX, 0, 0}, {0, scaleY, 0}, {0, 0, 1}}};
    const Matrix3 turn{{{std::cos(angle), std::sin(angle), 0}, {-std::sin(angle), std::cos(angle), 0}, {0, 0, 1}}};
    const Matrix3 toCentre{{{1, 0, 0}, {0, 1, 0}, {centreX, centreY, 1}}};
    Matrix3 m;
    Matrix3Product4(m, toMiddle, scale, turn, toCentre);
    // With row vectors each column of the matrix gives one source coordinate, so a, b, c come from
    // column 0 and d, e, f from column 1.
    AffineDispatch(dst, src, m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], 0.0, 0.0, kernels);
}

void AffineDispatch(const Buffer& dst, const Buffer& src, double a, double b, double c, double d, double e, double f,
                    double originX, double originY, Kernels kernels)
{
    // A side of 0 or 1 pixels on either buffer draws nothing.
    if (src.width <= 1 || dst.width <= 1 || src.height <= 1 || dst.height <= 1) return;
    if (!dst.firstRow || !src.firstRow) return;
    const Coefficients k{a, b, c, d, e, f, originX, originY};
    if (kernels == Kernels::Sse2)
        dispatchPair<true>(dst, src, k);
    else
        dispatchPair<false>(dst, src, k);
}

}  // namespace pixelmap::affine
