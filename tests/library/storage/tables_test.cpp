// What the table operations do beyond a plain insert: defaults, keys, ids, partial updates.
#include "tests/library/storage/storage_test_support.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace storagetest;

namespace {

// An invalid QVariant counts as null, so Describe prints it as "NULL" whatever type of null the
// driver hands back.
const QVariant N;  // NULL
// Describe puts the type name before the value, so expected integers must have the 64-bit type the
// SQLite driver returns: a plain int would give "int: 1" and not match "qlonglong: 1".
QVariant I(qlonglong value) { return value; }
QVariant T(const char* text) { return QString::fromLatin1(text); }

// The rows of the table, all columns but the id, in id order.
QVector<QVariantList> StoredRows(SQLiteDatabase& table, const QString& where = {})
{
    // `where` is pasted in whole, so a caller must include the WHERE keyword itself.
    QVector<QVariantList> rows =
        Rows(table, QStringLiteral("SELECT * FROM %1 %2 ORDER BY id").arg(table.getTableName(), where));
    // Relies on id being the first column of each table, since SELECT * returns columns in their
    // declared order.
    for (QVariantList& row : rows) row.removeFirst();
    return rows;
}

// Values come in id order, so first() is the oldest row and last() the newest as long as ids grow
// with each insert. The tests lean on this to find the row they just wrote.
QVariantList Column(SQLiteDatabase& table, const char* column)
{
    QVariantList values;
    const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(column, table.getTableName());
    for (const QVariantList& row : Rows(table, select)) values.append(row.first());
    return values;
}

using TablesTest = StorageTest;

}  // namespace

TEST_F(TablesTest, DefaultRecordsStoreTheDefaultsOfARecordWithoutValues)
{
    // Each row lists the expected values in the table's column order, without the id. A column
    // added, removed or moved in a table needs the same change here.
    const struct {
        const char* name;
        SQLiteDatabase* table;
        std::function<bool()> insertDefault;
        QVariantList row;
    } cases[] = {
        {"photo: no position, flags 0, no time", service.getImageInfoDB(),
         [&] { DBImageInfo r; return service.getImageInfoDB()->insertRecord(&r); },
         {N, N, I(0), N, I(0), N, N, N, I(0), 10000.0, 10000.0, -10000000.0, N, I(0), I(0), I(0), N, I(0), I(0), I(0)}},
        {"online photo: position as text", service.getOnlineImageInfoDB(),
         [&] { DBOnlineImageInfo r; return service.getOnlineImageInfoDB()->insertRecord(&r); },
         {N, N, I(0), N, I(0), N, N, N, I(0), T("10000.0"), T("10000.0"), T("-10000000.0"), N, N, N, N, I(0), I(0),
          I(0), N, I(0), I(0)}},
        {"address: no position", service.getAddrListDB(),
         [&] {
             DBAddressInfo r;
             r.addr = QStringLiteral("");
             return service.getAddrListDB()->insertRecord(r);
         },
         {T(""), I(1), 10000.0, 10000.0, -10000000.0}},
        {"album: slide-show settings -1", service.getAlbumInfoDB(),
         [&] { DBAlbumInfo r; return service.getAlbumInfoDB()->insertRecord(&r); },
         {N, N, N, N, N, N, I(0), I(0), N, I(-1), I(-1), I(-1), I(0), I(0), N, I(0), I(0)}},
        {"video: whole file, marks -1", service.getVideoInfoDB(),
         [&] { DBVideoInfo r; return service.getVideoInfoDB()->insertRecord(&r); },
         {N, N, N, I(0), N, N, N, N, I(0), I(0), I(0), I(0), I(0), I(0), N, N, N, I(0), N, I(0), I(0), I(0), N, I(0),
          I(-1), I(-1)}},
        {"face: numbers 0, texts and bytes NULL", service.getImageFaceInfoDB(),
         [&] { DBImageFaceInfo r; return service.getImageFaceInfoDB()->insertRecord(&r); },
         {N, I(0), N, I(0), I(0), I(0), I(0), I(0), N, N, N, N}},
    };
    // Each case has a table of its own and the home is fresh, so exactly one row is expected after
    // its insert.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.insertDefault());
        const QVector<QVariantList> rows = StoredRows(*c.table);
        ASSERT_EQ(rows.size(), 1);
        // Type and value are compared together: the photo table's position must come back as the
        // number 10000, the online photo table's as the text "10000.0".
        EXPECT_EQ(DescribeAll(rows.first()), DescribeAll(c.row));
    }
}

