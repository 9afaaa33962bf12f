// The video flow over the fake engine: what a recording hands to the library, a start that fails,
// and the recording limits as a table with the file system's answers scripted.
#include "camera/detail_popups.h"
#include "camera/page_texts.h"
#include "capture/device_manager.h"
#include "tests/camera/flow_fixture.h"

#include <gtest/gtest.h>

using flowtest::FlowTest;
using flowtest::kMegabyte;
namespace cmd = shutterbox::cmd;

namespace {

// Counted in megabytes: the rows below multiply it by kMegabyte for the free bytes, and the
// low-space message shows it as it is.
constexpr unsigned kDefaultLimitMb = 300;

}  // namespace

TEST_F(FlowTest, AStoppedRecordingHandsItsFileSizeAspectDurationAndFirstFrameToTheLibrary)
{
    capturetest::Script().videoSize = {1280, 720};
    ASSERT_TRUE(startFlowPage(QStringLiteral("/CaptureVideo")));
    bar()->btnRecord()->setChecked(true);
    ASSERT_TRUE(page->deviceManager()->IsRecording(page->CurrentDeviceIndex()));
    // The settings are locked while the recording runs; the last line of the test checks that
    // stopping unlocks them.
    EXPECT_FALSE(bar()->btnSetting()->isEnabled());
    EXPECT_TRUE(page->recordDetails()->isVisible());
    // The wait keeps the event loop running. The duration checked below may be 50 ms shorter than
    // these 300 ms, which leaves room for inexact timing.
    QTest::qWait(300);
    bar()->btnRecord()->setChecked(false);

    // The test must end here if nothing was imported, because first() may not be called on an
    // empty list.
    ASSERT_EQ(imports.videos.size(), 1);
    const auto& [path, record] = imports.videos.first();
    EXPECT_TRUE(path.startsWith(home.filePath("Videos/")));
    EXPECT_TRUE(path.endsWith(QLatin1String(".mp4")));
    EXPECT_EQ(record.width, 1280);
    EXPECT_EQ(record.height, 720);
    // The aspect is the size in lowest terms: 1280 and 720 divided by 80 give 16 and 9.
    EXPECT_EQ(std::pair(record.aspectX, record.aspectY), std::pair(16, 9)) << "the picture's own aspect";
    EXPECT_GE(record.durationMs, 250);
    EXPECT_TRUE(record.firstFrame);
    EXPECT_EQ(record.firstFrameBytes, capturetest::Script().frame.size());
    EXPECT_EQ(page->videoCount(), 1);
    EXPECT_TRUE(bar()->btnSetting()->isEnabled());
}

TEST_F(FlowTest, ARecordingThatDoesNotStartUnchecksTheButtonAndSaysSo)
{
    ASSERT_TRUE(startFlowPage(QStringLiteral("/CaptureVideo")));
    // The failing answer is set after the page has started, so it meets the button press and not
    // the start of the page.
    capturetest::Script().results[cmd::kSetRecording] = 1;
    flowtest::MessageCatcher catcher;
    bar()->btnRecord()->setChecked(true);
    EXPECT_FALSE(bar()->btnRecord()->isChecked());
    // There is no wait before this comparison, so the message has to come while the button is
    // being checked.
    EXPECT_EQ(catcher.messages, QStringList{pagetext::Text(pagetext::kRecordingNotStarted)});
    EXPECT_TRUE(imports.videos.isEmpty());
    // Either state will do for the photo button; what must not remain after the failed start is a
    // visible button that is disabled.
    EXPECT_TRUE(bar()->btnTakeAPhoto()->isEnabled() || bar()->btnTakeAPhoto()->isHidden());
    EXPECT_TRUE(bar()->btnSetting()->isEnabled());
}

