// The database service: the files and schemas it makes, upgrades of older tables, and which
// connections each thread's Initialize and UnInitialize open and close.
#include "tests/library/storage/storage_test_support.h"

#include <QDir>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

using namespace storagetest;

namespace {

const QStringList kPhotoBases = {
    "AlbumFileList", "AlbumInfo", "ImageInfo", "ImageThumbnail_Mini", "ImageThumbnail_Small",
    "ImageThumbnail_Medium", "ImageThumbnail_Large", "ImageFaceInfo", "PeopleFace", "PeopleGroup",
    "PeopleGroupPeopleList", "PeopleInfo", "AddrList", "TagList", "OnlineAlbumFileList", "OnlineAlbumInfo",
    "OnlineImageInfo", "OnlineImageThumbnail_Mini", "OnlineImageThumbnail_Small", "OnlineImageThumbnail_Medium",
    "OnlineImageThumbnail_Large"};
const QStringList kVideoBases = {"VideoInfo", "VideoPlayList", "VideoPlayListMappingInfo"};

// How many of the connections "<base><thread id>" are registered.
int OpenConnections(const QStringList& bases, quint32 threadId)
{
    return std::count_if(bases.begin(), bases.end(),
                         [&](const QString& base) { return HasConnection(base, threadId); });
}

// Runs `select` on the file through a connection of the test's own; column 0 of every row, in order.
QStringList Select(const QString& file, const QString& select)
{
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(select);
            while (query.next()) values.append(query.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema check"));
    return values;
}

QStringList Schema(const QString& file)
{
    return Select(file, QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY type, name"));
}

QString SchemaVersion(const QString& file)
{
    return Select(file, QStringLiteral("PRAGMA schema_version")).value(0);
}

class DatabaseServiceTest : public testsupport::TempHomeTest {
protected:
    DatabaseService& service = *getDatabaseService();
    QString photoFolder() { return service.getImageInfoDB()->getDataFolder(); }
    QString videoFolder() { return service.getVideoInfoDB()->getDataFolder(); }
    QStringList files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    void startAndStop()
    {
        OpenSide photo(true);
        OpenSide video(false);
    }
};

}  // namespace

TEST_F(DatabaseServiceTest, AFirstStartMakesExactlyTheDocumentedFilesTablesAndIndexes)
{
    startAndStop();
    const QMap<QString, QStringList> photoFiles = {
        {"ImageFaceInfo.db", {"table ImageFaceInfo"}},
        {"ImageInfo.db",
         {"index IDX_AddrList_addr", "index IDX_ImageInfo_fullPath", "index IDX_ImageInfo_mediaModifyDate",
          "index IDX_ImageInfo_name", "index IDX_TagList_tag", "index sqlite_autoindex_TagList_1", "table AddrList",
          "table ImageInfo", "table PeopleGroup", "table PeopleGroupPeopleList", "table TagList",
          "table sqlite_sequence"}},
        {"ImageThumbnail_Large.db", {"index IDX_ImageThumbnail_fullPath", "table ImageThumbnail"}},
        {"ImageThumbnail_Medium.db", {"index IDX_ImageThumbnail_fullPath", "table ImageThumbnail"}},
        {"ImageThumbnail_Mini.db", {"index IDX_ImageThumbnail_fullPath", "table ImageThumbnail"}},
        {"ImageThumbnail_Small.db", {"index IDX_ImageThumbnail_fullPath", "table ImageThumbnail"}},
        {"MediaInfo.db", {"table PeopleFace", "table PeopleInfo"}},
        {"OnlineAlbumInfo.db", {"table OnlineAlbumFileList", "table OnlineAlbumInfo"}},
        {"OnlineImageThumbnail_Large.db", {"index IDX_OnlineImageThumbnail_fullPath", "table OnlineImageThumbnail"}},
        {"OnlineImageThumbnail_Medium.db", {"index IDX_OnlineImageThumbnail_fullPath", "table OnlineImageThumbnail"}},
        {"OnlineImageThumbnail_Mini.db", {"index IDX_OnlineImageThumbnail_fullPath", "table OnlineImageThumbnail"}},
        {"OnlineImageThumbnail_Small.db", {"index IDX_OnlineImageThumbnail_fullPath", "table OnlineImageThumbnail"}},
        {"OnlineMediaInfo.db",
         {"index IDX_OnlineImageInfo_fullPath", "index IDX_OnlineImageInfo_mediaModifyDate",
          "index IDX_OnlineImageInfo_name", "table OnlineImageInfo"}},
        {"PhotoAlbumInfo.db", {"table AlbumFileList", "table AlbumInfo"}},
    };
    EXPECT_EQ(files(photoFolder()), photoFiles.keys());
    for (auto file = photoFiles.begin(); file != photoFiles.end(); ++file) {
        EXPECT_EQ(Schema(photoFolder() + "/" + file.key()), file.value()) << file.key().toStdString();
    }
    EXPECT_EQ(files(videoFolder()), QStringList{"VideoInfo.db"});
    EXPECT_EQ(Schema(videoFolder() + "/VideoInfo.db"),
              (QStringList{"table VideoInfo", "table VideoPlayList", "table VideoPlayListMapping"}));
}

TEST_F(DatabaseServiceTest, ASecondStartChangesNothing)
{
    startAndStop();
    QStringList paths;
    for (const QString& file : files(photoFolder())) paths.append(photoFolder() + "/" + file);
    paths.append(videoFolder() + "/VideoInfo.db");
    QStringList before;
    for (const QString& path : paths) before.append(SchemaVersion(path));

    startAndStop();
    QStringList after;
    for (const QString& path : paths) after.append(SchemaVersion(path));
    EXPECT_EQ(after, before);
    EXPECT_EQ(files(photoFolder()).size(), 14);
}

TEST_F(DatabaseServiceTest, OlderTablesGainTheirLaterColumnsInOrder)
{
    const struct {
        const char* file;
        const char* olderTable;
        std::function<SQLiteDatabase*()> table;
        std::function<bool()> upgrade;
        QStringList columns;
    } cases[] = {
        {"ImageInfo.db",
         "CREATE TABLE [ImageInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[fullPath] TEXT NULL,"
         "[fileSize] BIGINT NULL,[mediaModifyDate] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[mediaRating] INTEGER NULL,"
         "[mediaTag] TEXT NULL,[mediaComment] TEXT NULL,[exifDate] INTEGER NULL,[orientation] INTEGER NULL,"
         "[latitude] REAL NULL,[longitude] REAL NULL,[altitude] REAL NULL,[address] TEXT NULL,"
         "[faceDetected] INTEGER NULL,[fIsDeleted] INTEGER NULL,[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL,"
         "[fIsPhotoRoll] INTEGER NULL)",
         [&] { return service.getImageInfoDB(); }, [&] { return service.getImageInfoDB()->upgradeDatabase(); },
         {"id", "name", "fullPath", "fileSize", "mediaModifyDate", "mediaRating", "mediaTag", "mediaComment",
          "exifDate", "orientation", "latitude", "longitude", "altitude", "address", "faceDetected", "fIsDeleted",
          "fIsEdited", "originalPath", "fIsPhotoRoll", "fIsLocalLost", "fRotateAngle"}},
        {"ImageInfo.db",
         "Create  TABLE [AddrList]([id] integer PRIMARY KEY AUTOINCREMENT NOT NULL,[addr] varchar(260) NOT NULL,"
         "[count] INTEGER NULL)",
         [&] { return service.getAddrListDB(); }, [&] { return service.getAddrListDB()->upgradeDatabase(); },
         {"id", "addr", "count", "latitude", "longitude", "altitude"}},
        {"OnlineMediaInfo.db",
         "CREATE TABLE [OnlineImageInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[fullPath] TEXT NULL,"
         "[fileSize] BIGINT NULL,[mediaModifyDate] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,"
         "[mediaRating] INTEGER NULL,[mediaTag] TEXT NULL,[mediaComment] TEXT NULL,[exifDate] INTEGER NULL,"
         "[orientation] INTEGER NULL,[latitude] TEXT NULL,[longitude] TEXT NULL,[altitude] TEXT NULL,"
         "[address] TEXT NULL,[category] TEXT NULL,[imageId] TEXT NULL,[syncUrl] TEXT NULL,"
         "[faceDetected] INTEGER NULL,[fIsDeleted] INTEGER NULL,[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL)",
         [&] { return service.getOnlineImageInfoDB(); },
         [&] { return service.getOnlineImageInfoDB()->upgradeDatabase(); },
         {"id", "name", "fullPath", "fileSize", "mediaModifyDate", "mediaRating", "mediaTag", "mediaComment",
          "exifDate", "orientation", "latitude", "longitude", "altitude", "address", "category", "imageId",
          "syncUrl", "faceDetected", "fIsDeleted", "fIsEdited", "originalPath", "fIsLocalLost", "fRotateAngle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns.last().toStdString());
        testsupport::TempHome caseHome;
        ASSERT_TRUE(QDir().mkpath(photoFolder()));
        const QString path = photoFolder() + "/" + c.file;
        Select(path, QString::fromLatin1(c.olderTable));
        OpenSide photo(true);
        SQLiteDatabase& table = *c.table();
        const int olderCount = table.getTableColumns().size();
        ASSERT_LT(olderCount, c.columns.size());  // the start did not touch the older table
        ASSERT_TRUE(Exec(table, QStringLiteral("INSERT INTO %1(id) VALUES(7)").arg(table.getTableName())) ||
                    Exec(table, QStringLiteral("INSERT INTO %1(id, addr) VALUES(7, 'a')").arg(table.getTableName())));

        EXPECT_TRUE(c.upgrade());
        EXPECT_EQ(table.getTableColumns(), c.columns);
        const QVector<QVariantList> older = Rows(table, QStringLiteral("SELECT * FROM %1").arg(table.getTableName()));
        ASSERT_EQ(older.size(), 1);
        for (int column = olderCount; column < c.columns.size(); ++column) EXPECT_TRUE(older[0][column].isNull());

        const QString version = SchemaVersion(path);
        EXPECT_TRUE(c.upgrade());  // a current table: nothing to run
        EXPECT_EQ(SchemaVersion(path), version);
    }
    OpenSide photo(true);
    ASSERT_TRUE(Exec(*service.getAddrListDB(), QStringLiteral("DROP TABLE AddrList")));
    EXPECT_TRUE(service.getAddrListDB()->getTableColumns().isEmpty());
    EXPECT_TRUE(service.getAddrListDB()->upgradeDatabase());  // every ALTER fails, still true
}

TEST_F(DatabaseServiceTest, NestedInitializeCallsOfOneThreadPairUpSideBySide)
{
    const quint32 self = ThisThreadId();
    service.Initialize(true);
    service.Initialize(true);
    service.Initialize(false);
    EXPECT_EQ(OpenConnections(kPhotoBases, self), kPhotoBases.size());
    EXPECT_EQ(OpenConnections(kVideoBases, self), kVideoBases.size());

    service.UnInitialize();  // the video side, opened last
    EXPECT_EQ(OpenConnections(kVideoBases, self), 0);
    EXPECT_EQ(OpenConnections(kPhotoBases, self), kPhotoBases.size());
    service.UnInitialize();
    EXPECT_EQ(OpenConnections(kPhotoBases, self), kPhotoBases.size());
    service.UnInitialize();
    EXPECT_EQ(OpenConnections(kPhotoBases, self), 0);
    service.UnInitialize();  // one too many changes nothing
}

TEST_F(DatabaseServiceTest, UnInitializeClosesTheSideOfItsOwnThread)
{
    const quint32 photoThread = ThisThreadId();
    std::latch videoOpened(1), photoClosed(1);
    service.Initialize(true);
    std::thread videoThread([&] {
        const quint32 self = ThisThreadId();
        service.Initialize(false);
        videoOpened.count_down();
        photoClosed.wait();
        EXPECT_EQ(OpenConnections(kVideoBases, self), kVideoBases.size());
        DBVideoInfo video;
        EXPECT_TRUE(service.getVideoInfoDB()->insertRecord(&video));
        service.UnInitialize();
        EXPECT_EQ(OpenConnections(kVideoBases, self), 0);
    });
    videoOpened.wait();  // the most recent Initialize of any thread is now a video one
    service.UnInitialize();
    EXPECT_EQ(OpenConnections(kPhotoBases, photoThread), 0);
    photoClosed.count_down();
    videoThread.join();
}
