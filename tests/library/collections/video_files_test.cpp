// The video collection's rows: the update writes exactly the flagged columns and the held item
// follows, and the import's store decides between insert, update and nothing by path and marks.
#include "library/collections/video_files.h"
#include "tests/library/collections/collections_test_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace collectionstest;

namespace {

class VideoFilesTest : public testsupport::TempHomeTest {
protected:
    storagetest::OpenSide videoSide{false};
    VideoInfoDB& videos = *getDatabaseService()->getVideoInfoDB();

    // A record with every column set; `n` makes the values differ.
    static DBVideoInfo Record(int n)
    {
        DBVideoInfo r;
        r.name = QStringLiteral("Video %1").arg(n);
        r.description = QStringLiteral("about %1").arg(n);
        r.fullPath = QStringLiteral("/home/user/Videos/trip %1.mp4").arg(n);
        r.fileSize = 5'000'000'000LL + n;
        r.format = QStringLiteral("mp%1").arg(n);
        r.createDate = QDateTime(QDate(2024, 1, 1 + n), QTime(8, 0, 0));
        r.accessDate = QDateTime(QDate(2024, 2, 1 + n), QTime(8, 0, 0));
        r.modifyDate = QDateTime(QDate(2024, 3, 1 + n), QTime(8, 0, 0));
        r.rating = 1 + n;
        r.resolutionX = 640 + n;
        r.resolutionY = 480 + n;
        r.duration = 1000 + n;
        r.aspectRatioX = 4 + n;
        r.aspectRatioY = 3 + n;
        r.artist = QStringLiteral("artist %1").arg(n);
        r.genre = QStringLiteral("genre %1").arg(n);
        r.thumbnail = BmpBytes(4, 2, qRgb(10 * n, 20, 30));
        r.year = 2000 + n;
        r.lastPlayed = QDateTime(QDate(2024, 4, 1 + n), QTime(8, 0, 0));
        r.mostPlayed = 10 + n;
        r.fIsDeleted = n % 2;
        r.fIsEdited = n % 2;
        r.originalPath = QStringLiteral("/originals/%1.mp4").arg(n);
        r.fIsCaptured = n % 2;
        r.markIn = n;
        r.markOut = 100 + n;
        return r;
    }

    QVariantList row(int id)
    {
        const auto rows = Rows(videos, QStringLiteral("select * from VideoInfo where id=%1").arg(id));
        return rows.isEmpty() ? QVariantList() : rows[0];
    }

