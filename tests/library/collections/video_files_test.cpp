// The video collection: the to-do state of videos without a thumbnail and the worker's write-back,
// lookups of whole files and clips, the three loads, storing a video from outside, and the trash can.
#include "library/collections/video_files.h"
#include "tests/library/collections/collections_test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace collectionstest;
using ::testing::ElementsAre;

namespace {

// The path depends on n alone, so VideoRecord(1) and VideoRecord(1, 0, 5000) describe the same
// file: the first as a whole video with both marks at -1, the second as a clip of it. Tests use
// such pairs to check that clips and whole files are kept apart.
DBVideoInfo VideoRecord(int n, int markIn = -1, int markOut = -1)
{
    DBVideoInfo v;
    v.name = QStringLiteral("Video %1").arg(n);
    v.fullPath = QStringLiteral("/home/user/Videos/clip_%1.mp4").arg(n);
    // Above 2,147,483,647, so a size squeezed through a signed 32-bit value on its way to the
    // table or back would no longer compare equal.
    v.fileSize = 3'000'000'000LL + n;
    v.modifyDate = QDateTime(QDate(2024, 3, 1 + n), QTime(10, 0, 5));
    v.rating = 2;
    v.markIn = markIn;
    v.markOut = markOut;
    return v;
}

// Counts the collection's calls; the test runs the worker's steps itself.
class CountingWorker : public VideoToDoWorker {
public:
    // The count lives in the fixture because the collection owns its worker. Collections made in
    // one test all add to the same number.
    explicit CountingWorker(int& restarts) : m_restarts(restarts) {}
    bool Restart() override
    {
        ++m_restarts;
        return true;
    }

private:
    int& m_restarts;
};

class VideoFilesTest : public testsupport::TempHomeTest {
protected:
    VideoFilesTest()
    {
        // Must be set before a test body builds a collection. The lambda holds this, so the
        // destructor puts an empty maker in its place before the fixture's members go.
        SetVideoToDoWorkerMaker([this](QVXVideoFiles*) { return std::make_unique<CountingWorker>(restarts); });
    }
    ~VideoFilesTest() override { SetVideoToDoWorkerMaker({}); }

    // Stores the record's row through a scratch collection; the record takes its id.
    void store(DBVideoInfo& record)
    {
        // A separate collection writes the row, so the one under test neither holds the record nor
        // emits a signal for it. It is gone again when store returns.
        QVXVideoFiles scratch;
        scratch._savePhotoFileToDB(record);
    }

