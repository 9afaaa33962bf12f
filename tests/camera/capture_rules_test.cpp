// The capture flows' rules as tables: file names, the photos-left estimate, the clock texts, when a
// recording goes on in a new file, the aspect of a recording and the pan arithmetic.
#include "camera/capture_rules.h"
#include "camera/device_setting_dlg.h"

#include <gtest/gtest.h>

using namespace camera;

TEST(CaptureRules, RecordTypesNameTheirFilesAndEveryOtherTypeIsWmv)
{
    // Type 11 stands for a code with no extension of its own. It shares .wmv with type 3, so the
    // fallback cannot be told apart from a real WMV type by its name.
    const std::pair<int, const char*> rows[] = {{21, ".mp4"}, {10, ".mpg"}, {2, ".avi"}, {3, ".wmv"}, {11, ".wmv"}};
    for (const auto& [type, extension] : rows) EXPECT_EQ(RecordExtension(type), QLatin1String(extension)) << type;
}

TEST(CaptureRules, CaptureNamesAreTheTimeInTheFolderAndNeverAtTheRoot)
{
    // Each part here is short of its full width, so the expected name proves the zero padding:
    // month 3 becomes 03 and 32 ms becomes 032. Fixed widths also make names sort by time.
    const QDateTime time(QDate(2024, 3, 7), QTime(9, 5, 4, 32));
    EXPECT_EQ(CaptureFilePath(QStringLiteral("/home/u/Pictures"), time, QStringLiteral(".jpg")),
              QStringLiteral("/home/u/Pictures/2024_03_07_09_05_04_032.jpg"));
    // Without a folder the result is empty, not "/2024_03_07...", which would point at the root.
    EXPECT_TRUE(CaptureFilePath(QString(), time, QStringLiteral(".jpg")).isEmpty());
}

TEST(CaptureRules, PhotosLeftAreEstimatedOnlyForLargePictures)
{
    constexpr std::uint64_t kMb = 1048576;
    // The quotient is cut, not rounded: 104857600 × 4 ÷ (1280 × 960 × 3) is 113.8 and gives 113. A
    // result of 0 means either no space or no estimate.
    struct Row {
        std::uint64_t free;
        QSize size;
        std::uint64_t left;
    } const rows[] = {
        {100 * kMb, {1600, 1200}, 91},  // 100 MB × 5 ÷ (1600 × 1200 × 3)
        {100 * kMb, {1280, 960}, 113},  // factor 4
        {100 * kMb, {1024, 768}, 0},    // no estimate below 1280
        {100 * kMb, {}, 0},             // the size is unknown
        {0, {1920, 1080}, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(EstimatePhotosLeft(row.free, row.size), row.left) << row.size.width();
}

TEST(CaptureRules, ClocksShowTwoDigitsAndMoreForLongTimes)
{
    const auto text = [](const ClockParts& p) { return p.hours + ':' + p.minutes + ':' + p.seconds; };
    EXPECT_EQ(text(ElapsedClock(0)), QStringLiteral("00:00:00"));
    EXPECT_EQ(text(ElapsedClock(3725)), QStringLiteral("01:02:05"));
    EXPECT_EQ(text(ElapsedClock(100 * 3600 + 59)), QStringLiteral("100:00:59"));
    // The remaining time drops its seconds: 3725 s is 1 h 2 min 5 s, shown as 01:02:00.
    EXPECT_EQ(text(RemainingClock(3725)), QStringLiteral("01:02:00"));
}

TEST(CaptureRules, RecordingsRollOverAtTheirLimitsOnlyAtTheTenSecondChecks)
{
    // The limits are megabytes, then hours for MP4; 0 hours means no time limit.
    const RecordLimits fat{3800, 0};
    const RecordLimits mp4Hour{3800, 1};
    // Checks fall on seconds that end in 9, so 20 s passes even at 3900 MB. 3599 is such a second
    // too, which leaves the unreached 3600 s as the only reason for its false. Reaching the size
    // limit exactly is enough.
    struct Row {
        const char* what;
        std::uint32_t seconds;
        bool sizeLimited;
        double fileMb;
        int type;
        RecordLimits limits;
        bool rollsOver;
    } const rows[] = {
        {"FAT file at the limit", 19, true, 3800, 21, fat, true},
        {"FAT file below the limit", 19, true, 3799.9, 21, fat, false},
        {"FAT file at the limit between checks", 20, true, 3900, 21, fat, false},
        {"a volume without a size limit", 19, false, 5000, 21, fat, false},
        {"MP4 after its hour", 3609, false, 0, 21, mp4Hour, true},
        {"MP4 within its hour", 3599, false, 0, 21, mp4Hour, false},
        {"MP4 without a time limit", 7209, false, 0, 21, fat, false},
        {"MPEG past the MP4 time limit", 3609, false, 0, 10, mp4Hour, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RecordingRollsOver(row.seconds, row.sizeLimited, row.fileMb, row.type, row.limits), row.rollsOver)
            << row.what;
}

TEST(CaptureRules, ARecordingKeepsItsOwnAspect)
{
    EXPECT_EQ(ReducedAspect({1920, 1080}), QSize(16, 9));
    EXPECT_EQ(ReducedAspect({640, 480}), QSize(4, 3));
    // The sides are divided by their greatest common divisor, here 2, and not snapped to the
    // nearby 16:9.
    EXPECT_EQ(ReducedAspect({1366, 768}), QSize(683, 384));
    // An unset size falls back to 4:3.
    EXPECT_EQ(ReducedAspect({}), QSize(4, 3));
}

TEST(CaptureRules, PanningFollowsTheMouseUnlessFlippedAndStopsWithoutAView)
{
    const QPoint corner(100, 100);
    // A move is scaled by capture width over view width, vertically as well: -10 × 640 ÷ 320 is
    // -20, so 100 becomes 80, or 120 when flipped. With 500 ÷ 300 a step of 1 is 1.67, which
    // rounds to 2 unflipped and is cut to 1 flipped, before it is added or subtracted. A view
    // width of 0 would divide by zero, so the corner stays.
    struct Row {
        const char* what;
        QPoint move;
        int captureWidth;
        int viewWidth;
        bool flipped;
        QPoint expected;
    } const rows[] = {
        {"dragged right: the source goes left", {-10, 0}, 640, 320, false, {80, 100}},
        {"flipped: the other way horizontally", {-10, 0}, 640, 320, true, {120, 100}},
        {"vertical: the same sense both ways", {0, 5}, 640, 320, true, {100, 110}},
        {"unflipped steps are rounded", {1, 1}, 500, 300, false, {102, 102}},
        {"flipped steps are truncated", {1, 1}, 500, 300, true, {99, 101}},
        {"a view without width", {10, 10}, 640, 0, false, {100, 100}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PannedTopLeft(corner, row.move, row.captureWidth, row.viewWidth, row.flipped), row.expected) << row.what;
}

TEST(CaptureRules, PhotoSizesAreSortedByWidthThenHeightKeepingEqualSizesInOrder)
{
    QList<PhotoSizeItem> items;
    // The last number is the format's position in this list, the only thing that tells the two 320
    // x 240 entries apart. Entry 3 must land behind entry 1.
    const PhotoSizeItem formats[] = {{640, 480, 0}, {320, 240, 1}, {640, 360, 2}, {320, 240, 3}};
    for (const PhotoSizeItem& format : formats) InsertPhotoSize(items, format);
    std::vector<int> order;
    for (const PhotoSizeItem& item : items) order.push_back(item.formatIndex);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0}));
}