TEST_F(TablesTest, TagsKeepDuplicatesSortByCharacterCodeAndNeverReuseIds)
{
    TagListDB& tags = *service.getTagListDB();
    for (QString tag : {QStringLiteral("apple"), QStringLiteral("Zoo"), QStringLiteral("apple")}) {
        ASSERT_TRUE(tags.insertRecord(tag));
    }
    // Upper case sorts before lower case: 'Z' has code 90 and 'a' has 97, so "Zoo" precedes
    // "apple" although it was inserted between the two.
    EXPECT_EQ(tags.queryRecord(), (QStringList{"Zoo", "apple", "apple"}));

    QString from = QStringLiteral("apple"), to = QStringLiteral("Zoo");
    EXPECT_TRUE(tags.updateRecord(from, to));
    // Renaming "apple" to the existing "Zoo" neither merges rows nor adds up counts: three rows
    // remain, each with count 1.
    EXPECT_EQ(DescribeAll(Column(tags, "count")), DescribeAll(QVariantList{I(1), I(1), I(1)}));
    EXPECT_EQ(tags.queryRecord(), (QStringList{"Zoo", "Zoo", "Zoo"}));

    EXPECT_TRUE(tags.deleteRecord(to));
    EXPECT_TRUE(tags.queryRecord().isEmpty());
    QString next = QStringLiteral("next"), missing;
    ASSERT_TRUE(tags.insertRecord(next));
    // Ids 1 to 3 were used and the table is empty again, yet the new row gets 4. A plain SQLite
    // rowid would start over at 1, so this holds only while the id column is AUTOINCREMENT.
    EXPECT_EQ(DescribeAll(Column(tags, "id")), DescribeAll(QVariantList{I(4)}));
    EXPECT_FALSE(tags.insertRecord(missing));  // a null tag is refused by the column
}

TEST_F(TablesTest, AnAddressUpdateMovesEveryRowOfTheOldTextAndKeepsCounts)
{
    AddrListDB& addresses = *service.getAddrListDB();
    DBAddressInfo paris;
    paris.addr = QStringLiteral("Paris");
    DBAddressInfo rome;
    rome.addr = QStringLiteral("Rome");
    ASSERT_TRUE(addresses.insertRecord(paris));
    ASSERT_TRUE(addresses.insertRecord(rome));
    ASSERT_TRUE(addresses.insertRecord(paris));
    // Gives the first row a count other than the default 1, so that an update resetting it would
    // show.
    ASSERT_TRUE(Exec(addresses, QStringLiteral("update AddrList set count=5 where id=1")));

    DBAddressInfo moved;
    moved.addr = QStringLiteral("Paris, France");
    moved.latitude = 48.85;
    moved.longitude = 2.35;
    moved.altitude = 35.0;
    QString old = QStringLiteral("Paris");
    EXPECT_TRUE(addresses.updateRecord(old, moved));
    // Rows 1 and 3 take the new text and position but keep their counts, 5 and 1. Rome still has
    // the default position.
    EXPECT_EQ(DescribeRows(StoredRows(addresses)),
              DescribeRows({{T("Paris, France"), I(5), 48.85, 2.35, 35.0},
                            {T("Rome"), I(1), 10000.0, 10000.0, -10000000.0},
                            {T("Paris, France"), I(1), 48.85, 2.35, 35.0}}));
    // The query sorts by text, not by id: Rome is row 2 but comes last.
    EXPECT_EQ(addresses.queryRecord(), (QStringList{"Paris, France", "Paris, France", "Rome"}));
}