    int restarts = 0;
    // Members are initialised in the order declared, so this is constructed before the table
    // reference below is fetched.
    storagetest::OpenSide videoSide{false};
    VideoInfoDB& table = *getDatabaseService()->getVideoInfoDB();
};

TEST_F(VideoFilesTest, ToDoPipelineWritesWhatWasReadAndEndsTheToDoState)
{
    // Three records for the two conditions of the to-do state: only the first both lacks a
    // thumbnail and is outside the trash can. The second lacks a thumbnail too, but is trashed.
    DBVideoInfo first = VideoRecord(1);
    DBVideoInfo trashed = VideoRecord(2);
    trashed.fIsDeleted = true;
    DBVideoInfo withThumbnail = VideoRecord(3);
    withThumbnail.thumbnail = BmpBytes(4, 2, qRgb(1, 2, 3));
    for (DBVideoInfo* record : {&first, &trashed, &withThumbnail}) store(*record);

    QVXVideoFiles videos;
    for (DBVideoInfo* record : {&first, &trashed, &withThumbnail}) {
        // The item dies at the end of each pass while the videos are still read afterwards, so the
        // collection cannot be holding this pointer. Later checks must go through getPhotoFile.
        QVXVideoFile item;
        item.setDBImageInfo(*record);
        videos.addPhotoFile(&item);
    }
    EXPECT_FALSE(videos.getPhotoFile(0)->infoComplete);
    EXPECT_TRUE(videos.getPhotoFile(1)->infoComplete);
    EXPECT_TRUE(videos.getPhotoFile(2)->infoComplete);
    EXPECT_FALSE(videos.getPhotoFile(0)->fileExists);
    // Three videos were added but only the first needs work, so the worker is woken once.
    EXPECT_EQ(restarts, 1);

    // Renamed while the worker reads: the name stays, what was read is stored.
    videos.getPhotoFile(0)->videoInfo.name = QStringLiteral("Renamed");
    // The row is renamed along with the held video, because the write-back touches both. If it
    // stored the whole record it would put "stale copy" into each of them.
    ASSERT_TRUE(Exec(table, QStringLiteral("update VideoInfo set name='Renamed' where id=%1").arg(first.id)));
    int reads = 0;
    // Plays the part of reading the media file. It spoils the name on purpose, to show that only
    // the fields a read can find out are taken over; returning true reports that the read worked.
    const auto read = [&](QVXVideoFile& video) {
        ++reads;
        video.videoInfo.name = QStringLiteral("stale copy");
        video.videoInfo.resolutionX = 1920;
        video.videoInfo.resolutionY = 1080;
        video.videoInfo.aspectRatioX = 16;
        video.videoInfo.aspectRatioY = 9;
        video.videoInfo.duration = 4200;
        video.videoInfo.artist = QStringLiteral("Band");
        video.videoInfo.genre = QStringLiteral("Jazz");
        video.videoInfo.year = 1959;
        video.videoInfo.thumbnail = BmpBytes(8, 4, qRgb(9, 9, 9));
        return true;
    };
    QSignalSpy updated(&videos, &QVXVideoFiles::photoFileUpdated);
    EXPECT_TRUE(CompleteNextToDo(videos, read));
    // The only to-do video was handed out by the call before, so this one returns false without
    // calling read, and the counts below stay at one.
    EXPECT_FALSE(CompleteNextToDo(videos, read));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(restarts, 2);  // the hand-out woke the worker again

    const QVXVideoFile* held = videos.getPhotoFile(0);
    EXPECT_TRUE(held->infoComplete);
    EXPECT_EQ(held->videoInfo.name, QStringLiteral("Renamed"));
    EXPECT_EQ(held->videoInfo.resolutionX, 1920);
    EXPECT_EQ(held->videoInfo.genre, QStringLiteral("Jazz"));
    EXPECT_EQ(held->videoInfo.year, 1959);
    EXPECT_FALSE(held->videoInfo.thumbnail.isNull());
    // SQLite gives a comparison as 1 or 0, so the last column is 1 when the thumbnail has bytes,
    // without fetching them.
    const auto row = RowsOfFile(table, QStringLiteral("select name, resolutionX, resolutionY, aspectRatioX, "
                                                      "aspectRatioY, duration, artist, genre, year, "
                                                      "length(thumbnail) > 0 from VideoInfo where id=%1")
                                           .arg(first.id));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0], (QVariantList{QStringLiteral("Renamed"), 1920, 1080, 16, 9, 4200, QStringLiteral("Band"),
                                    QStringLiteral("Jazz"), 1959, 1}));
}

