// The folder scanner over a Pictures, Videos and Music tree of JPEGs, MP4s and an MP3: new files get
// their rows and new videos are announced, a rescan of unchanged files touches nothing, changed
// files are brought up to date, and the walk keeps to the files directly in the folder.
#include "library/collections/albumory.h"
#include "library/collections/photo_online_files.h"
#include "library/collections/video_files.h"
#include "library/import/background_search.h"
#include "library/import/search_folder.h"
#include "shell/common/suite_folders.h"
#include "tests/library/import/import_threads_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace importthreads;

namespace {

// Counts the files handed to the handlers; can stop the walk at its first file.
class CountingSearch : public SearchFolder {
public:
    // Each name is noted before anything else happens, so files shows what the walk offered even
    // if the base handler then ignores it. With stopAtFirst the base handler is not called, and so
    // no row is written for that file.
    bool processFile(QString& folder, QFileInfo& file, bool online) override
    {
        files.append(file.fileName());
        if (stopAtFirst) {
            stop();
            return true;
        }
        return SearchFolder::processFile(folder, file, online);
    }
    QStringList files;
    bool stopAtFirst = false;
};

// Members are built in the order of declaration, so the filters and the database members stand
// before the constructor body runs. The body fills the folders first and initialises the
// collections after that.
class SearchFolderTest : public PluginTest {
protected:
    MediaTypesFolder types{QStringLiteral("*.jpg|*.png"), QStringLiteral("*.mp4"), QStringLiteral("*.mp3")};
    DatabaseService& service = *getDatabaseService();
    storagetest::OpenSide photoSide{true};
    storagetest::OpenSide videoSide{false};
    ImageThumbnailSmallDB& smallThumbnails = *service.getImageThumbnailSmallDB();
    VideoInfoDB& videos = *service.getVideoInfoDB();
    QDir pictures{GetMyPicturesFolder()};
    QDir videoFolder{GetMyVideosFolder()};

    SearchFolderTest()
    {
        // Only a.jpg and B.jpg are pictures directly in the folder. The one in sub, the hidden one
        // and the text file are there to be passed over and must not get rows.
        SavePhoto(pictures.filePath(QStringLiteral("a.jpg")), 320, 240);
        SavePhoto(pictures.filePath(QStringLiteral("B.jpg")), 320, 240);
        pictures.mkpath(QStringLiteral("sub"));
        SavePhoto(pictures.filePath(QStringLiteral("sub/c.jpg")), 320, 240);
        SavePhoto(pictures.filePath(QStringLiteral(".hidden.jpg")), 320, 240);
        testsupport::WriteFile(pictures.filePath(QStringLiteral("notes.txt")), "text");
        for (const char* name : {"one.mp4", "two.mp4"})
            QFile::copy(testsupport::FixturePath(QStringLiteral("short.mp4")), videoFolder.filePath(QString::fromLatin1(name)));
        QFile::copy(testsupport::FixturePath(QStringLiteral("mi_cbr.mp3")), QDir(GetMyMusicFolder()).filePath("song.mp3"));
        getAlbumory()->Initialize(false);
    }
    // A destructor's body runs before the members go, so the collections are shut down while the
    // database members still exist.
    ~SearchFolderTest() override { getAlbumory()->UnInitialize(); }

    void runBackgroundSearch()
    {
        BackgroundSearch search;
        search.Start();
        // A failed ASSERT leaves only this function; the test that called it goes on.
        ASSERT_TRUE(search.wait(kWorkerDeadlineMs));
    }

    // Whole rows are compared as text, ordered by id, so a rescan that changes a column or
    // replaces a row under a new id shows up.
    std::vector<std::vector<std::vector<std::string>>> rows()
    {
        return {storagetest::DescribeRows(Rows(smallThumbnails, QStringLiteral("select * from ImageThumbnail order by id"))),
                storagetest::DescribeRows(Rows(videos, QStringLiteral("select * from VideoInfo order by id")))};
    }

