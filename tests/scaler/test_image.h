// A test image in memory: the pixels between guard bytes, rows padded past their pixels, top-down or
// bottom-up (first row last in memory, negative pitch). Everything outside the pixels starts as a known
// pattern, so a test can tell that nothing beyond them was written. A source made without guards ends at the
// end of its allocation, so the sanitizer build catches a read past it.
#pragma once

#include "scaler/scale_call.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace scalertest {

inline std::uint32_t PixelBytes(std::int32_t format)
{
    switch (format) {
    case 1: return 1;
    case 2:
    case 102: return 2;
    default: return std::uint32_t(format);
    }
}

class TestImage {
public:
    static constexpr std::size_t kGuard = 32;
    static constexpr std::uint8_t kPattern = 0xA5;

    TestImage(std::int32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t padding = 0,
              bool bottomUp = false, std::size_t guard = kGuard)
        : format(format), width(width), height(height), rowBytes(std::size_t(width) * PixelBytes(format)),
          stride(rowBytes + padding), bottomUp(bottomUp), guard(guard),
          bytes(2 * guard + stride * (height ? height - 1 : 0) + rowBytes, kPattern)
    {
    }

    std::int32_t pitch() const { return bottomUp ? -std::int32_t(stride) : std::int32_t(stride); }
    std::uint8_t* data() { return bytes.data() + guard + (bottomUp && height ? stride * (height - 1) : 0); }
    const std::uint8_t* data() const { return const_cast<TestImage*>(this)->data(); }
    std::uint8_t* row(std::uint32_t r) { return data() + std::ptrdiff_t(r) * pitch(); }
    const std::uint8_t* row(std::uint32_t r) const { return const_cast<TestImage*>(this)->row(r); }
    std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) { return row(y) + x * PixelBytes(format); }
    const std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) const
    {
        return const_cast<TestImage*>(this)->pixel(x, y);
    }

    void FillRandom(std::mt19937& random)
    {
        for (std::uint32_t r = 0; r < height; ++r)
            for (std::size_t i = 0; i < rowBytes; ++i) row(r)[i] = std::uint8_t(random());
    }
    void Fill(const std::vector<std::uint8_t>& pixelBytes)
    {
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                for (std::size_t i = 0; i < pixelBytes.size(); ++i) pixel(x, y)[i] = pixelBytes[i];
    }

    // True when every byte outside the pixels still holds the pattern.
    bool OutsideUntouched() const
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool inGuard = i < guard || i >= bytes.size() - guard;
            const bool inPadding = !inGuard && (i - guard) % stride >= rowBytes;
            if ((inGuard || inPadding) && bytes[i] != kPattern) return false;
        }
        return true;
    }

    std::int32_t format;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t rowBytes;
    std::size_t stride;
    bool bottomUp;
    std::size_t guard;
    std::vector<std::uint8_t> bytes;
};

struct Mapping {
    double offsetX = 0, scaleX = 1, offsetY = 0, scaleY = 1;
};

// The mapping that fits the whole source onto the whole destination, as the pixel maps ask for it.
inline Mapping Fit(const TestImage& dst, const TestImage& src)
{
    return {0.0, double(src.width) / dst.width, 0.0, double(src.height) / dst.height};
}

inline void Scale(TestImage& dst, const TestImage& src, std::int32_t mode, const Mapping& m,
                  const std::uint32_t* background = nullptr,
                  scaler::RowArithmetic arithmetic = scaler::RowArithmetic::Simd)
{
    scaler::ScaleImageUsing(arithmetic, dst.data(), dst.width, dst.height, dst.pitch(), dst.format, src.data(),
                            src.width, src.height, src.pitch(), src.format, m.offsetX, m.scaleX, m.offsetY,
                            m.scaleY, mode, background);
}

inline void ScaleToFit(TestImage& dst, const TestImage& src, std::int32_t mode,
                       const std::uint32_t* background = nullptr)
{
    Scale(dst, src, mode, Fit(dst, src), background);
}

}  // namespace scalertest
