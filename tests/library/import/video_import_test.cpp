// The video import thread: thumbnails of the camera's first frame fitted to the 256-pixel box by the
// recording's aspect, the plug-in's road for a video without a frame, and idempotent re-runs.
#include "library/import/add_file_to_video_library.h"
#include "shell/common/suite_folders.h"
#include "tests/library/import/import_threads_support.h"
#include "tests/support/test_pictures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace importthreads;

namespace {

TEST(VideoThumbnailBoxTest, TheBoxFollowsTheAspectOrElseTheFrame)
{
    struct Case {
        int aspectX, aspectY, width, height;
        QSize box;
    };
    // The longer side becomes 256: 4:3 gives 256 * 3 / 4 = 192 rows, 9:16 gives 144 columns. A
    // given aspect beats the frame, so 1:1 makes a square of a 640 by 480 frame. With 0:0 the
    // frame's own 720 by 1280 decides, and with no frame size either the box is an invalid size.
    const Case cases[] = {
        {4, 3, 640, 480, QSize(256, 192)},   {16, 9, 1280, 720, QSize(256, 144)}, {9, 16, 720, 1280, QSize(144, 256)},
        {0, 0, 720, 1280, QSize(144, 256)},  {1, 1, 640, 480, QSize(256, 256)},   {0, 0, 0, 0, QSize()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoThumbnailBox(c.aspectX, c.aspectY, c.width, c.height), c.box) << c.aspectX << ":" << c.aspectY;
}

// Gives each test a video in the videos folder and an open video table. The order of the members
// matters, since they are initialized as declared: the service comes before the table taken from
// it, and the path is set before the constructor copies the fixture there.
class VideoImportTest : public PluginTest {
protected:
    DatabaseService& service = *getDatabaseService();
    storagetest::OpenSide videoSide{false};
    VideoInfoDB& videos = *service.getVideoInfoDB();
    QString video = QDir(GetMyVideosFolder()).filePath(QStringLiteral("2024_05_01_10_00_00_000.mp4"));

    VideoImportTest() { QFile::copy(testsupport::FixturePath(QStringLiteral("import_artist.mp4")), video); }

    void import(MyAddVideoInfo* record)
    {
        AddFileToVideoLibrary importer;
        // Stopping an importer that has not started must not keep the following Start from
        // working.
        importer.Stop();
        importer.Start(video, record);
        // The record and its frame are the caller's again as soon as Start returns.
        if (record && record->frame) win::GlobalFree(record->frame);
        importer.wait();  // Stop would skip the plug-in's step
    }

    QVariant column(const char* name) { return Column(videos, QString::fromLatin1(name), QStringLiteral("fullPath='%1'").arg(video)); }
};

TEST_F(VideoImportTest, TheFirstFramesThumbnailFitsTheBoxByTheRecordsAspectWithoutThePlugin)
{
    struct Case {
        const char* name;
        int width, height, aspectX, aspectY;
        QSize thumbnail;
    };
    const Case cases[] = {
        {"4:3", 640, 480, 4, 3, QSize(256, 192)},
        {"16:9", 1280, 720, 16, 9, QSize(256, 144)},
        {"portrait, no aspect", 720, 1280, 0, 0, QSize(144, 256)},
    };
    for (const Case& c : cases) {
        // The block is built anew for each case because import frees it after Start.
        MyAddVideoInfo record{c.width, c.height, c.aspectX, c.aspectY, 4321, DibBlock(testsupport::Pattern(c.width, c.height))};
        import(&record);
        EXPECT_EQ(Count(videos), 1) << c.name;
        EXPECT_EQ(FromBmp(column("thumbnail").toByteArray()).size(), c.thumbnail) << c.name;
        EXPECT_EQ(column("resolutionX").toInt(), c.width) << c.name;
        EXPECT_EQ(column("resolutionY").toInt(), c.height) << c.name;
        EXPECT_EQ(column("aspectRatioX").toInt(), c.aspectX) << c.name;
        EXPECT_EQ(column("duration").toInt(), 4321) << c.name;
        EXPECT_EQ(column("fIsCaptured").toInt(), 1) << c.name;
        EXPECT_EQ(column("name").toString(), QStringLiteral("2024_05_01_10_00_00_000")) << c.name;
        EXPECT_EQ(column("format").toString(), QStringLiteral("mp4")) << c.name;
        EXPECT_EQ(column("fileSize").toLongLong(), QFileInfo(video).size()) << c.name;
        // The record brings size, duration and frame, so the import must finish without loading
        // the plug-in at all.
        EXPECT_EQ(journal.loads, 0) << c.name;
        // A video already stored is not stored again, so the next case needs an empty table to get
        // its own values in.
        storagetest::Exec(videos, QStringLiteral("delete from VideoInfo"));
    }
}

TEST_F(VideoImportTest, WithoutAFrameThePluginGivesTheInformationAndThumbnail)
{
    // A frame without any size or aspect gives no box, so this record has to take the same road as
    // no record at all. Its duration of 1000 must also give way to the plug-in's 2000.
    MyAddVideoInfo shapeless{0, 0, 0, 0, 1000, DibBlock(testsupport::Pattern(64, 48))};
    for (MyAddVideoInfo* record : {static_cast<MyAddVideoInfo*>(nullptr), &shapeless}) {
        import(record);
        EXPECT_EQ(Count(videos), 1);
        // These are the plug-in's default answers; its 4:3 aspect makes the thumbnail 256 by 192.
        // The artist is the tag of the copied fixture.
        EXPECT_EQ(column("resolutionX").toInt(), 320);
        EXPECT_EQ(column("aspectRatioY").toInt(), 3);
        EXPECT_EQ(column("duration").toInt(), 2000);
        EXPECT_EQ(column("artist").toString(), QStringLiteral("Import Artist ü"));
        EXPECT_EQ(FromBmp(column("thumbnail").toByteArray()).size(), QSize(256, 192));
        EXPECT_EQ(column("fIsCaptured").toInt(), 1);
        storagetest::Exec(videos, QStringLiteral("delete from VideoInfo"));
    }
    // One read for each of the two imports, and no reference left over.
    EXPECT_EQ(journal.reads, 2);
    EXPECT_EQ(journal.loads, journal.unloads);
}

TEST_F(VideoImportTest, StopKeepsTheRowAndSkipsThePluginsStep)
{
    testvidassist::Script slow;
    // The slow read leaves time for Stop, called right after Start, to come before the plug-in's
    // results are stored.
    slow.delayMs = 300;
    journal.setScript(slow);
    AddFileToVideoLibrary importer;
    importer.Start(video, nullptr);
    importer.Stop();
    // There is no further wait: the row must exist when Stop returns, still without the width and
    // thumbnail that the plug-in's step would have added.
    EXPECT_EQ(Count(videos), 1);
    EXPECT_EQ(column("resolutionX").toInt(), 0);
    EXPECT_TRUE(column("thumbnail").isNull());
}

TEST_F(VideoImportTest, TheSameVideoTwiceIsStoredOnce)
{
    MyAddVideoInfo record{640, 480, 4, 3, 1500, DibBlock(testsupport::Pattern(640, 480))};
    import(&record);
    // Every column is kept for the comparison, so a second import that rewrote the row with other
    // values would fail as well as one that added a row.
    const auto first = storagetest::DescribeRows(Rows(videos, QStringLiteral("select * from VideoInfo")));
    // The first import freed the frame, and the record still holds the old handle. It needs a new
    // block before it is used again.
    record.frame = DibBlock(testsupport::Pattern(640, 480));
    import(&record);
    EXPECT_EQ(storagetest::DescribeRows(Rows(videos, QStringLiteral("select * from VideoInfo"))), first);
}

}  // namespace
