/*
 * Computes the value tables for automatic photo correction from channel histograms. Pixels are
 * counted once by HistogramsOf; EnhanceTables stretches each channel on its own, and FixTables
 * goes on to even out the channel means. The pixels themselves are never changed here, and
 * TablesChange tells whether applying the tables would alter them.
 */
#include "platform/imaging/auto_adjust.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Canvora {
namespace {

using Table = std::array<std::uint8_t, 256>;
using Histogram = std::array<std::uint64_t, 256>;

constexpr double kClipShare = 0.005;  // of the pixels at each end of a channel

// Maps [low, high] of the channel onto [0, 255]; identity when the channel has no spread.
Table stretchTable(const Histogram& histogram)
{
    const std::uint64_t pixels = std::accumulate(histogram.begin(), histogram.end(), std::uint64_t{0});
    const auto clip = static_cast<std::uint64_t>(pixels * kClipShare);
    int low = 0;
    int high = 255;
    // Stops at the first value where the running count exceeds the clip. With 1000 pixels the clip
    // is 5: if values 0 to 10 hold 5 pixels and value 11 holds 3, low becomes 11. The loop below
    // does the same from the top.
    for (std::uint64_t seen = histogram[0]; low < 255 && seen <= clip; seen += histogram[++low]) {
    }
    for (std::uint64_t seen = histogram[255]; high > 0 && seen <= clip; seen += histogram[--high]) {
    }
    Table table;
    for (int v = 0; v < 256; ++v) {
        // Covers a channel of one single value, where low equals high, and an empty histogram,
        // where low runs to 255 and high to 0; the division below would otherwise be by zero or
        // turn the scale round.
        if (high <= low) {
            table[v] = static_cast<std::uint8_t>(v);
            continue;
        }
        // With low 50 and high 200, value 125 maps to 127.5 and rounds to 128; values outside the
        // range are clamped to 0 or 255.
        const double mapped = (v - low) * 255.0 / (high - low);
        table[v] = static_cast<std::uint8_t>(std::clamp(std::lround(mapped), 0L, 255L));
    }
    return table;
}

// Scales each channel so that its mean after the tables becomes the mean of the three channels.
void balanceGreyWorld(const ChannelHistograms& histograms, ChannelTables& tables)
{
    // Every channel counts the same pixels, so sums stand in for means. Sums of 100, 200 and 300
    // give a grey of 200 and gains of 2, 1 and 2/3.
    double sums[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) sums[c] += double(histograms[c][v]) * tables[c][v];
    const double grey = (sums[0] + sums[1] + sums[2]) / 3;
    for (int c = 0; c < 3; ++c) {
        // A channel that is black throughout has no gain that could lift it, and its sum would
        // divide by zero.
        if (sums[c] <= 0) continue;
        const double gain = grey / sums[c];
        for (std::uint8_t& v : tables[c]) v = static_cast<std::uint8_t>(std::clamp(std::lround(v * gain), 0L, 255L));
    }
}

}  // namespace

bool IsBlueFirst(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_BGR888;
}

// Steps by the image's own pixel size, so a fourth byte is passed over uncounted. An image of
// another channel order would be counted under the wrong colours.
ChannelHistograms HistogramsOf(const QImage& image)
{
    ChannelHistograms histograms{};
    const int bytes = image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, p += bytes)
            for (int c = 0; c < 3; ++c) ++histograms[c][p[ChannelByte(c)]];
    }
    return histograms;
}

ChannelTables EnhanceTables(const ChannelHistograms& histograms)
{
    ChannelTables tables;
    for (int c = 0; c < 3; ++c) tables[c] = stretchTable(histograms[c]);
    return tables;
}

ChannelTables FixTables(const ChannelHistograms& histograms)
{
    ChannelTables tables = EnhanceTables(histograms);
    balanceGreyWorld(histograms, tables);
    return tables;
}

// Differences at values that no pixel has are ignored, since they would not show.
bool TablesChange(const ChannelTables& tables, const ChannelHistograms& histograms)
{
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            if (histograms[c][v] != 0 && tables[c][v] != v) return true;
    return false;
}

}  // namespace Canvora
