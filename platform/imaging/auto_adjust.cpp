#include "platform/imaging/auto_adjust.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Canvora {
namespace {

using Table = std::array<std::uint8_t, 256>;
using Histogram = std::array<std::uint64_t, 256>;

constexpr double kClipShare = 0.005;  // of the pixels at each end of a channel

// The layer formats all keep blue, green and red at bytes 0, 1 and 2 of a pixel; channel c of the
// tables (0 red, 1 green, 2 blue) is byte 2 - c.
constexpr int byteOf(int channel)
{
    return 2 - channel;
}

template <class Fn>
void forEachPixel(const QImage& image, Fn fn)
{
    const int bytes = image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, p += bytes) fn(p);
    }
}

void applyTables(QImage& image, const Table (&tables)[3])
{
    const int bytes = image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += bytes)
            for (int c = 0; c < 3; ++c) p[byteOf(c)] = tables[c][p[byteOf(c)]];
    }
}

// Maps [low, high] of the channel onto [0, 255]; identity when the channel has no spread.
Table stretchTable(const Histogram& histogram, std::uint64_t pixels)
{
    const auto clip = static_cast<std::uint64_t>(pixels * kClipShare);
    int low = 0;
    int high = 255;
    for (std::uint64_t seen = histogram[0]; low < 255 && seen <= clip; seen += histogram[++low]) {
    }
    for (std::uint64_t seen = histogram[255]; high > 0 && seen <= clip; seen += histogram[--high]) {
    }
    Table table;
    for (int v = 0; v < 256; ++v) {
        if (high <= low) {
            table[v] = static_cast<std::uint8_t>(v);
            continue;
        }
        const double mapped = (v - low) * 255.0 / (high - low);
        table[v] = static_cast<std::uint8_t>(std::clamp(std::lround(mapped), 0L, 255L));
    }
    return table;
}

void stretchTables(const QImage& image, Table (&tables)[3])
{
    Histogram histograms[3] = {};
    forEachPixel(image, [&](const uchar* p) {
        for (int c = 0; c < 3; ++c) ++histograms[c][p[byteOf(c)]];
    });
    const std::uint64_t pixels = std::uint64_t(image.width()) * std::uint64_t(image.height());
    for (int c = 0; c < 3; ++c) tables[c] = stretchTable(histograms[c], pixels);
}

// Scales each channel so that its mean after `tables` becomes the mean of the three channels.
void balanceGreyWorld(const QImage& image, Table (&tables)[3])
{
    double sums[3] = {0, 0, 0};
    forEachPixel(image, [&](const uchar* p) {
        for (int c = 0; c < 3; ++c) sums[c] += tables[c][p[byteOf(c)]];
    });
    const double grey = (sums[0] + sums[1] + sums[2]) / 3;
    for (int c = 0; c < 3; ++c) {
        if (sums[c] <= 0) continue;
        const double gain = grey / sums[c];
        for (std::uint8_t& v : tables[c]) v = static_cast<std::uint8_t>(std::clamp(std::lround(v * gain), 0L, 255L));
    }
}

bool blueFirst(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_BGR888;
}

QImage adjusted(const QImage& image, bool balance)
{
    if (image.isNull()) return image;
    QImage out = blueFirst(image.format()) ? image : image.convertToFormat(QImage::Format_RGB32);
    Table tables[3];
    stretchTables(out, tables);
    if (balance) balanceGreyWorld(out, tables);
    applyTables(out, tables);  // writing detaches the copy from the caller's pixels
    return out;
}

}  // namespace

QImage AutoEnhanced(const QImage& image)
{
    return adjusted(image, false);
}

QImage AutoFixed(const QImage& image)
{
    return adjusted(image, true);
}

}  // namespace Canvora