TEST_F(TablesTest, VideoRowsGetTheIdOfTheRowJustInserted)
{
    VideoInfoDB& videos = *service.getVideoInfoDB();
    DBVideoInfo whole;
    whole.fullPath = QStringLiteral("/videos/trip.mp4");
    ASSERT_TRUE(videos.insertRecord(&whole));
    // The copy is made after the first insert, so it already carries that row's id. The second
    // insert must overwrite it, or both records would name the same row.
    DBVideoInfo clip = whole;
    // The path stays the same and only the marks differ, so the table has to accept several rows
    // for one file.
    clip.markIn = 1000;
    clip.markOut = 5000;
    ASSERT_TRUE(videos.insertRecord(&clip));
    EXPECT_EQ(DescribeAll(Column(videos, "id")), DescribeAll(QVariantList{I(whole.id), I(clip.id)}));
    EXPECT_GT(clip.id, whole.id);

    DBVideoInfo other;
    other.fullPath = QStringLiteral("/videos/other.mp4");
    ASSERT_TRUE(videos.insertRecord(&other));
    EXPECT_TRUE(videos.deleteRecord(whole.fullPath));  // the video and its clip
    EXPECT_EQ(DescribeAll(Column(videos, "id")), DescribeAll(QVariantList{I(other.id)}));

    // A failed insert returns false and leaves the record's id alone.
    ASSERT_TRUE(Exec(videos, QStringLiteral("DROP TABLE VideoInfo")));
    // The id is set to a value no insert here would produce, so any write to it on the failing
    // path would be noticed.
    DBVideoInfo failed;
    failed.id = 123;
    EXPECT_FALSE(videos.insertRecord(&failed));
    EXPECT_EQ(failed.id, 123);
}

TEST_F(TablesTest, APlaylistGetsItsOwnIdAlsoWhenAnOlderRowHasItsGuid)
{
    VideoPlayListDB& playlists = *service.getVideoPlayListDB();
    DBVideoPlayListInfo older;
    older.albumGUID = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    ASSERT_TRUE(playlists.insertRecord(&older));
    // Copies GUID and id alike. If the insert found its new id by looking up the GUID, it could
    // return the older row's id; the two comparisons below rule that out.
    DBVideoPlayListInfo newer = older;
    ASSERT_TRUE(playlists.insertRecord(&newer));
    EXPECT_EQ(DescribeAll(Column(playlists, "id")), DescribeAll(QVariantList{I(older.id), I(newer.id)}));
    EXPECT_NE(older.id, newer.id);

    ASSERT_TRUE(Exec(playlists, QStringLiteral("DROP TABLE VideoPlayList")));
    DBVideoPlayListInfo failed = older;
    // The copy still holds the older row's id, so it is cleared first to show that a failed insert
    // writes nothing into it.
    failed.id = 0;
    EXPECT_FALSE(playlists.insertRecord(&failed));
    EXPECT_EQ(failed.id, 0);
}

TEST_F(TablesTest, PlaylistEntriesKeepTheirOrderAndEachTheirOwnId)
{
    VideoPlayListMappingDB& entries = *service.getVideoPlayListMappingDB();
    const QString guid = QStringLiteral("{playlist}");
    // Replaces the whole playlist by deleting its rows and inserting the new ones in order. A
    // failed ASSERT inside the lambda leaves only the lambda, so the test body goes on after it.
    auto writePlaylist = [&](const QStringList& paths) {
        QString key = guid;
        // The first call finds nothing to delete and must still get true.
        ASSERT_TRUE(entries.deleteRecord(key));
        for (const QString& path : paths) {
            DBVideoPlayListMappingInfo entry;
            entry.albumGUID = guid;
            entry.fullPath = path;
            entry.fileID = path.size();
            ASSERT_TRUE(entries.insertRecord(&entry));
            // The new row has the highest id, so the last value of the column must equal the id
            // written back into the entry.
            EXPECT_EQ(Column(entries, "id").last().toInt(), entry.id);
        }
    };
    writePlaylist({"/v/A.mp4", "/v/B.mp4", "/v/B.mp4"});  // the same video twice: two rows, two ids
    writePlaylist({"/v/C.mp4", "/v/A.mp4", "/v/B.mp4"});
    // The second list comes back as C, A, B: the order of insertion, not of the paths, and with
    // none of the first list's three rows left.
    EXPECT_EQ(DescribeAll(Column(entries, "fullPath")),
              DescribeAll(QVariantList{T("/v/C.mp4"), T("/v/A.mp4"), T("/v/B.mp4")}));

    const int firstId = Column(entries, "id").first().toInt();
    // The integer overload deletes a single row by its id, where the text overload above takes the
    // whole playlist.
    EXPECT_TRUE(entries.deleteRecord(firstId));
    EXPECT_EQ(DescribeAll(Column(entries, "fullPath")), DescribeAll(QVariantList{T("/v/A.mp4"), T("/v/B.mp4")}));
}

