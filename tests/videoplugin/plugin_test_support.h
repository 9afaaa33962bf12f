// What the plug-in's tests share: small 24-bit thumbnails filled pixel by pixel, the size of a
// thumbnail, and a fixture that starts the plug-in.
#pragma once

#include "videoplugin/thumbnail_dib.h"
#include "videoplugin/vidassist.h"
#include "platform/win/dib.h"
#include "platform/win/types.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace testsupport {

// A black width x height DIB whose first `bright` pixels (in stored order) are `value` in every byte.
inline win::HGLOBAL DibWithBrightPixels(int width, int height, int bright, std::uint8_t value = 200)
{
    win::HGLOBAL dib = vidassist::MakeDib24(width, height);
    auto* rows = static_cast<std::uint8_t*>(win::GlobalLock(dib)) + sizeof(win::BITMAPINFOHEADER);
    const std::size_t stride = win::DibRowStride(width, 24);
    for (int i = 0; i < bright; ++i) std::memset(rows + std::size_t(i / width) * stride + 3 * (i % width), value, 3);
    win::GlobalUnlock(dib);
    return dib;
}

struct DibSize {
    int width = 0, height = 0, bits = 0;
};

inline DibSize SizeOfDib(win::HGLOBAL dib)
{
    const auto* header = static_cast<const win::BITMAPINFOHEADER*>(win::GlobalLock(dib));
    const DibSize size{header->biWidth, header->biHeight, header->biBitCount};
    win::GlobalUnlock(dib);
    return size;
}

// The mean of a 24-bit DIB's pixel bytes (0 black, 255 white).
inline double MeanLevelOfDib(win::HGLOBAL dib)
{
    const auto* bytes = static_cast<const std::uint8_t*>(win::GlobalLock(dib));
    const auto* header = reinterpret_cast<const win::BITMAPINFOHEADER*>(bytes);
    const int stride = (header->biWidth * 3 + 3) / 4 * 4;
    double sum = 0;
    for (int y = 0; y < header->biHeight; ++y)
        for (int x = 0; x < header->biWidth * 3; ++x) sum += bytes[sizeof(win::BITMAPINFOHEADER) + std::size_t(y) * stride + x];
    win::GlobalUnlock(dib);
    return sum / (double(header->biWidth) * 3 * header->biHeight);
}

// Starts the plug-in (and with it the media engine) for each test.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { VideoPlugin_Initialize(); }
    void TearDown() override { VideoPlugin_UnInitialize(); }
};

}  // namespace testsupport