    QString where(const QDir& folder, const char* name)
    {
        return QStringLiteral("fullPath='%1'").arg(folder.filePath(QString::fromLatin1(name)));
    }
};

TEST_F(SearchFolderTest, NewFilesGetTheirRowsNewVideosAreAnnouncedAndARescanTouchesNothing)
{
    // The spy is set up before the search, as signals sent earlier would not be counted.
    QSignalSpy announced(getAlbumory()->getQVXVideoFiles(), &QVXVideoFiles::photoFileAdded);
    runBackgroundSearch();

    EXPECT_EQ(Count(smallThumbnails), 2);
    // The picture is 320 x 240; fitting it into 128 x 128 scales by 0.4 and gives 128 x 96.
    EXPECT_EQ(FromBmp(Column(smallThumbnails, "thumbnail", where(pictures, "B.jpg")).toByteArray()).size(), QSize(128, 96));
    EXPECT_EQ(Count(*service.getImageInfoDB()), 0);  // picture rows are the photo import's
    EXPECT_EQ(Count(videos), 2);
    EXPECT_EQ(Column(videos, "name", where(videoFolder, "one.mp4")).toString(), QStringLiteral("one.mp4"));
    // Nobody has rated the file, so this is the starting value of a new row; the next test shows
    // that an update keeps another one.
    EXPECT_EQ(Column(videos, "rating", where(videoFolder, "one.mp4")).toInt(), 3);
    EXPECT_EQ(Column(videos, "format", where(videoFolder, "one.mp4")).toString(), QStringLiteral("mp4"));
    EXPECT_EQ(Column(videos, "resolutionX", where(videoFolder, "two.mp4")).toInt(), 320);
    EXPECT_EQ(FromBmp(Column(videos, "thumbnail", where(videoFolder, "two.mp4")).toByteArray()).size(), QSize(128, 96));
    EXPECT_EQ(Count(videos, QStringLiteral("fullPath like '%song.mp3'")), 0);
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(getAlbumory()->getQVXVideoFiles()->photoFilesCount(), 2);
    // The journal counts one read for each of the two new videos. It must still say 2 after the
    // rescan, so unchanged files are not read again.
    EXPECT_EQ(journal.reads, 2);

    const auto before = rows();
    runBackgroundSearch();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(journal.reads, 2);
}

TEST_F(SearchFolderTest, ChangedFilesAreBroughtUpToDateAndKeepWhatTheUserSet)
{
    SearchFolder search;
    ASSERT_TRUE(search.start(pictures.path(), false));
    ASSERT_TRUE(search.start(videoFolder.path(), false));
    const QString a = pictures.filePath(QStringLiteral("a.jpg"));
    const QString one = videoFolder.filePath(QStringLiteral("one.mp4"));
    // There is no where clause, so both videos get the user's values, and only one.mp4 is then
    // made to look changed.
    storagetest::Exec(videos, QStringLiteral("update VideoInfo set rating=5, name='Mine'"));

    SavePhoto(a, 240, 320);
    // A file written again within the clock's resolution could keep its old time, so it is set a
    // minute ahead. The new portrait shape then shows in the thumbnail, 96 x 128 in place of 128 x
    // 96.
    SetModified(a, QDateTime::currentDateTime().addSecs(60));
    // Only the time of this file changes; its content stays the same.
    SetModified(one, QDateTime::currentDateTime().addSecs(60));
    ASSERT_TRUE(search.start(pictures.path(), false));
    ASSERT_TRUE(search.start(videoFolder.path(), false));

    EXPECT_EQ(Count(smallThumbnails), 2);
    EXPECT_EQ(FromBmp(Column(smallThumbnails, "thumbnail", where(pictures, "a.jpg")).toByteArray()).size(), QSize(96, 128));
    EXPECT_EQ(Count(videos), 2);
    EXPECT_EQ(Column(videos, "modifyDate", where(videoFolder, "one.mp4")).toString(),
              QFileInfo(one).lastModified().toString(Qt::ISODate));
    EXPECT_EQ(Column(videos, "rating", where(videoFolder, "one.mp4")).toInt(), 5);
    EXPECT_EQ(Column(videos, "name", where(videoFolder, "one.mp4")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(journal.reads, 3);  // two new videos, then the changed one
}

TEST_F(SearchFolderTest, TheWalkTakesTheFilesDirectlyInTheFolderInNameOrderAndStopsBeforeTheNextFile)
{
    types.write(QString(), QString(), QString());  // no filters: every file is listed, none is media
    CountingSearch everyFile;
    ASSERT_TRUE(everyFile.start(pictures.path(), false));
    // The order ignores case: comparing character codes would put B.jpg before a.jpg. The hidden
    // file and sub are absent even without a filter.
    EXPECT_EQ(everyFile.files, (QStringList{"a.jpg", "B.jpg", "notes.txt"}));
    EXPECT_EQ(Count(smallThumbnails), 0);

    types.write(QStringLiteral("*.jpg"), QString(), QString());
    CountingSearch stopped;
    stopped.stopAtFirst = true;
    // A walk that was stopped still reports success.
    EXPECT_TRUE(stopped.start(pictures.path(), false));
    EXPECT_EQ(stopped.files, QStringList{"a.jpg"});
    EXPECT_EQ(Count(smallThumbnails), 0);
}

TEST_F(SearchFolderTest, TheOnlineWalkWritesTheOnlinePictureTablesAndAnnouncesNewPictures)
{
    getAlbumory()->Initialize(true);
    QVXPhotoOnlineFiles& onlinePhotos = *getAlbumory()->getQVXPhotoOnlineFiles();
    QSignalSpy announced(&onlinePhotos, &QVXPhotoOnlineFiles::photoOnlineFileAdded);
    OnlineImageInfoDB& onlineInfos = *service.getOnlineImageInfoDB();
    SearchFolder search;
    ASSERT_TRUE(search.start(pictures.path(), true));
    EXPECT_EQ(Count(onlineInfos), 2);
    EXPECT_EQ(Count(*service.getOnlineImageThumbnailSmallDB()), 2);
    EXPECT_EQ(Count(smallThumbnails), 0);
    // Picture names are stored without the suffix, while the video rows keep theirs, as in
    // one.mp4.
    EXPECT_EQ(Column(onlineInfos, "name", where(pictures, "a.jpg")).toString(), QStringLiteral("a"));

    // Each new picture reaches the collection with the id of its row.
    ASSERT_EQ(announced.count(), 2);
    ASSERT_EQ(onlinePhotos.photoOnlineFilesCount(), 2);
    for (const char* name : {"a.jpg", "B.jpg"}) {
        QString path = pictures.filePath(QString::fromLatin1(name));
        const QVXPhotoOnlineFile* held = onlinePhotos.findPhotoOnlineFile(path);
        ASSERT_NE(held, nullptr) << name;
        EXPECT_EQ(held->dbOnlineImageInfo.id, Column(onlineInfos, "id", where(pictures, name)).toInt()) << name;
    }

    const QString a = pictures.filePath(QStringLiteral("a.jpg"));
    SavePhoto(a, 64, 48);
    SetModified(a, QDateTime::currentDateTime().addSecs(60));
    ASSERT_TRUE(search.start(pictures.path(), true));
    EXPECT_EQ(Count(onlineInfos), 2);
    // The row is brought up to date without a second one: the count stays at 2 while the size
    // follows the rewritten file.
    EXPECT_EQ(Column(onlineInfos, "fileSize", where(pictures, "a.jpg")).toLongLong(), QFileInfo(a).size());
    EXPECT_EQ(announced.count(), 2);  // a changed picture is no new one
}

}  // namespace
