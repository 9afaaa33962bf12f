// The database service: the files and schemas it makes, upgrades of older tables, and which
// connections each thread's Initialize and UnInitialize open and close.
#include "tests/library/storage/storage_test_support.h"
#include "tests/support/file_access.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

using namespace storagetest;

namespace {

// One connection per file and thread, named after the file's first table.
const QStringList kPhotoBases = {
    "AlbumInfo", "ImageInfo", "ImageThumbnail_Mini", "ImageThumbnail_Small", "ImageThumbnail_Medium",
    "ImageThumbnail_Large", "ImageFaceInfo", "PeopleInfo", "OnlineAlbumInfo", "OnlineImageInfo",
    "OnlineImageThumbnail_Mini", "OnlineImageThumbnail_Small", "OnlineImageThumbnail_Medium",
    "OnlineImageThumbnail_Large"};
// One name stands for the three tables of the video file, because the tables of a file share one
// connection. With the 14 photo names this makes 15 connections for a thread that has both sides
// open.
const QStringList kVideoBases = {"VideoInfo"};

// How many of the connections "<base><thread id>" are registered.
int OpenConnections(const QStringList& bases, quint32 threadId)
{
    // A result equal to bases.size() means the whole side is open for that thread, and 0 means it
    // is fully closed. A number in between shows a side only partly opened or closed.
    return std::count_if(bases.begin(), bases.end(),
                         [&](const QString& base) { return HasConnection(base, threadId); });
}

// Runs `select` on the file through a connection of the test's own; column 0 of every row, in order.
QStringList Select(const QString& file, const QString& select)
{
    // The list is declared outside the inner block because it has to outlive the connection and
    // the query, which are both gone before the connection name is removed.
    QStringList values;
    {
        // The connection name is fixed, so two calls must not overlap, neither nested nor on two
        // threads. SQLite creates the file on opening if it is missing, but not its folder.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema check"));
        db.setDatabaseName(file);
        // A file that does not open yields an empty list, which then fails the caller's comparison
        // instead of stopping the run here.
        if (db.open()) {
            QSqlQuery query(db);
            // The result of exec is not looked at: a failed statement, or one without rows such as
            // CREATE TABLE, leaves the loop below nothing to read. That lets the upgrade test use
            // this function to create its older tables.
            query.exec(select);
            while (query.next()) values.append(query.value(0).toString());
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery to be using a connection when it is removed. The block
    // above has destroyed both by now, so the name is free for the next call.
    QSqlDatabase::removeDatabase(QStringLiteral("schema check"));
    return values;
}

// Every object of the file as "type name: stored CREATE text", by type and name.
QStringList Schema(const QString& file)
{
    // SQLite stores NULL as the text of an index it makes by itself, and joining NULL with ||
    // would make the whole line NULL. With ifnull the index behind the UNIQUE column of TagList
    // reads "index sqlite_autoindex_TagList_1: ". Sorting by type puts indexes before tables, and
    // names compare bytewise, so sqlite_sequence follows TagList. The expected lists below have to
    // keep this order.
    return Select(file, QStringLiteral("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master "
                                       "ORDER BY type, name"));
}

// Builds one expected line in the form Schema returns. Both arguments go into a single arg call,
// so a percent sign in the inserted text would not be taken for another placeholder.
QString Table(const char* name, const char* create)
{
    return QStringLiteral("table %1: %2").arg(QLatin1String(name), QLatin1String(create));
}

// The index IDX_<table>_<column>, as SQLite keeps its CREATE text (without the semicolon).
QString Index(const char* table, const char* column)
{
    // Each placeholder occurs more than once and arg fills every occurrence. Index("TagList",
    // "tag") gives "index IDX_TagList_tag: CREATE INDEX [IDX_TagList_tag] ON [TagList] ([tag]
    // ASC)".
    return QStringLiteral("index IDX_%1_%2: CREATE INDEX [IDX_%1_%2] ON [%1] ([%2] ASC)")
        .arg(QLatin1String(table), QLatin1String(column));
}

// The four thumbnail sizes use the same table name and columns, each in its own file, so only the
// file name tells the sizes apart.
const char* const kThumbnail =
    "CREATE TABLE [ImageThumbnail] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,[mediaModifyDate] TEXT "
    "NULL,[thumbnail] BLOB NULL,[recordTimestamp] TEXT NULL)";
// Differs from kThumbnail in the table name alone, but the name is part of the stored text and the
// comparison is exact.
const char* const kOnlineThumbnail =
    "CREATE TABLE [OnlineImageThumbnail] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,[mediaModifyDate] "
    "TEXT NULL,[thumbnail] BLOB NULL,[recordTimestamp] TEXT NULL)";

// What a first start leaves in each photo-side file. SQLite keeps a CREATE text as it was given,
// but with its first two words in capitals and single-spaced.
const QMap<QString, QStringList> kPhotoFiles = {
    {"ImageFaceInfo.db",
     {Table("ImageFaceInfo",
            "CREATE TABLE [ImageFaceInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,[fileID] INTEGER "
            "NULL,[peopleGUID] TEXT NULL,[left] INTEGER NULL,[top] INTEGER NULL,[right] INTEGER NULL,[bottom] INTEGER "
            "NULL,[nameType] INTEGER NULL,[name] TEXT NULL,[excludingName] TEXT NULL,[QNTFaceFeature] BLOB "
            "NULL,[FaceThumbnail] BLOB NULL)")}},
    {"ImageInfo.db",
     {Index("AddrList", "addr"), Index("ImageInfo", "fullPath"), Index("ImageInfo", "mediaModifyDate"),
      Index("ImageInfo", "name"), Index("TagList", "tag"), "index sqlite_autoindex_TagList_1: ",
      Table("AddrList",
            "CREATE TABLE [AddrList]([id] integer PRIMARY KEY AUTOINCREMENT NOT NULL,[addr] varchar(260) NOT "
            "NULL,[count] INTEGER NULL,[latitude] REAL NULL,[longitude] REAL NULL,[altitude] REAL NULL)"),
      Table("ImageInfo",
            "CREATE TABLE [ImageInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[fullPath] TEXT "
            "NULL,[fileSize] BIGINT NULL,[mediaModifyDate] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[mediaRating] "
            "INTEGER NULL,[mediaTag] TEXT NULL,[mediaComment] TEXT NULL,[exifDate] INTEGER NULL,[orientation] INTEGER "
            "NULL,[latitude] REAL NULL,[longitude] REAL NULL,[altitude] REAL NULL,[address] TEXT NULL,[faceDetected] "
            "INTEGER NULL,[fIsDeleted] INTEGER NULL,[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL,[fIsPhotoRoll] "
            "INTEGER NULL,[fIsLocalLost] INTEGER NULL,[fRotateAngle] INTEGER NULL)"),
      Table("PeopleGroup",
            "CREATE TABLE [PeopleGroup] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT "
            "NULL,[createTime] TEXT NULL,[thumbnail] BLOB NULL,[peopleGroupGUID] TEXT NULL)"),
      Table("PeopleGroupPeopleList",
            "CREATE TABLE [PeopleGroupPeopleList] ([id] INTEGER PRIMARY KEY NOT NULL,[peopleGroupGUID] TEXT "
            "NULL,[peopleGUID] TEXT NULL)"),
      Table("TagList",
            "CREATE TABLE [TagList]([id] integer PRIMARY KEY AUTOINCREMENT UNIQUE NOT NULL,[tag] varchar(260) NOT "
            "NULL,[count] INTEGER NULL)"),
      Table("sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)")}},
    {"ImageThumbnail_Large.db", {Index("ImageThumbnail", "fullPath"), Table("ImageThumbnail", kThumbnail)}},
    {"ImageThumbnail_Medium.db", {Index("ImageThumbnail", "fullPath"), Table("ImageThumbnail", kThumbnail)}},
    {"ImageThumbnail_Mini.db", {Index("ImageThumbnail", "fullPath"), Table("ImageThumbnail", kThumbnail)}},
    {"ImageThumbnail_Small.db", {Index("ImageThumbnail", "fullPath"), Table("ImageThumbnail", kThumbnail)}},
    {"MediaInfo.db",
     {Table("PeopleFace",
            "CREATE TABLE [PeopleFace] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,[fileID] INTEGER "
            "NULL,[peopleGUID] TEXT NULL,[left] INTEGER NULL,[top] INTEGER NULL,[right] INTEGER NULL,[bottom] INTEGER "
            "NULL,[name] TEXT NULL,[FaceThumbnail] BLOB NULL)"),
      Table("PeopleInfo",
            "CREATE TABLE [PeopleInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[email] TEXT NULL,[face] "
            "BLOB NULL,[description] TEXT NULL,[peopleGUID] TEXT NULL)")}},
    {"OnlineAlbumInfo.db",
     {Table("OnlineAlbumFileList",
            "CREATE TABLE [OnlineAlbumFileList] ([id] INTEGER PRIMARY KEY NOT NULL,[albumGUID] TEXT NULL,[fullPath] "
            "TEXT NULL,[fileID] TEXT NULL)"),
      Table("OnlineAlbumInfo",
            "CREATE TABLE [OnlineAlbumInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT "
            "NULL,[createTime] TEXT NULL,[thumbnail] BLOB NULL,[albumGUID] TEXT NULL,[modifyTime] TEXT "
            "NULL,[fIsDeleted] INTEGER NULL,[albumRating] INTEGER NULL,[albumId] TEXT NULL,[category] TEXT NULL)")}},
    {"OnlineImageThumbnail_Large.db",
     {Index("OnlineImageThumbnail", "fullPath"), Table("OnlineImageThumbnail", kOnlineThumbnail)}},
    {"OnlineImageThumbnail_Medium.db",
     {Index("OnlineImageThumbnail", "fullPath"), Table("OnlineImageThumbnail", kOnlineThumbnail)}},
    {"OnlineImageThumbnail_Mini.db",
     {Index("OnlineImageThumbnail", "fullPath"), Table("OnlineImageThumbnail", kOnlineThumbnail)}},
    {"OnlineImageThumbnail_Small.db",
     {Index("OnlineImageThumbnail", "fullPath"), Table("OnlineImageThumbnail", kOnlineThumbnail)}},
    {"OnlineMediaInfo.db",
     {Index("OnlineImageInfo", "fullPath"), Index("OnlineImageInfo", "mediaModifyDate"),
      Index("OnlineImageInfo", "name"),
      Table("OnlineImageInfo",
            "CREATE TABLE [OnlineImageInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[fullPath] TEXT "
            "NULL,[fileSize] BIGINT NULL,[mediaModifyDate] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[mediaRating] "
            "INTEGER NULL,[mediaTag] TEXT NULL,[mediaComment] TEXT NULL,[exifDate] INTEGER NULL,[orientation] INTEGER "
            "NULL,[latitude] TEXT NULL,[longitude] TEXT NULL,[altitude] TEXT NULL,[address] TEXT NULL,[category] TEXT "
            "NULL,[imageId] TEXT NULL,[syncUrl] TEXT NULL,[faceDetected] INTEGER NULL,[fIsDeleted] INTEGER "
            "NULL,[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL,[fIsLocalLost] INTEGER NULL,[fRotateAngle] "
            "INTEGER NULL)")}},
    {"PhotoAlbumInfo.db",
     {Table("AlbumFileList",
            "CREATE TABLE [AlbumFileList] ([id] INTEGER PRIMARY KEY NOT NULL,[albumGUID] TEXT NULL,[fullPath] TEXT "
            "NULL,[fileID] TEXT NULL)"),
      Table("AlbumInfo",
            "CREATE TABLE [AlbumInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT "
            "NULL,[createTime] TEXT NULL,[thumbnail] BLOB NULL,[albumGUID] TEXT NULL,[modifyTime] TEXT "
            "NULL,[fIsDeleted] INTEGER NULL,[albumRating] INTEGER NULL,[category] TEXT NULL,[ssDuration] INTEGER "
            "NULL,[ssColor] INTEGER NULL,[ssTransition] INTEGER NULL,[ssFIsMusicOn] INTEGER NULL,[ssMusicCount] "
            "INTEGER NULL,[ssMusicFullPathList] TEXT NULL,[ssFIsRepeated] INTEGER NULL,[ssFIsShuffled] INTEGER "
            "NULL)")}},
};

// The video file has no index, so the list holds tables only. A name that is the beginning of
// another sorts first, which puts VideoPlayList before VideoPlayListMapping.
const QStringList kVideoFile = {
    Table("VideoInfo",
          "CREATE TABLE [VideoInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT "
          "NULL,[fullPath] TEXT NULL,[fileSize] BIGINT NULL,[format] TEXT NULL,[createDate] TEXT NULL,[accessDate] "
          "TEXT NULL,[modifyDate] TEXT NULL,[rating] INTEGER NULL,[resolutionX] INTEGER NULL,[resolutionY] INTEGER "
          "NULL,[duration] INTEGER NULL,[aspectRatioX] INTEGER NULL,[aspectRatioY] INTEGER NULL,[artist] TEXT "
          "NULL,[genre] TEXT NULL,[thumbnail] BLOB NULL,[year] INTEGER NULL,[lastPlayed] TEXT NULL,[mostPlayed] "
          "INTEGER NULL,[fIsDeleted] INTEGER NULL,[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL,[fIsCaptured] "
          "INTEGER NULL,[markIn] INTEGER NULL,[markOut] INTEGER NULL)"),
    Table("VideoPlayList",
          "CREATE TABLE [VideoPlayList] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT "
          "NULL,[createTime] TEXT NULL,[thumbnail] BLOB NULL,[albumGUID] TEXT NULL,[modifyTime] TEXT "
          "NULL,[fIsDeleted] INTEGER NULL,[rating] INTEGER NULL)"),
    Table("VideoPlayListMapping",
          "CREATE TABLE [VideoPlayListMapping] ([id] INTEGER PRIMARY KEY NOT NULL,[albumGUID] TEXT NULL,[fullPath] "
          "TEXT NULL,[fileID] TEXT NULL)"),
};

// SQLite raises schema_version with every change to the schema and leaves it alone when rows are
// written. Two equal readings therefore show that no CREATE, ALTER or DROP took effect in between.
// If nothing can be read, value(0) gives an empty string.
QString SchemaVersion(const QString& file)
{
    return Select(file, QStringLiteral("PRAGMA schema_version")).value(0);
}

// Common ground of the tests below. The folders are functions rather than stored strings because
// the upgrade test sets up another temporary home for each of its cases and has to ask for the
// folder again each time.
class DatabaseServiceTest : public testsupport::TempHomeTest {
protected:
    // Set while the fixture is being constructed, after its base class and before SetUp runs.
    DatabaseService& service = *getDatabaseService();
    QString photoFolder() { return service.getImageInfoDB()->getDataFolder(); }
    QString videoFolder() { return service.getVideoInfoDB()->getDataFolder(); }
    // Sorted by name so that the list can be compared directly with the ascending keys of
    // kPhotoFiles. A journal or other stray file left in the folder would show up here too.
    QStringList files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // Both sides are open together until the closing brace. The objects then go in reverse order,
    // video before photo, so the calls stay properly nested.
    void startAndStop()
    {
        OpenSide photo(true);
        OpenSide video(false);
    }
};

}  // namespace

// Compares whole lists for equality, so an extra file, table or index fails just as a missing one
// does, and so does a changed column type or a changed order of columns.
TEST_F(DatabaseServiceTest, AFirstStartMakesExactlyTheDocumentedFilesTablesAndIndexes)
{
    startAndStop();
    EXPECT_EQ(files(photoFolder()), kPhotoFiles.keys());
    for (auto file = kPhotoFiles.begin(); file != kPhotoFiles.end(); ++file) {
        // The file name is added to the message because the schema lines themselves do not say
        // which of the thumbnail files they came from.
        EXPECT_EQ(Schema(photoFolder() + "/" + file.key()), file.value()) << file.key().toStdString();
    }
    EXPECT_EQ(files(videoFolder()), QStringList{"VideoInfo.db"});
    EXPECT_EQ(Schema(videoFolder() + "/VideoInfo.db"), kVideoFile);
}

// Starting on existing files must not create, alter or drop anything. The versions are read while
// the service is stopped, once after each start, and over the same list of paths.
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
    // The version check covers only the files listed after the first start. Counting again also
    // catches a file that the second start might add.
    EXPECT_EQ(files(photoFolder()).size(), 14);
}

// Each case creates a table in its older form by hand, starts the service on it and runs the
// upgrade twice. The first run has to append the later columns and keep the row already there, the
// second has to leave the schema alone.
TEST_F(DatabaseServiceTest, OlderTablesGainTheirLaterColumnsInOrder)
{
    // The older and current column counts of the three cases are 19 and 21 for ImageInfo, 3 and 6
    // for AddrList, and 21 and 23 for OnlineImageInfo.
    const struct {
        const char* file;
        const char* olderTable;
        // A function rather than a pointer, so the table is looked up inside the loop, once the
        // service has been started in the home of that case.
        std::function<SQLiteDatabase*()> table;
        std::function<bool()> upgrade;
        // The complete list after the upgrade, not just the additions. ALTER TABLE appends a
        // column at the end, so the order here also fixes the order in which the additions are
        // made, and code that reads rows by position depends on it.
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
        // Two cases use ImageInfo.db, so each gets a home of its own. It is declared before the
        // photo side, hence destroyed after it, when the connections to its files have been
        // closed.
        testsupport::TempHome caseHome;
        // The service has not been started in this home yet, so the folder is made here for SQLite
        // to put the file into.
        ASSERT_TRUE(QDir().mkpath(photoFolder()));
        const QString path = photoFolder() + "/" + c.file;
        // Must come before the start: the service would otherwise create the table in its current
        // form and there would be nothing to upgrade.
        Select(path, QString::fromLatin1(c.olderTable));
        OpenSide photo(true);
        SQLiteDatabase& table = *c.table();
        const int olderCount = table.getTableColumns().size();
        // An assertion that ends the test, because with a table that is already complete the
        // checks further down would pass without any upgrade.
        ASSERT_LT(olderCount, c.columns.size());  // the start did not touch the older table
        // The addr column of AddrList is NOT NULL and has no default, so the first insert fails
        // there and the second one supplies the row. For the other two tables the first succeeds
        // and the second is not run. Either way the table holds exactly one row.
        ASSERT_TRUE(Exec(table, QStringLiteral("INSERT INTO %1(id) VALUES(7)").arg(table.getTableName())) ||
                    Exec(table, QStringLiteral("INSERT INTO %1(id, addr) VALUES(7, 'a')").arg(table.getTableName())));

        EXPECT_TRUE(c.upgrade());
        EXPECT_EQ(table.getTableColumns(), c.columns);
        const QVector<QVariantList> older = Rows(table, QStringLiteral("SELECT * FROM %1").arg(table.getTableName()));
        ASSERT_EQ(older.size(), 1);
        // Columns added to an existing row have no value yet. For AddrList this looks at positions
        // 3, 4 and 5, the latitude, longitude and altitude.
        for (int column = olderCount; column < c.columns.size(); ++column) EXPECT_TRUE(older[0][column].isNull());

        const QString version = SchemaVersion(path);
        EXPECT_TRUE(c.upgrade());  // a current table: nothing to run
        // An ALTER that took effect would have raised the version, so equality shows more than the
        // returned true does.
        EXPECT_EQ(SchemaVersion(path), version);
    }
    OpenSide photo(true);
    ASSERT_TRUE(Exec(*service.getAddrListDB(), QStringLiteral("DROP TABLE AddrList")));
    // A missing table is reported as having no columns, not as an error.
    EXPECT_TRUE(service.getAddrListDB()->getTableColumns().isEmpty());
    EXPECT_TRUE(service.getAddrListDB()->upgradeDatabase());  // every ALTER fails, still true
}

// UnInitialize takes no argument, so the service has to know which side the thread opened last.
// The calls photo, photo, video are undone as video, photo, photo, and a side closes only with the
// last of its own calls.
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
    // One of the two photo calls is still outstanding, so all 14 connections must remain open.
    EXPECT_EQ(OpenConnections(kPhotoBases, self), kPhotoBases.size());
    service.UnInitialize();
    EXPECT_EQ(OpenConnections(kPhotoBases, self), 0);
    service.UnInitialize();  // one too many changes nothing
}