TEST_F(FlowTest, RecordingLimitsStopOrContinueInANewFile)
{
    // One recording per row: the conditions at the start, what is reported while it runs, and the
    // outcome. The rows come in pairs around a limit. 300 MB free refuses the start and one byte
    // more allows it; a file of 3800 MB rolls over and one of 3799 does not; with one hour set,
    // 3609 seconds are past it and 3599 are not.
    struct Row {
        const char* what;
        unsigned mp4Hours;
        std::uint64_t freeAtStart;
        // False stands for a volume with a file size limit, as in the FAT rows. Where it is true,
        // even a file of 5000 MB goes on.
        bool anySizeVolume;
        // What the file system and the clock say while it records.
        std::uint64_t freeLater;
        double fileMb;
        std::uint32_t seconds;
        // What follows.
        bool started;
        // Also true for the refused start, which gives the same message without a recording having
        // run.
        bool stopsWithMessage;
        bool rollsOver;
    } const rows[] = {
        {"free space at the limit: no start", 0, kDefaultLimitMb * kMegabyte, true, 0, 0, 0, false, true, false},
        {"free space reaches the limit at second 59", 0, kDefaultLimitMb * kMegabyte + 1, true,
         kDefaultLimitMb * kMegabyte, 0, 59, true, true, false},
        {"a FAT file at 3800 MB", 0, 10000 * kMegabyte, false, 10000 * kMegabyte, 3800, 9, true, false, true},
        {"a FAT file below 3800 MB", 0, 10000 * kMegabyte, false, 10000 * kMegabyte, 3799, 9, true, false, false},
        {"a large file where files have no limit", 0, 10000 * kMegabyte, true, 10000 * kMegabyte, 5000, 9, true, false,
         false},
        {"MP4 past its hours", 1, 10000 * kMegabyte, true, 10000 * kMegabyte, 0, 3609, true, false, true},
        {"MP4 within its hours", 1, 10000 * kMegabyte, true, 10000 * kMegabyte, 0, 3599, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The setting is written before the page starts, and each row gets a page of its own, so a
        // row does not run with the hours of the one before.
        setConf(cameraconf::MP4FileTime, row.mp4Hours);
        ASSERT_TRUE(startFlowPage(QStringLiteral("/CaptureVideo")));
        // These answers must be in place before the button is checked, since the first row expects
        // the free space to be looked at before the recording begins.
        facts->freeBytes = row.freeAtStart;
        facts->anySize = row.anySizeVolume;
        facts->seconds = 0;
        flowtest::MessageCatcher catcher;
        QPushButton* record = bar()->btnRecord();
        record->setChecked(true);
        EXPECT_EQ(record->isChecked(), row.started);
        if (row.started) {
            // The name is taken while the first file is still being written; after a rollover the
            // same call gives the name of the next file.
            const QString first = page->deviceManager()->GetRecordFileName(page->CurrentDeviceIndex());
            facts->freeBytes = row.freeLater;
            facts->fileMb = row.fileMb;
            facts->seconds = row.seconds;
            // A tick comes every half second; two of them settle what happens.
            const bool changed = QTest::qWaitFor([&] { return !imports.videos.isEmpty(); }, 1200);
            // The clock goes back to the start for the file that follows. With 3609 left in place,
            // the new file would be past its hour as well.
            facts->seconds = 0;
            EXPECT_EQ(changed, row.stopsWithMessage || row.rollsOver);
            // A rollover leaves the button checked, because to the user the recording goes on; the
            // stop for lack of space unchecks it.
            EXPECT_EQ(record->isChecked(), !row.stopsWithMessage);
            if (changed) {
                EXPECT_EQ(imports.videos.first().first, first) << "the finished file is imported";
            }
            if (row.rollsOver) {
                const QString next = page->deviceManager()->GetRecordFileName(page->CurrentDeviceIndex());
                EXPECT_NE(next, first) << "a new file with a new name";
                EXPECT_TRUE(page->deviceManager()->IsRecording(page->CurrentDeviceIndex()));
            }
        }
        // The text has the limit filled in, so the message must name the 300 MB and not merely
        // appear.
        const QStringList expected =
            row.stopsWithMessage ? QStringList{pagetext::Text(pagetext::kLowSpace).arg(kDefaultLimitMb)} : QStringList{};
        EXPECT_TRUE(QTest::qWaitFor([&] { return catcher.messages.size() == expected.size(); }, 1000));
        EXPECT_EQ(catcher.messages, expected);
        // A recording that still runs is stopped before the list is cleared. Stopping hands over
        // one more file, which would otherwise count as a change in the next row.
        record->setChecked(false);
        imports.videos.clear();
        page.reset();
    }
}

TEST_F(FlowTest, TheScheduledEndStopsTheRecording)
{
    // The time is stored before the page starts, and the recording has to end by itself within the
    // three seconds of the wait below.
    CDeviceConfigInfoMgr().SetScheduleRecordTime(1);
    ASSERT_TRUE(startFlowPage(QStringLiteral("/CaptureVideo")));
    bar()->btnRecord()->setChecked(true);
    ASSERT_TRUE(bar()->btnRecord()->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar()->btnRecord()->isChecked(); }, 3000));
    // An end by schedule hands over its file just as a stop by hand does, and does so once.
    EXPECT_EQ(imports.videos.size(), 1);
}
