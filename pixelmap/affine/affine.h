// The affine engine: turns, scales and shifts a 24-bit or 32-bit buffer into another by mapping
// every destination pixel back to a source position and sampling it bilinearly. Destination pixels
// less than one source pixel outside the source fade to black over that pixel; pixels further out
// keep what they held.
#pragma once

#include <array>
#include <cstdint>

namespace pixelmap::affine {

// A raw buffer: first row, size, signed pitch (bytes from row r to row r + 1) and PixelFormatCode.
struct Buffer {
    std::uint8_t* firstRow;
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t pitch;
    int format;
};

// Which form of the pixel kernels draws: both give the same bytes.
enum class Kernels { Sse2, Plain };

using Matrix3 = std::array<std::array<double, 3>, 3>;  // row-major; points are row vectors [x y 1]
void Matrix3Multiply(Matrix3& out, const Matrix3& a, const Matrix3& b);
void Matrix3Product3(Matrix3& out, const Matrix3& a, const Matrix3& b, const Matrix3& c);
void Matrix3Product4(Matrix3& out, const Matrix3& a, const Matrix3& b, const Matrix3& c, const Matrix3& d);

// Turns the source by whole degrees (counter-clockwise with row 0 at the top) about its middle, at
// scale 1, into the destination.
void RotateBuffer(const Buffer& dst, const Buffer& src, std::int32_t degrees, Kernels kernels = Kernels::Sse2);
// scaleX and scaleY are source pixels per destination pixel; (centreX, centreY) is the source
// position that the destination's middle maps to.
void AffineTransformBuffer(const Buffer& dst, const Buffer& src, double angle, double scaleX, double scaleY,
                           double centreX, double centreY, Kernels kernels = Kernels::Sse2);
// Destination pixel (i, j) samples the source at x = a(ox + i) + b(oy + j) + c,
// y = d(ox + i) + e(oy + j) + f.
void AffineDispatch(const Buffer& dst, const Buffer& src, double a, double b, double c, double d, double e, double f,
                    double originX, double originY, Kernels kernels = Kernels::Sse2);

}  // namespace pixelmap::affine