// Two connections of one thread to one file would wait on each other's write lock: the tables of a
// file share the thread's connection, and so its transaction.
TEST_F(DatabaseServiceTest, TheTablesOfOneFileShareTheThreadsOneConnection)
{
    OpenSide photo(true);
    OpenSide video(false);
    // These are 24 tables in 15 files. The file of a table does not follow from its name:
    // PeopleGroup is in ImageInfo.db, while PeopleInfo and PeopleFace are in MediaInfo.db.
    const std::vector<SQLiteDatabase*> tables = {
        service.getAlbumFileListDB(), service.getAlbumInfoDB(), service.getImageInfoDB(),
        service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(), service.getImageThumbnailMediumDB(),
        service.getImageThumbnailLargeDB(), service.getImageFaceInfoDB(), service.getAddrListDB(),
        service.getTagListDB(), service.getVideoInfoDB(), service.getVideoPlayListDB(),
        service.getVideoPlayListMappingDB(), service.getPeopleFaceDB(), service.getPeopleGroupDB(),
        service.getPeopleGroupPeopleListDB(), service.getPeopleInfoDB(), service.getOnlineAlbumFileListDB(),
        service.getOnlineAlbumInfoDB(), service.getOnlineImageInfoDB(), service.getOnlineImageThumbnailMiniDB(),
        service.getOnlineImageThumbnailSmallDB(), service.getOnlineImageThumbnailMediumDB(),
        service.getOnlineImageThumbnailLargeDB()};
    // Maps each file path to the connection of the first table met in that file. The later tables
    // of the file are measured against it.
    QMap<QString, QString> connectionOfFile;
    QSet<QString> connections;
    for (SQLiteDatabase* table : tables) {
        const QString connection = table->getDatabase().connectionName();
        // A QSqlDatabase that is not valid has an empty connection name. Without this check,
        // several such tables would appear to share one connection.
        ASSERT_FALSE(connection.isEmpty()) << table->getTableName().toStdString();
        const QString file = table->getDatabasePath();
        if (!connectionOfFile.contains(file)) {
            // The first table of a file must bring a connection not seen before, otherwise two
            // files would be sharing one.
            EXPECT_FALSE(connections.contains(connection)) << connection.toStdString();
            connectionOfFile.insert(file, connection);
            connections.insert(connection);
        }
        EXPECT_EQ(connection, connectionOfFile.value(file)) << table->getTableName().toStdString();
    }
    // 14 photo connections and 1 video connection make 15, one for each file.
    EXPECT_EQ(connections.size(), kPhotoBases.size() + kVideoBases.size());

    // One transaction covers both album tables: the member row waits for no lock and goes with it.
    QSqlDatabase albums = service.getAlbumInfoDB()->getDatabase();
    // Started through the AlbumInfo table only. The insert into AlbumFileList below joins it
    // because both tables use this connection.
    ASSERT_TRUE(albums.transaction());
    DBAlbumInfo album;
    album.albumGUID = QStringLiteral("{a}");
    DBAlbumFileList member;
    member.albumGUID = album.albumGUID;
    EXPECT_TRUE(service.getAlbumInfoDB()->insertRecord(&album));
    EXPECT_TRUE(service.getAlbumFileListDB()->insertRecord(&member));
    // Has to come before the counting below: the rollback removes both rows and also releases the
    // write lock.
    ASSERT_TRUE(albums.rollback());
    // Counts through a separate connection, which sees committed data only. With "union all" both
    // zeros stay as rows, where a plain union would merge them into one.
    EXPECT_TRUE(Select(service.getAlbumInfoDB()->getDatabasePath(),
                       QStringLiteral("select count(*) from AlbumInfo union all select count(*) from AlbumFileList")) ==
                QStringList({"0", "0"}));
}