// The collection's worker completes videos on its own thread while the GUI thread draws them: each
// held video changes, and is announced, on the GUI thread, and each is handed out once.
TEST_F(VideoFilesTest, AWorkerCompletesVideosWhileTheGuiDrawsThem)
{
    constexpr int kVideos = 40;
    QVXVideoFiles videos;
    for (int n = 0; n < kVideos; ++n) {
        DBVideoInfo record = VideoRecord(n);
        store(record);
        QVXVideoFile item;
        item.setDBImageInfo(record);
        videos.addPhotoFile(&item);
    }
    QThread* gui = QThread::currentThread();
    // A plain int is enough as long as announcements arrive on the GUI thread, which the receiver
    // checks. The two values below are atomic because the worker thread writes them.
    int announced = 0;
    // Without a context object the receiver runs on the thread that emits.
    QObject::connect(&videos, &QVXVideoFiles::photoFileUpdated, [&](int, QVXVideoFile*) {
        EXPECT_EQ(QThread::currentThread(), gui);
        ++announced;
    });
    std::atomic<int> reads{0};
    std::atomic<bool> working{true};
    std::thread worker([&] {
        // The worker thread opens its own connection before the first video and closes it after
        // the last, both on the thread that uses it.
        videos.threadOpenConnection();
        const auto read = [&](QVXVideoFile& video) {
            ++reads;
            // Both values derive from the id, so every video has a result of its own: id 7 gets
            // duration 1007 and a thumbnail with red 7. A result written to the wrong video or row
            // would show in the checks at the end.
            video.videoInfo.duration = 1000 + video.videoInfo.id;
            video.videoInfo.thumbnail = BmpBytes(8, 4, qRgb(video.videoInfo.id, 0, 0));
            return true;
        };
        while (CompleteNextToDo(videos, read)) {
        }
        videos.threadCloseConnection();
        working = false;
    });
    QImage canvas(16, 16, QImage::Format_RGB32);
    // Draws until the worker reports its end. Events must be processed in each round, since the
    // held videos change on this thread; the painter is ended first so that none is active while
    // they do.
    while (working) {
        QPainter painter(&canvas);
        for (int i = 0; i < videos.photoFilesCount(); ++i) {
            QVXVideoFile* video = videos.getPhotoFile(i);
            painter.drawPixmap(0, 0, video->getPixmapSmall());
            EXPECT_FALSE(video->videoInfo.name.isEmpty());
        }
        painter.end();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    worker.join();
    // The worker may finish while announcements are still on their way to this thread, so the
    // count is waited for instead of compared at once.
    EXPECT_TRUE(WaitFor([&] { return announced == kVideos; }));
    EXPECT_EQ(reads, kVideos);
    for (int i = 0; i < kVideos; ++i) {
        QVXVideoFile* video = videos.getPhotoFile(i);
        EXPECT_TRUE(video->infoComplete);
        EXPECT_EQ(video->getPixmapSmall().toImage().pixel(0, 0), qRgb(video->videoInfo.id, 0, 0));
    }
    EXPECT_EQ(RowsOfFile(table, QStringLiteral("select count(*) from VideoInfo where duration=1000+id")),
              (QVector<QVariantList>{{kVideos}}));
}

TEST_F(VideoFilesTest, AFailedReadOrWriteBackIsNotHandedOutAgain)
{
    DBVideoInfo a = VideoRecord(1);
    DBVideoInfo b = VideoRecord(2);
    store(a);
    store(b);
    QVXVideoFiles videos;
    videos.loadImageInfoFromDatabase();
    ASSERT_EQ(videos.photoFilesCount(), 2);

    RefuseWrites(table);
    int reads = 0;
    // The comma operator counts the call and then yields the result.
    const auto readable = [&](QVXVideoFile&) { return ++reads, true; };
    const auto unreadable = [&](QVXVideoFile&) { return ++reads, false; };
    // True means that a video was handed out, not that it was completed. A worker loops until
    // false, so a failed video that stayed in the to-do state would be handed out again and again.
    EXPECT_TRUE(CompleteNextToDo(videos, readable));    // write refused
    EXPECT_TRUE(CompleteNextToDo(videos, unreadable));  // not read at all
    EXPECT_FALSE(CompleteNextToDo(videos, readable));
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(videos.getPhotoFile(0)->infoComplete);
    EXPECT_TRUE(videos.getPhotoFile(1)->infoComplete);
    AllowWrites(table);
}

// Paths are case-sensitive, as on the file system: a path in other letter case is another file.
TEST_F(VideoFilesTest, PathLookupsFindWholeFilesByTheirExactPath)
{
    // The clip goes in first and has the same path as the whole file. A path lookup that took the
    // first match would give index 0 instead of 1; the clip is found by its id.
    QVXVideoFiles videos;
    QVXVideoFile clip;
    clip.videoInfo = VideoRecord(1, 0, 5000);
    clip.videoInfo.id = 1;
    QVXVideoFile whole;
    whole.videoInfo = VideoRecord(1);
    whole.videoInfo.id = 2;
    videos.addPhotoFile(&clip);
    videos.addPhotoFile(&whole);

    QString path = whole.videoInfo.fullPath;
    QString otherCase = path.toUpper();
    EXPECT_EQ(videos.findPhotoFile(path), videos.getPhotoFile(1));
    EXPECT_EQ(videos.getPhotoFileIndex(path), 1);
    EXPECT_EQ(videos.findPhotoFile(otherCase), nullptr);
    EXPECT_EQ(videos.getPhotoFileIndex(otherCase), -1);
    EXPECT_EQ(videos.findPhotoFileByID(1), videos.getPhotoFile(0));

    QSignalSpy updated(&videos, &QVXVideoFiles::photoFileUpdated);
    QSignalSpy deleted(&videos, &QVXVideoFiles::photoFileDeleted);
    QVXVideoFile unknown;
    unknown.videoInfo.id = 99;
    // For a video that is not held, an update counts as done and a deletion as failed, and neither
    // emits a signal.
    EXPECT_TRUE(videos.updatePhotoFile(&unknown));
    EXPECT_FALSE(videos.deletePhotoFile(&unknown));
    EXPECT_EQ(updated.count() + deleted.count(), 0);
    EXPECT_TRUE(videos.deletePhotoFile(&whole));
    EXPECT_EQ(deleted.count(), 1);
    // The clip with this path is still held, yet the lookup finds nothing now that the whole file
    // is gone.
    EXPECT_EQ(videos.findPhotoFile(path), nullptr);
}

TEST_F(VideoFilesTest, LoadsTakeTheirRowsAndTheRollAndTrashCanSkipHeldOnes)
{
    DBVideoInfo library = VideoRecord(1);
    DBVideoInfo captured = VideoRecord(2);
    captured.fIsCaptured = true;
    DBVideoInfo trashed = VideoRecord(3);
    trashed.fIsDeleted = true;
    for (DBVideoInfo* record : {&library, &captured, &trashed}) store(*record);

    struct Case {
        void (QVXVideoFiles::*load)();
        int afterTwoLoads;
    };
    // The library load takes the two rows outside the trash can, captured one included, and
    // appends them again the second time: 2 + 2 = 4. The other two loads match one row each and
    // skip it when it is already held.
    for (const Case& c : {Case{&QVXVideoFiles::loadImageInfoFromDatabase, 4}, Case{&QVXVideoFiles::loadVideoRoll, 1},
                          Case{&QVXVideoFiles::loadTrashCan, 1}}) {
        QVXVideoFiles videos;
        (videos.*c.load)();
        (videos.*c.load)();
        EXPECT_EQ(videos.photoFilesCount(), c.afterTwoLoads);
    }
    QVXVideoFiles roll;
    roll.loadVideoRoll();
    EXPECT_TRUE(roll.getPhotoFile(0)->videoInfo.fIsCaptured);
    EXPECT_EQ(roll.getPhotoFile(0)->videoInfo.fileSize, captured.fileSize);
    EXPECT_EQ(roll.getPhotoFile(0)->videoInfo.modifyDate, captured.modifyDate);
}

TEST_F(VideoFilesTest, StoringFromOutsideInsertsRestoresOrRewrites)
{
    QVXVideoFiles videos;
    QSignalSpy added(&videos, &QVXVideoFiles::photoFileAdded);
    QSignalSpy updated(&videos, &QVXVideoFiles::photoFileUpdated);

    DBVideoInfo fresh = VideoRecord(1);
    ASSERT_TRUE(videos.addPhotoFileToDB(fresh));
    EXPECT_GT(fresh.id, 0);
    EXPECT_EQ(added.count(), 1);

    // Path, marks, size and date equal the stored row, so the call succeeds without a signal: the
    // total stays at the one addition from before.
    DBVideoInfo same = VideoRecord(1);
    same.name = QStringLiteral("not written");
    ASSERT_TRUE(videos.addPhotoFileToDB(same));
    EXPECT_EQ(added.count() + updated.count(), 1);

    // The marks make this another video in spite of the equal path, so it gets its own row and id.
    DBVideoInfo clip = VideoRecord(1, 0, 5000);
    ASSERT_TRUE(videos.addPhotoFileToDB(clip));
    EXPECT_NE(clip.id, fresh.id);

    // One byte more for the same path and marks: the existing row is rewritten under its old id,
    // and the new name is taken over with it.
    DBVideoInfo grown = VideoRecord(1);
    grown.fileSize += 1;
    grown.name = QStringLiteral("Grown");
    ASSERT_TRUE(videos.addPhotoFileToDB(grown));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(videos.findPhotoFileByID(fresh.id)->videoInfo.name, QStringLiteral("Grown"));

    ASSERT_TRUE(videos.sendPhotoFileToTrashcan(videos.findPhotoFileByID(fresh.id)));
    EXPECT_EQ(videos.photoFilesCount(), 1);
    // The path leads to the trashed row, which is restored with its id. Its name stays "Grown"
    // although this record says "Video 1", so restoring does not write the record's fields.
    DBVideoInfo back = VideoRecord(1);
    ASSERT_TRUE(videos.addPhotoFileToDB(back));
    EXPECT_EQ(back.id, fresh.id);
    EXPECT_EQ(CountRows(table, QStringLiteral("where fIsDeleted=0")), 2);
    EXPECT_EQ(Rows(table, QStringLiteral("select name from VideoInfo where id=%1").arg(fresh.id))[0][0],
              QStringLiteral("Grown"));
}

TEST_F(VideoFilesTest, TrashCanRestoreAndEmptyWithThePlaylistEntries)
{
    DBVideoInfo a = VideoRecord(1);
    store(a);
    DBVideoInfo b = VideoRecord(2);
    store(b);
    // Entries of both videos in two playlists.
    SQLiteDatabase& entries = *getDatabaseService()->getVideoPlayListMappingDB();
    for (const char* guid : {"{p1}", "{p2}"}) {
        for (const DBVideoInfo* video : {&a, &b}) {
            // The first arg call fills %1 and %2 together, the second fills %3. The id is stored
            // in quotes, which is why the check at the end compares it as text.
            ASSERT_TRUE(Exec(entries, QStringLiteral("insert into VideoPlayListMapping(albumGUID, fullPath, fileID) "
                                                     "values('%1', '%2', '%3')")
                                          .arg(QLatin1String(guid), video->fullPath)
                                          .arg(video->id)));
        }
    }
    QVXVideoFiles library;
    library.loadImageInfoFromDatabase();
    ASSERT_TRUE(library.sendPhotoFileToTrashcan(library.findPhotoFileByID(a.id)));
    EXPECT_EQ(library.photoFilesCount(), 1);

    // Loaded after the video was sent to the trash can, because a collection sees the rows as they
    // are at its load.
    QVXVideoFiles trash;
    trash.loadTrashCan();
    ASSERT_EQ(trash.photoFilesCount(), 1);
    QVXVideoFile* item = trash.getPhotoFile(0);
    // The trash mark does not match: nothing is deleted, and the item stays.
    EXPECT_FALSE(trash.EmptyPhotoFile(item, false));
    EXPECT_EQ(CountRows(table), 2);
    EXPECT_EQ(trash.photoFilesCount(), 1);
    ASSERT_TRUE(trash.RestorePhotoFileFromTrashcan(item));
    EXPECT_EQ(CountRows(table, QStringLiteral("where fIsDeleted=0")), 2);

    // Emptied for good: the row and the video's entries go, the other video's entries stay.
    QVXVideoFiles again;
    again.loadImageInfoFromDatabase();
    // The same false that was refused above matches now, since the row was restored and no longer
    // carries the trash mark.
    ASSERT_TRUE(again.EmptyPhotoFile(again.findPhotoFileByID(a.id), false));
    EXPECT_EQ(CountRows(table), 1);
    // Of the four entries, two videos in two playlists, the two of the second video remain, one in
    // each playlist.
    EXPECT_EQ(Rows(entries, QStringLiteral("select albumGUID, fileID from VideoPlayListMapping order by id")),
              (QVector<QVariantList>{{"{p1}", QString::number(b.id)}, {"{p2}", QString::number(b.id)}}));

    QVXVideoFile none;
    EXPECT_FALSE(again.updatePhotoFileToDB(&none, 0));
}

}  // namespace