// The three member lists (album photos, online album photos, playlist entries) share their updates
// and deletes: the update writes fileID only, the delete by GUID takes only that album's rows.
template <class Table, class Record>
void CheckMemberList(Table& table)
{
    const QString kept = QStringLiteral("{kept}"), dropped = QStringLiteral("{dropped}");
    // The dropped album's row sits between two kept ones, so a delete that took a range of rows or
    // just the last one would be caught.
    for (const QString& guid : {kept, dropped, kept}) {
        Record r;
        r.albumGUID = guid;
        r.fullPath = QStringLiteral("/p/") + guid;
        r.fileID = 7;
        ASSERT_TRUE(table.insertRecord(&r));
    }
    Record update;
    // The id picks the row to update. The two "ignored" texts would turn up in the final
    // comparison if the update wrote more than fileID.
    update.id = Column(table, "id").first().toInt();
    update.albumGUID = QStringLiteral("ignored");
    update.fullPath = QStringLiteral("ignored");
    update.fileID = 42;
    EXPECT_TRUE(table.updateRecord(&update));
    update.id = 999;  // no such row
    // An update that matches no row still returns true: the result tells whether the statement
    // ran, not whether it changed something.
    EXPECT_TRUE(table.updateRecord(&update));

    QString key = dropped;
    EXPECT_TRUE(table.deleteRecord(key));
    // fileID is assigned as a number but these tables give it back as text. The first row went
    // from 7 to 42 and the last kept its 7.
    EXPECT_EQ(DescribeRows(StoredRows(table)),
              DescribeRows({{kept, QStringLiteral("/p/{kept}"), T("42")},
                            {kept, QStringLiteral("/p/{kept}"), T("7")}}));
}

TEST_F(TablesTest, MemberListUpdatesWriteOnlyTheFileIdAndDeletesKeepOtherAlbums)
{
    {
        SCOPED_TRACE("AlbumFileList");
        CheckMemberList<AlbumFileListDB, DBAlbumFileList>(*service.getAlbumFileListDB());
    }
    {
        SCOPED_TRACE("OnlineAlbumFileList");
        CheckMemberList<OnlineAlbumFileListDB, DBOnlineAlbumFileList>(*service.getOnlineAlbumFileListDB());
    }
    {
        SCOPED_TRACE("VideoPlayListMapping");
        CheckMemberList<VideoPlayListMappingDB, DBVideoPlayListMappingInfo>(*service.getVideoPlayListMappingDB());
    }
    AlbumFileListDB& albumFiles = *service.getAlbumFileListDB();
    // Continues from the state CheckMemberList left in this table, two rows of the kept album, so
    // deleting one by id leaves one.
    EXPECT_TRUE(albumFiles.delRecordBy(Column(albumFiles, "id").first().toInt()));
    EXPECT_EQ(Column(albumFiles, "id").size(), 1);
}

