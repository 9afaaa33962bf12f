/*
 * Works out rates and sizes for recording and the pan rectangle for zooming. The functions keep no
 * state and reach no device: their results depend on the arguments and constant tables alone, so
 * they can be called in any order.
 */
#include "capture/record_settings.h"

#include <algorithm>

namespace capture {

namespace {
struct RateRow {
    int width;
    int height;
    float frameRate;
    std::uint32_t bitRate;
    std::uint32_t mp4BitRate;
};
// Must stay in ascending order, since the first row that holds both width and height wins. 640 x
// 360 is too wide for 320 x 240 and takes the 640 x 480 row: 20 frames and 1536000 bits per
// second, or 3840000 for MP4.
constexpr RateRow kRateRows[] = {
    {160, 120, 24.0f, 256000, 256000},
    {176, 144, 24.0f, 512000, 512000},
    {320, 240, 24.0f, 768000, 1280000},
    {640, 480, 20.0f, 1536000, 3840000},
    {1024, 768, 15.0f, 7680000, 7680000},
    {1280, 1024, 15.0f, 2800000, 2800000},
};
constexpr RecordRates kLargerSizes{15.0f, 3000000};

// The bits per second that the sound adds to a recording.
constexpr std::int64_t kSoundBitRate = 78600;
}  // namespace

RecordRates GetRecordRates(int width, int height, int recordType)
{
    for (const RateRow& row : kRateRows)
        if (width <= row.width && height <= row.height)
            return {row.frameRate, recordType == shutterbox::kRecordMp4 ? row.mp4BitRate : row.bitRate};
    return kLargerSizes;
}

QSize ChooseRecordSize(std::vector<QSize> formats, std::uint32_t quality, std::uint32_t midWidth,
                       std::uint32_t highWidth)
{
    if (formats.empty()) return {0, 0};
    std::stable_sort(formats.begin(), formats.end(), [](QSize a, QSize b) { return a.width() < b.width(); });

    // Low quality: the narrowest; middle: the second narrowest or wider; high: the third or wider.
    const bool low = quality == 2;
    // Any quality other than 2 and 1 counts as high.
    const bool middle = quality == 1;
    std::size_t position = low ? 0 : middle ? 1 : 2;
    const std::int64_t wanted = low ? 0 : middle ? midWidth : highWidth;
    // With too few formats the widest one serves: high quality with two formats takes the second.
    position = std::min(position, formats.size() - 1);
    if (wanted > 0) {
        // The search starts at the position already chosen, so it can only move to a wider format.
        // With widths 320, 640, 1280 and a middle width of 1000, it goes from 640 to 1280; if none
        // is wide enough, 640 stays.
        const auto wide = std::find_if(formats.begin() + static_cast<std::ptrdiff_t>(position), formats.end(),
                                       [&](QSize f) { return f.width() >= wanted; });
        if (wide != formats.end()) position = static_cast<std::size_t>(wide - formats.begin());
    }
    return formats[position];
}

std::int64_t RecordSeconds(std::int64_t bytes, std::uint32_t videoBitRate)
{
    if (bytes <= 0) return 0;
    return bytes / (static_cast<std::int64_t>(videoBitRate) + kSoundBitRate) * 8;
}

namespace {
// Moves the span [low, high] inside [0, size - 1]; a span as large as that becomes all of it.
void keepInside(std::int32_t& low, std::int32_t& high, int size)
{
    if (high - low >= size) {
        low = 0;
        high = size - 1;
        return;
    }
    // The span is shifted, not cut, so the zoom is kept: [-20, 299] becomes [0, 319]. The far end
    // moves first because it needs the old low value.
    if (low < 0) {
        high -= low;
        low = 0;
    }
    if (high > size - 1) {
        low -= high - (size - 1);
        high = size - 1;
    }
}
}  // namespace

shutterbox::PanRect ZoomPanRect(QSize frame, const shutterbox::PanRect& current, int level)
{
    const ZoomFraction zoom = kZoomTable[std::clamp(level, 0, kZoomLevels - 1)];
    const std::int32_t width = frame.width() * zoom.numerator / zoom.denominator;
    const std::int32_t height = frame.height() * zoom.numerator / zoom.denominator;
    // The sums are twice the centre, which keeps a half pixel that halving here would lose. For
    // [0, 639] and a new width of 320, the edges become (639 - 320) / 2 = 159 and (639 + 320) / 2
    // = 479.
    const std::int32_t sumX = current.left + current.right;
    const std::int32_t sumY = current.top + current.bottom;
    shutterbox::PanRect rect{(sumX - width) / 2, (sumY - height) / 2, (sumX + width) / 2, (sumY + height) / 2};
    keepInside(rect.left, rect.right, frame.width());
    keepInside(rect.top, rect.bottom, frame.height());
    return rect;
}

}  // namespace capture
