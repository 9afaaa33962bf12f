// The automatic adjustments of a photo as per-channel value tables: a histogram stretch that clips
// a small share of the darkest and brightest values (enhance), and the same stretch followed by a
// grey-world colour balance (fix). Both tables follow from the pixels' histograms alone.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

namespace Canvora {

// Channel c (0 red, 1 green, 2 blue) sits at byte ChannelByte(c) of a pixel in every layer format:
// Format_RGB32, Format_ARGB32 and Format_BGR888 all keep blue, green and red at bytes 0, 1 and 2.
constexpr int ChannelByte(int channel)
{
    return 2 - channel;
}
bool IsBlueFirst(QImage::Format format);

using ChannelHistograms = std::array<std::array<std::uint64_t, 256>, 3>;
using ChannelTables = std::array<std::array<std::uint8_t, 256>, 3>;

// Of an image in a blue-first format.
ChannelHistograms HistogramsOf(const QImage& image);
ChannelTables EnhanceTables(const ChannelHistograms& histograms);
ChannelTables FixTables(const ChannelHistograms& histograms);
// True when the tables change a value that the histograms hold.
bool TablesChange(const ChannelTables& tables, const ChannelHistograms& histograms);

}  // namespace Canvora
