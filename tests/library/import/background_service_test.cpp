// The video background service of a video collection, against the test plug-in: videos without a
// thumbnail are read in list order and written back, unreadable ones are not offered again, a
// change made meanwhile survives the write-back, and stopping waits for the read in progress.
#include "library/collections/video_files.h"
#include "library/import/video_background_service.h"
#include "tests/library/import/import_threads_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace importthreads;

namespace {

// Rows made by stored() go into a QVXVideoFiles, and WaitFor then waits for the background thread
// to reach the wanted state; the last test drives the service itself. The journal tells the
// plug-in's side: paths read, reads running, loads and unloads.
class BackgroundServiceTest : public PluginTest {
protected:
    DatabaseService& service = *getDatabaseService();
    storagetest::OpenSide videoSide{false};
    // Taken from service, so it must be declared after it: members are initialised in the order of
    // their declaration.
    VideoInfoDB& videos = *service.getVideoInfoDB();

    // A stored video without thumbnail; its file exists unless told otherwise.
    QVXVideoFile stored(const QString& name, bool fileExists = true)
    {
        const QString path = home.filePath(name);
        if (fileExists) testsupport::WriteFile(path, "video");
        QVXVideoFile item;
        item.videoInfo.name = name;
        item.videoInfo.fullPath = path;
        item.videoInfo.rating = 3;
        EXPECT_TRUE(videos.insertRecord(&item.videoInfo));
        return item;
    }

    // Asks the table, not the collection in memory, so a test sees what was written back. The row
    // is found by the id the item carries, so the item must come from stored().
    QVariant column(const QVXVideoFile& item, const char* name)
    {
        return Column(videos, QString::fromLatin1(name), QStringLiteral("id=%1").arg(item.videoInfo.id));
    }

    // True for an empty collection as well, so a video must be added before waiting for this. A
    // video that could not be read counts as complete too.
    static bool allComplete(QVXVideoFiles& files)
    {
        for (int n = 0; n < files.photoFilesCount(); ++n)
            if (!files.getPhotoFile(n)->infoComplete) return false;
        return true;
    }
};

TEST_F(BackgroundServiceTest, VideosWithoutThumbnailAreReadInListOrderAndWrittenBack)
{
    QVXVideoFiles files;
    QSignalSpy updates(&files, &QVXVideoFiles::photoFileUpdated);
    std::vector<QVXVideoFile> items = {stored("a.mp4"), stored("b.mp4"), stored("c.mp4")};
    for (QVXVideoFile& item : items) ASSERT_TRUE(files.addPhotoFile(&item));
    EXPECT_FALSE(files.getPhotoFile(0)->infoComplete);

    ASSERT_TRUE(WaitFor([&] { return allComplete(files); }));
    EXPECT_EQ(journal.readPaths(), (std::vector<std::u16string>{items[0].videoInfo.fullPath.toStdU16String(),
                                                                items[1].videoInfo.fullPath.toStdU16String(),
                                                                items[2].videoInfo.fullPath.toStdU16String()}));
    for (const QVXVideoFile& item : items) {
        // 320 by 240 is a 4:3 picture, and the thumbnail keeps that shape: 256 * 3 / 4 = 192.
        EXPECT_EQ(column(item, "resolutionX").toInt(), 320);
        EXPECT_EQ(column(item, "aspectRatioX").toInt(), 4);
        EXPECT_EQ(column(item, "duration").toInt(), 2000);
        EXPECT_EQ(FromBmp(column(item, "thumbnail").toByteArray()).size(), QSize(256, 192));
    }
    EXPECT_EQ(files.getPhotoFile(2)->videoInfo.resolutionY, 240);
    // The signals are waited for on their own, so it does not matter whether the flag or the
    // signal comes first.
    ASSERT_TRUE(WaitFor([&] { return updates.count() == 3; }));
    EXPECT_EQ(journal.reads, 3);
}

TEST_F(BackgroundServiceTest, AVideoThatCannotBeReadIsMarkedReadAndNotOfferedAgain)
{
    QVXVideoFiles files;
    QVXVideoFile gone = stored("gone.mp4", false);
    files.addPhotoFile(&gone);
    ASSERT_TRUE(WaitFor([&] { return allComplete(files); }));
    QVXVideoFile later = stored("later.mp4");
    files.addPhotoFile(&later);
    ASSERT_TRUE(WaitFor([&] { return allComplete(files); }));
    // One read for each video. Had the missing file been offered again when later.mp4 was added,
    // the count would be higher.
    EXPECT_EQ(journal.reads, 2);
    EXPECT_TRUE(column(gone, "thumbnail").isNull());
    EXPECT_FALSE(files.getPhotoFile(0)->fileExists);
}

TEST_F(BackgroundServiceTest, AChangeMadeWhileTheVideoIsReadSurvivesTheWriteBack)
{
    testvidassist::Script slow;
    slow.delayMs = 300;
    journal.setScript(slow);
    QVXVideoFiles files;
    QVXVideoFile item = stored("trip.mp4");
    files.addPhotoFile(&item);
    // The edit must fall inside the 300 ms of the read, so the test goes on once the plug-in
    // reports a running read.
    ASSERT_TRUE(WaitFor([&] { return journal.readsRunning == 1; }));

    QVXVideoFile renamed = *files.getPhotoFile(0);
    renamed.videoInfo.name = QStringLiteral("Holiday");
    renamed.videoInfo.rating = 5;
    ASSERT_TRUE(files.updatePhotoFileToDB(&renamed, VideoUpdate::Name | VideoUpdate::Rating));

    ASSERT_TRUE(WaitFor([&] { return allComplete(files); }));
    // Both sources must be merged: name and rating from the edit, which replaced trip.mp4 and 3,
    // and the resolution from the read.
    EXPECT_EQ(column(item, "name").toString(), QStringLiteral("Holiday"));
    EXPECT_EQ(column(item, "rating").toInt(), 5);
    EXPECT_EQ(column(item, "resolutionX").toInt(), 320);
    EXPECT_EQ(files.getPhotoFile(0)->videoInfo.name, QStringLiteral("Holiday"));
    EXPECT_EQ(files.getPhotoFile(0)->videoInfo.resolutionX, 320);
}

TEST_F(BackgroundServiceTest, DeletingTheCollectionWaitsForTheReadAndWritesNothingOfIt)
{
    testvidassist::Script slow;
    slow.delayMs = 400;
    journal.setScript(slow);
    auto files = std::make_unique<QVXVideoFiles>();
    QVXVideoFile item = stored("long.mp4");
    files->addPhotoFile(&item);
    ASSERT_TRUE(WaitFor([&] { return journal.readsRunning == 1; }));
    // Runs the destructor during the read. The next check has no WaitFor, so the waiting must
    // happen in here.
    files.reset();
    EXPECT_EQ(journal.readsRunning, 0);
    EXPECT_EQ(journal.loads, journal.unloads);  // the run's reference is gone with the thread
    // The file exists and the script only slows the read, so an empty column shows that the result
    // was dropped.
    EXPECT_TRUE(column(item, "thumbnail").isNull());
}

TEST_F(BackgroundServiceTest, StoppingAServiceThatNeverRanReturnsAtOnce)
{
    VideoBackgroundService service(nullptr);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(service.Stop());
    EXPECT_LT(clock.elapsed(), 1000);  // a hang would be for ever; a loaded machine may be slow
    EXPECT_EQ(journal.loads, 0);
}

}  // namespace