// Two threads each hold one side, and the photo thread closes while the video side is the newer
// one. If the service kept one record of the last side for all threads, this call would close the
// wrong side.
TEST_F(DatabaseServiceTest, UnInitializeClosesTheSideOfItsOwnThread)
{
    const quint32 photoThread = ThisThreadId();
    // The latches fix the order: the video thread opens, the photo thread closes, and only then
    // does the video thread check its own connections.
    std::latch videoOpened(1), photoClosed(1);
    service.Initialize(true);
    std::thread videoThread([&] {
        const quint32 self = ThisThreadId();
        service.Initialize(false);
        videoOpened.count_down();
        photoClosed.wait();
        // The checks in this thread are EXPECT, not ASSERT, because an ASSERT would leave the
        // lambda and skip the UnInitialize below.
        EXPECT_EQ(OpenConnections(kVideoBases, self), kVideoBases.size());
        DBVideoInfo video;
        // A registered connection name alone does not prove that the connection works, so a record
        // is written through it as well.
        EXPECT_TRUE(service.getVideoInfoDB()->insertRecord(&video));
        service.UnInitialize();
        EXPECT_EQ(OpenConnections(kVideoBases, self), 0);
    });
    videoOpened.wait();  // the most recent Initialize of any thread is now a video one
    service.UnInitialize();
    EXPECT_EQ(OpenConnections(kPhotoBases, photoThread), 0);
    photoClosed.count_down();
    // A std::thread destroyed while still joinable ends the program. The checks on the way here do
    // not return early, so both the count_down and the join are reached.
    videoThread.join();
}

