// The arithmetic of recording and zoom: the record rate table, the choice of the record size among
// a device's formats, the recording time that a number of bytes allows, and the pan rectangle of a
// zoom level.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"

#include <QSize>

#include <cstdint>
#include <vector>

namespace capture {

struct RecordRates {
    float frameRate = 30.0f;
    std::uint32_t bitRate = 2048000;  // bits per second
};

// The rates of the first table row whose size is not exceeded; MP4 (type 21) has rows of its own.
RecordRates GetRecordRates(int width, int height, int recordType);

// Record quality: 0 high, 1 middle, 2 low.
// The record size among the formats (in the engine's order): the narrowest for low quality; for
// middle (high) quality the second (third) narrowest format, or a wider one from there on that
// reaches `midWidth` (`highWidth`; 0 skips the search). A device with fewer formats gets its widest.
QSize ChooseRecordSize(std::vector<QSize> formats, std::uint32_t quality, std::uint32_t midWidth,
                       std::uint32_t highWidth);

// Seconds of recording that `bytes` allow at the bit rate (with the sound's share); 0 for no bytes.
std::int64_t RecordSeconds(std::int64_t bytes, std::uint32_t videoBitRate);

struct ZoomFraction {
    int numerator;
    int denominator;
};
inline constexpr int kZoomLevels = 10;
// The part of the frame that stays visible at each zoom level.
inline constexpr ZoomFraction kZoomTable[kZoomLevels] = {{1, 1}, {7, 8}, {5, 6}, {3, 4}, {2, 3},
                                                         {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}};

// The pan rectangle of `level` (0 to 9), centred on the current one and kept inside the frame's
// pixels (inclusive right and bottom).
shutterbox::PanRect ZoomPanRect(QSize frame, const shutterbox::PanRect& current, int level);

}  // namespace capture