    QStringList columnsThatDiffer(const QVariantList& a, const QVariantList& b)
    {
        const QStringList names = videos.getTableColumns();
        QStringList differ;
        for (int c = 0; c < names.size(); ++c)
            if (storagetest::Describe(a.value(c)) != storagetest::Describe(b.value(c))) differ.append(names[c]);
        return differ;
    }
};

TEST_F(VideoFilesTest, AnUpdateWritesExactlyTheFlaggedColumnsAndTheHeldItemFollows)
{
    struct Case {
        QVFileUpdateFlag flags;
        QStringList columns;
    };
    const Case cases[] = {
        {VideoUpdate::Name, {"name"}},
        {VideoUpdate::FileSize | VideoUpdate::ModifyDate, {"fileSize", "modifyDate"}},
        {VideoUpdate::Duration | VideoUpdate::Thumbnail, {"duration", "thumbnail"}},
        {VideoUpdate::Marks, {"markIn", "markOut"}},
        {VideoUpdate::ReadInformation,
         {"resolutionX", "resolutionY", "duration", "aspectRatioX", "aspectRatioY", "artist", "thumbnail"}},
        {VideoUpdate::All,
         {"name", "description", "fileSize", "modifyDate", "rating", "resolutionX", "resolutionY", "duration",
          "aspectRatioX", "aspectRatioY", "artist", "genre", "thumbnail", "year", "lastPlayed", "mostPlayed",
          "fIsDeleted", "fIsEdited", "originalPath", "markIn", "markOut"}},
    };
    for (const Case& c : cases) {
        DBVideoInfo stored = Record(0);
        ASSERT_TRUE(videos.insertRecord(&stored));
        QVXVideoFiles files;
        QVXVideoFile held;
        held.setDBImageInfo(stored);
        files.addPhotoFile(&held);
        const QVariantList before = row(stored.id);

        QVXVideoFile changed;
        changed.videoInfo = Record(1);
        changed.videoInfo.id = stored.id;
        ASSERT_TRUE(files.updatePhotoFileToDB(&changed, c.flags));
        EXPECT_EQ(columnsThatDiffer(before, row(stored.id)), c.columns) << c.flags;
        const DBVideoInfo& inMemory = files.getPhotoFile(0)->videoInfo;
        EXPECT_EQ(inMemory.name, (c.flags & VideoUpdate::Name) ? changed.videoInfo.name : stored.name) << c.flags;
        EXPECT_EQ(inMemory.resolutionX, (c.flags & VideoUpdate::Resolution) ? 641 : 640) << c.flags;
        EXPECT_EQ(inMemory.fullPath, stored.fullPath) << c.flags;
    }
    QVXVideoFiles files;
    QVXVideoFile nothing;
    EXPECT_FALSE(files.updatePhotoFileToDB(&nothing, 0));
}

TEST_F(VideoFilesTest, StoringDecidesByPathAndMarksAndTheRecordLeavesWithItsRowsId)
{
    QVXVideoFiles writer;
    DBVideoInfo video = Record(2);
    video.markIn = video.markOut = -1;
    ASSERT_TRUE(writer._savePhotoFileToDB(video));
    const int id = video.id;
    EXPECT_GT(id, 0);

    DBVideoInfo again = video;  // unchanged: nothing written
    again.id = 0;
    again.name = QStringLiteral("not written");
    writer._savePhotoFileToDB(again);
    EXPECT_EQ(again.id, id);
    EXPECT_EQ(row(id).value(1).toString(), video.name);

    DBVideoInfo resized = again;  // another size: every column rewritten
    resized.fileSize += 1;
    resized.resolutionX = 1920;
    writer._savePhotoFileToDB(resized);
    EXPECT_EQ(resized.id, id);
    EXPECT_EQ(row(id).value(1).toString(), QStringLiteral("not written"));
    EXPECT_EQ(row(id).value(10).toInt(), 1920);

    DBVideoInfo clip = video;  // a clip of the same file is a row of its own
    clip.markIn = 0;
    clip.markOut = 5000;
    writer._savePhotoFileToDB(clip);
    EXPECT_NE(clip.id, id);
    EXPECT_EQ(Rows(videos, QStringLiteral("select id from VideoInfo")).size(), 2);
    EXPECT_EQ(writer.photoFilesCount(), 0);
}

TEST_F(VideoFilesTest, AddedItemsNoteTheirFileAndThoseWithAThumbnailOrInTheTrashAreComplete)
{
    QVXVideoFiles files;
    QVXVideoFile withThumbnail;
    withThumbnail.videoInfo = Record(0);  // in memory only; its file does not exist
    QVXVideoFile trashed;
    trashed.videoInfo = Record(1);
    trashed.videoInfo.thumbnail = QByteArray();
    ASSERT_TRUE(files.addPhotoFile(&withThumbnail));
    ASSERT_TRUE(files.addPhotoFile(&trashed));
    for (int n = 0; n < 2; ++n) {
        EXPECT_TRUE(files.getPhotoFile(n)->infoComplete);
        EXPECT_FALSE(files.getPhotoFile(n)->fileExists);
    }
    EXPECT_EQ(files.GetNextFileToDO(), nullptr);
    EXPECT_EQ(files.getPhotoFile(0)->getPixmapSmall().size(), QSize(4, 2));
    EXPECT_TRUE(files.getPhotoFile(1)->getPixmapSmall().isNull());
    EXPECT_TRUE(files.getPhotoFile(0)->getPixmapMini().isNull());
}

}  // namespace