// The service must report damaged files, keep working with the others, and neither repair nor
// replace what it cannot read.
TEST_F(DatabaseServiceTest, DamagedFilesAreNamedWithAWarningAndLeftAsTheyWere)
{
    startAndStop();
    QByteArray noise(3000, '\0');
    quint32 state = 7;
    // A fixed starting value gives the same bytes on every run. The arithmetic wraps at 32 bits
    // and the top byte is kept: from 7 the first state is 3429651764, whose top byte is 204.
    for (char& byte : noise) byte = char((state = state * 1103515245u + 12345u) >> 24);
    // The three contents are one repeated letter, mixed bytes and zeros. None of them begins with
    // the header text of an SQLite file.
    const QMap<QString, QByteArray> damaged = {{photoFolder() + "/ImageInfo.db", QByteArray(8192, 'x')},
                                               {photoFolder() + "/ImageThumbnail_Small.db", noise},
                                               {videoFolder() + "/VideoInfo.db", QByteArray(4096, '\0')}};
    for (auto it = damaged.begin(); it != damaged.end(); ++it) ASSERT_TRUE(testsupport::WriteFile(it.key(), it.value()));

    // Created before Initialize is called, so that the warnings given during the start are
    // collected.
    DebugMessages messages;
    // Just the two photo files are named, although the video file is damaged too: a start reports
    // on the side it opens.
    EXPECT_EQ(service.Initialize(true),
              (QStringList{photoFolder() + "/ImageInfo.db", photoFolder() + "/ImageThumbnail_Small.db"}));
    EXPECT_TRUE(service.getAlbumInfoDB()->isTableCreated("AlbumInfo")) << "the sound files stay usable";
    // A start that reported damaged files still counts as an Initialize and is paired with its own
    // UnInitialize.
    service.UnInitialize();
    EXPECT_EQ(service.Initialize(false), QStringList{videoFolder() + "/VideoInfo.db"});
    service.UnInitialize();

    const QStringList warnings = messages.warnings();
    for (auto it = damaged.begin(); it != damaged.end(); ++it) {
        // Byte for byte the content written above, so the starts have not put a fresh database in
        // place of the damaged one.
        EXPECT_EQ(testsupport::ReadFile(it.key()), it.value()) << it.key().toStdString();
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const QString& w) { return w.contains(it.key()); }))
            << it.key().toStdString();
    }
}