TEST_F(TablesTest, AFaceUpdateWritesTheChosenFieldsOfThatRowOnly)
{
    ImageFaceInfoDB& faces = *service.getImageFaceInfoDB();
    const struct {
        // A bit mask of the columns to write. With 0 nothing changes and the call still succeeds;
        // with 15 | 16 all four columns are written and the additional bit does no harm.
        int fields;
        QVariantList stored;  // fileID, nameType, name, excludingName
    } cases[] = {
        {0, {I(1), I(2), T("before"), T("none")}},
        {ImageFaceInfoDB::NameField, {I(1), I(2), T("Ann \"Nan\", Jr."), T("none")}},
        {ImageFaceInfoDB::FileIdField | ImageFaceInfoDB::ExcludingNameField,
         {I(10), I(2), T("before"), T("Bob,\"Carl\"")}},
        {15 | 16, {I(10), I(20), T("Ann \"Nan\", Jr."), T("Bob,\"Carl\"")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // Starts each case with an empty table, so the rows compared below are the two inserted in
        // this round.
        ASSERT_TRUE(Exec(faces, QStringLiteral("DELETE FROM ImageFaceInfo")));
        DBImageFaceInfo face;
        face.fileID = 1;
        face.nameType = 2;
        face.name = QStringLiteral("before");
        face.excludingName = QStringLiteral("none");
        ASSERT_TRUE(faces.insertRecord(&face));
        ASSERT_TRUE(faces.insertRecord(&face));  // a second row that no update may touch
        // The id is read back in each round instead of assumed. It alone tells the two rows apart,
        // as they hold the same values.
        face.id = Column(faces, "id").first().toInt();
        face.fileID = 10;
        face.nameType = 20;
        // Quotes and commas must come back unchanged, which would fail if the text were pasted
        // into the statement or split at its commas.
        face.name = QStringLiteral("Ann \"Nan\", Jr.");
        face.excludingName = QStringLiteral("Bob,\"Carl\"");
        EXPECT_TRUE(faces.updateRecord(&face, c.fields));
        const QString select =
            QStringLiteral("SELECT fileID, nameType, name, excludingName FROM ImageFaceInfo ORDER BY id");
        EXPECT_EQ(DescribeRows(Rows(faces, select)),
                  DescribeRows({c.stored, {I(1), I(2), T("before"), T("none")}}));
    }
    DBImageFaceInfo missing;
    missing.id = 999;
    // Neither the update nor the delete finds row 999, and both return true. Only the dropped
    // table below makes the same update return false.
    EXPECT_TRUE(faces.updateRecord(&missing, ImageFaceInfoDB::NameField));
    EXPECT_TRUE(faces.deleteRecord(999));
    ASSERT_TRUE(Exec(faces, QStringLiteral("DROP TABLE ImageFaceInfo")));
    EXPECT_FALSE(faces.updateRecord(&missing, ImageFaceInfoDB::NameField));  // the statement's own result
}

TEST_F(TablesTest, PeopleFacesAreFoundByPathAndExactRectangle)
{
    PeopleFaceDB& faces = *service.getPeopleFaceDB();
    PEOPLE_FACE face;
    face.fullPath = QStringLiteral("/p/group.jpg");
    // Negative edges have to be stored and matched like others, as a face rectangle here may begin
    // outside the picture.
    face.left = -4;
    face.top = -2;
    face.right = 50;
    face.bottom = 60;
    face.name = QStringLiteral("unknown");
    ASSERT_TRUE(faces.insertRecord(&face));
    // Same rectangle, different path: this row must survive the update and the delete aimed at the
    // first one.
    PEOPLE_FACE other = face;
    other.fullPath = QStringLiteral("/p/other.jpg");
    ASSERT_TRUE(faces.insertRecord(&other));

    // One edge differs, 51 against 50, so this record matches no row. Its update returns true but
    // the name "wrong" must not be stored.
    PEOPLE_FACE offByOne = face;
    offByOne.right = 51;
    offByOne.name = QStringLiteral("wrong");
    EXPECT_TRUE(faces.updateRecord(&offByOne));
    face.name = QStringLiteral("Eve");
    EXPECT_TRUE(faces.updateRecord(&face));
    EXPECT_EQ(DescribeAll(Column(faces, "name")), DescribeAll(QVariantList{T("Eve"), T("unknown")}));

    // Deleting by the rectangle that is off by one removes nothing; the next call, with the exact
    // one, removes the face.
    EXPECT_TRUE(faces.deleteRecord(offByOne));
    EXPECT_TRUE(faces.deleteRecord(face));
    EXPECT_EQ(DescribeAll(Column(faces, "fullPath")), DescribeAll(QVariantList{T("/p/other.jpg")}));
    EXPECT_TRUE(faces.deleteRecord(Column(faces, "id").first().toInt()));
    EXPECT_TRUE(Column(faces, "id").isEmpty());
}

TEST_F(TablesTest, PeopleAreDeletedByTheirExactName)
{
    PeopleInfoDB& people = *service.getPeopleInfoDB();
    // Two equal names and one that differs only in case: the delete must take both "Ann" rows and
    // leave "ann", so the comparison has to be case-sensitive.
    for (const char* name : {"Ann", "Ann", "ann"}) {
        PEOPLE_INFO person;
        person.name = QString::fromLatin1(name);
        ASSERT_TRUE(people.insertRecord(&person));
    }
    QString name = QStringLiteral("Ann");
    EXPECT_TRUE(people.deleteRecord(name));
    EXPECT_EQ(DescribeAll(Column(people, "name")), DescribeAll(QVariantList{T("ann")}));
}

// Both thumbnail families keep each size in its own file; an update or delete by path takes every
// row of that path in that file only.
template <class Record, class Table>
void CheckThumbnailSizes(Table* (&sizes)[4])
{
    // Index 1 is the size under test and the other three must stay untouched, so callers pass the
    // tables in the order Mini, Small, Medium, Large.
    Record thumbnail;
    thumbnail.fullPath = QStringLiteral("/p/a.jpg");
    thumbnail.thumbnail = QByteArray("BM small");
    ASSERT_TRUE(sizes[1]->insertRecord(&thumbnail));
    // The path is not unique within a file: the same thumbnail inserted twice gives two rows,
    // which the later update and delete must both reach.
    ASSERT_TRUE(sizes[1]->insertRecord(&thumbnail));
    for (Table* size : sizes) {
        SCOPED_TRACE(size->getDatabaseName().toStdString());
        // Compares the table pointers: the Small table has both rows and each other size has none.
        EXPECT_EQ(Column(*size, "thumbnail").size(), size == sizes[1] ? 2 : 0);
    }

    thumbnail.thumbnail = QByteArray("BM newer");
    // Built without a time spec, so this is local time, and the text stored below shows the same
    // clock time with no zone.
    thumbnail.recordTimestamp = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    EXPECT_TRUE(sizes[1]->updateRecord(&thumbnail));  // both rows of the path
    EXPECT_EQ(DescribeAll(Column(*sizes[1], "thumbnail")),
              DescribeAll(QVariantList{QByteArray("BM newer"), QByteArray("BM newer")}));
    EXPECT_EQ(DescribeAll(Column(*sizes[1], "recordTimestamp")),
              DescribeAll(QVariantList{T("2025-01-02T03:04:05"), T("2025-01-02T03:04:05")}));

    QString path = thumbnail.fullPath;
    // Deletes the path from the Mini file, which has no such row. The call succeeds and the two
    // rows in the Small file stay.
    EXPECT_TRUE(sizes[0]->deleteRecord(path));  // nothing of the Small file goes
    EXPECT_EQ(Column(*sizes[1], "id").size(), 2);
    EXPECT_TRUE(sizes[1]->deleteRecord(path));
    EXPECT_TRUE(Column(*sizes[1], "id").isEmpty());
}

TEST_F(TablesTest, ThumbnailSizesLiveInTheirOwnFiles)
{
    {
        SCOPED_TRACE("ImageThumbnail");
        // The array order matters, because CheckThumbnailSizes addresses the sizes by index.
        ImageThumbnailDB* sizes[] = {service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(),
                                     service.getImageThumbnailMediumDB(), service.getImageThumbnailLargeDB()};
        CheckThumbnailSizes<DBImageThumbnail>(sizes);
    }
    {
        SCOPED_TRACE("OnlineImageThumbnail");
        OnlineImageThumbnailDB* sizes[] = {
            service.getOnlineImageThumbnailMiniDB(), service.getOnlineImageThumbnailSmallDB(),
            service.getOnlineImageThumbnailMediumDB(), service.getOnlineImageThumbnailLargeDB()};
        CheckThumbnailSizes<DBOnlineImageThumbnail>(sizes);
    }
}

namespace {

// A table whose rows are deleted by one text key: how to insert a row with a key, and how to delete.
struct KeyedDelete {
    const char* name;
    SQLiteDatabase* table;
    // Must name the column that holds the record field given to Keyed, because the test reads the
    // remaining keys back from it.
    const char* keyColumn;
    std::function<bool(const QString&)> insert;
    // Takes a non-const reference, so callers need a named string and cannot pass a temporary.
    std::function<bool(QString&)> remove;
};

// Record and the pointer to its key field are given explicitly, while Table is deduced from the
// argument. Only the key field is set; the rest of the record keeps its defaults.
template <class Record, auto key, class Table>
KeyedDelete Keyed(const char* name, Table* table, const char* keyColumn)
{
    auto insert = [table](const QString& value) {
        Record record;
        record.*key = value;
        // Some tables take the record by pointer and others, such as AddrList, take the record
        // itself. The requires test picks the form that compiles, and the other branch is
        // discarded because this sits inside a template.
        if constexpr (requires { table->insertRecord(&record); }) return table->insertRecord(&record);
        else return table->insertRecord(record);
    };
    return {name, table, keyColumn, insert, [table](QString& value) { return table->deleteRecord(value); }};
}

}  // namespace

TEST_F(TablesTest, DeletesTakeEveryRowOfTheirKeyAndNoOther)
{
    const KeyedDelete cases[] = {
        Keyed<DBImageInfo, &DBImageInfo::fullPath>("ImageInfo", service.getImageInfoDB(), "fullPath"),
        Keyed<DBAddressInfo, &DBAddressInfo::addr>("AddrList", service.getAddrListDB(), "addr"),
        Keyed<DBAlbumInfo, &DBAlbumInfo::albumGUID>("AlbumInfo", service.getAlbumInfoDB(), "albumGUID"),
        Keyed<DBOnlineAlbumInfo, &DBOnlineAlbumInfo::albumGUID>("OnlineAlbumInfo", service.getOnlineAlbumInfoDB(),
                                                                "albumGUID"),
        Keyed<DBOnlineImageInfo, &DBOnlineImageInfo::fullPath>("OnlineImageInfo", service.getOnlineImageInfoDB(),
                                                               "fullPath"),
        Keyed<DBOnlineImageThumbnail, &DBOnlineImageThumbnail::fullPath>(
            "OnlineImageThumbnail", service.getOnlineImageThumbnailLargeDB(), "fullPath"),
        Keyed<DBPeopleGroup, &DBPeopleGroup::peopleGroupGUID>("PeopleGroup", service.getPeopleGroupDB(),
                                                              "peopleGroupGUID"),
        Keyed<DBPeopleGroupPeopleList, &DBPeopleGroupPeopleList::peopleGroupGUID>(
            "PeopleGroupPeopleList", service.getPeopleGroupPeopleListDB(), "peopleGroupGUID"),
        Keyed<DBVideoPlayListInfo, &DBVideoPlayListInfo::albumGUID>("VideoPlayList", service.getVideoPlayListDB(),
                                                                    "albumGUID"),
    };
    for (const KeyedDelete& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the kept row between the two that must go, as ids 1, 2 and 3 of a fresh table.
        for (const char* key : {"gone", "kept", "gone"}) ASSERT_TRUE(c.insert(QString::fromLatin1(key)));
        QString gone = QStringLiteral("gone"), missing = QStringLiteral("missing");
        EXPECT_TRUE(c.remove(gone));  // the key inserted twice: both rows go
        EXPECT_EQ(DescribeAll(Column(*c.table, c.keyColumn)), DescribeAll(QVariantList{T("kept")}));
        // A key without rows counts as success too, and the kept row is still there afterwards.
        EXPECT_TRUE(c.remove(missing));
        EXPECT_EQ(Column(*c.table, c.keyColumn).size(), 1);
    }
}

TEST_F(TablesTest, TheVideoIndexIsMadeOnlyWhenAskedFor)
{
    VideoInfoDB& videos = *service.getVideoInfoDB();
    // sqlite_master also lists the indexes SQLite makes by itself for UNIQUE constraints, so the
    // empty result below means the table has none of those either.
    const QString indexes = QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'");
    EXPECT_TRUE(Rows(videos, indexes).isEmpty());
    EXPECT_TRUE(videos.createIndex());
    EXPECT_EQ(DescribeRows(Rows(videos, indexes)), DescribeRows({{T("IDX_VideoInfo_fullPath")}}));
    EXPECT_TRUE(videos.createIndex());  // its statement now fails; still true
}

TEST_F(TablesTest, UpdatesWithoutAStatementReturnFalse)
{
    // The tables exist but are empty. In the other tests an update that matches no row returns
    // true, so false here sets these tables apart: callers cannot change their rows through
    // updateRecord.
    DBAlbumInfo album;
    DBVideoPlayListInfo playlist;
    PEOPLE_INFO person;
    DBPeopleGroup group;
    DBPeopleGroupPeopleList member;
    DBOnlineAlbumInfo onlineAlbum;
    DBOnlineImageInfo onlinePhoto;
    EXPECT_FALSE(service.getAlbumInfoDB()->updateRecord(&album));
    EXPECT_FALSE(service.getVideoPlayListDB()->updateRecord(&playlist));
    EXPECT_FALSE(service.getPeopleInfoDB()->updateRecord(&person));
    EXPECT_FALSE(service.getPeopleGroupDB()->updateRecord(&group));
    EXPECT_FALSE(service.getPeopleGroupPeopleListDB()->updateRecord(&member));
    EXPECT_FALSE(service.getOnlineAlbumInfoDB()->updateRecord(&onlineAlbum));
    EXPECT_FALSE(service.getOnlineImageInfoDB()->updateRecord(&onlinePhoto));
}

namespace {

// Sets TZ for the process while it lives.
class ScopedTimeZone {
public:
    // Keeps a separate flag because qgetenv returns an empty array both for an unset variable and
    // for one set to nothing.
    explicit ScopedTimeZone(const char* zone) : m_previous(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the environment alone need not affect later
        // local time conversions.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // Restores the earlier state exactly, removing the variable if it was not set before, so
        // later tests in this process see the zone they would have had.
        if (m_hadZone) qputenv("TZ", m_previous);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadZone;
};

}  // namespace

TEST(StoredTimes, EveryInstantReadsBackAsItselfWhateverItsTimeSpec)
{
    const QDate day(2024, 7, 1);
    const QTime noon(12, 0, 0);
    // POSIX zone rules: UTC, central European time with summer time from March to October, and a
    // zone three and a half hours behind UTC. The sign is reversed in this notation, so 3:30 means
    // west.
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "<-0330>3:30"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone scoped(zone);
        // Built after the zone is set, since noon in local time depends on it. In the central
        // European zone in July, noon UTC is stored as 14:00:00, noon at offset 3600 as 13:00:00
        // and local noon as 12:00:00.
        const QDateTime instants[] = {QDateTime(day, noon, Qt::UTC), QDateTime(day, noon, Qt::OffsetFromUTC, 3600),
                                      QDateTime(day, noon, Qt::LocalTime)};
        for (const QDateTime& instant : instants) {
            SCOPED_TRACE(instant.toString(Qt::ISODate).toStdString());
            const QVariant stored = storage::SqlValue(instant);
            // The stored text is the local time of the instant, as the library's files hold it.
            EXPECT_EQ(stored.toString(), instant.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            // Compares points in time, because the stored text does not record which time spec the
            // instant was given in.
            EXPECT_EQ(storage::DateTimeFromSql(stored).toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
        }
    }
}

TEST(StoredTimes, ReadBackToTheSecond)
{
    const QDateTime second(QDate(2024, 2, 29), QTime(13, 14, 15));
    // Milliseconds are cut off, not rounded: 14:15 plus 999 ms is still stored as 14:15 and not
    // 14:16.
    EXPECT_EQ(storage::SqlValue(second.addMSecs(999)).toString(), QStringLiteral("2024-02-29T13:14:15"));
    // An invalid time becomes NULL, and the cases below show NULL reading back as an invalid time.
    EXPECT_TRUE(storage::SqlValue(QDateTime()).isNull());
    const struct {
        QVariant stored;
        QDateTime read;
    } cases[] = {
        {T("2024-02-29T13:14:15"), second},
        {T("2024-02-29 13:14:15"), second},  // what a column's CURRENT_TIMESTAMP default leaves
        {T("2024-02-29T13:14:15.678"), second},
        {QVariant(QVariant::String), QDateTime()},
        {T("not a time"), QDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.stored));
        // A fraction such as .678 is dropped on reading, since the comparison is exact to the
        // millisecond. A null value and text that is no time both give an invalid QDateTime, which
        // compares equal to a default one.
        EXPECT_EQ(storage::DateTimeFromSql(c.stored), c.read);
    }
}