// A folder without write permission must not count as damage. Queries work, inserts return false,
// and the folder ends up with the same files and bytes as before.
TEST_F(DatabaseServiceTest, ACatalogueInAReadOnlyFolderIsReadAndRefusesWrites)
{
    {
        // The side is closed at the end of this block, so the files are at rest before they are
        // copied into memory and the folder is locked.
        OpenSide photo(true);
        QString tag = QStringLiteral("kept");
        ASSERT_TRUE(service.getTagListDB()->insertRecord(tag));
    }
    const QString folder = photoFolder();
    QMap<QString, QByteArray> before;
    for (const QString& file : files(folder)) before.insert(file, testsupport::ReadFile(folder + "/" + file));
    // The execute bits are needed to reach the files inside the folder at all. Without the write
    // bit SQLite cannot create its journal next to the database, which is what stops the insert
    // even though the files keep their own permissions.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));

    RunOnThread([&] {
        // Permission bits do not hold back a superuser, so the refusal below means something only
        // if this succeeds. A failure leaves just the lambda, and the permissions are still
        // restored afterwards.
        ASSERT_TRUE(testsupport::DropFileAccessOverride());
        // An empty list: the files are sound, so none is named as damaged.
        EXPECT_EQ(service.Initialize(true), QStringList());
        EXPECT_EQ(service.getTagListDB()->queryRecord(), QStringList{"kept"});
        QString tag = QStringLiteral("refused");
        EXPECT_FALSE(service.getTagListDB()->insertRecord(tag));
        service.UnInitialize();
    });
    // Removing files needs write permission on their folder, so the owner gets it back before the
    // temporary home is cleaned up.
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFile::WriteOwner));
    QMap<QString, QByteArray> after;
    // The folder is listed again instead of reusing the earlier names, so that a leftover journal
    // makes the two maps differ.
    for (const QString& file : files(folder)) after.insert(file, testsupport::ReadFile(folder + "/" + file));
    EXPECT_TRUE(after == before) << "nothing was written or left beside the files";
}
