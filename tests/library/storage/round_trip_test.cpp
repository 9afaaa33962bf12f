// Every record class through its table's insert, read back by column position as the collections
// read rows: every field set away from its default, and what each column must then hold.
#include "tests/library/storage/storage_test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace storagetest;

namespace {

// Gives each field its value and notes what its column must hold, column by column.
class Row {
public:
    // Quotes of both kinds break a statement put together without binding, and the last word shows
    // whether non-ASCII text survives. The field name is part of the value, so two swapped text
    // columns do not compare equal.
    QString text(const char* field) { return note(QStringLiteral("%1: 'quoted', \"doubled\", ünï").arg(field)); }
    // SQLite integers come back as 64-bit values, so the expectation is noted in that width while
    // the record gets the plain int. The comma discards what note returns.
    int integer(int value) { return note(qlonglong(value)), value; }
    qint64 integer64(qint64 value) { return note(qlonglong(value)), value; }
    // A bool is stored as the integer 1, which is what the column is expected to give back.
    bool flag() { return note(qlonglong(1)), true; }
    double real(double value) { return note(value), value; }
    // The explicit length of 4 keeps the zero byte and the 0xff. Code that handled the data as a C
    // string would stop after "BM", and a text conversion would alter the last byte.
    QByteArray bytes(const char* field) { return note(QByteArray("BM\0\xff", 4) + field); }
    // Stored as ISO text to the second: the milliseconds are dropped.
    QDateTime time(int day)
    {
        // The 678 milliseconds are there to be lost, so a change in the stored precision shows up.
        // The day must exist in February 2024, that is 1 to 29.
        const QDateTime value(QDate(2024, 2, day), QTime(13, 14, 15, 678));
        // The day is padded to two digits, so day 3 gives "2024-02-03T13:14:15".
        note(QStringLiteral("2024-02-%1T13:14:15").arg(day, 2, 10, QLatin1Char('0')));
        return value;
    }
    // A number bound into a TEXT column is stored as its text.
    template <class Number>
    Number asText(Number value, const char* stored)
    {
        // The caller supplies the text, since it depends on the kind of number: an integer 42
        // becomes "42" and a real 11.0 becomes "11.0".
        note(QString::fromLatin1(stored));
        return value;
    }
    // Keeps the place of a column that the insert leaves unset. Without it the later values would
    // be compared with the wrong columns.
    void null() { m_values.append(QVariant()); }

    const QVariantList& values() const { return m_values; }

private:
    // Adds one expectation and hands the value back, so a single call can both fill a field and
    // record it.
    template <class T>
    T note(const T& value)
    {
        m_values.append(QVariant::fromValue(value));
        return value;
    }
    // In the order of the calls, which must be the order of the table's columns. The id is left
    // out, so column n has its value at index n - 1.
    QVariantList m_values;
};

// What an insert function reports back to the test. An empty id means the table does not hand one
// out and nothing is checked about it.
struct Inserted {
    bool ran;
    std::optional<int> id;  // the id the record received, for the tables that give it back
};

// One table of the suite. The members are plain function pointers, which lambdas without captures
// convert to, so the cases need no service until the test passes one in.
struct RoundTripCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    SQLiteDatabase* (*table)(DatabaseService&);
    // Fills one record through the Row, inserts it, and thereby leaves the expected columns in the
    // Row.
    Inserted (*insert)(DatabaseService&, Row&);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.name;
}

// The getters return pointers to different table classes. This wraps any of them in one function
// type and converts the result to the common base, so that they fit the same field.
template <auto getter>
SQLiteDatabase* TableOf(DatabaseService& service)
{
    return (service.*getter)();
}

// Serves local and online thumbnails alike, since both records have these four fields in the same
// column order. The two times use different days, so exchanged columns are noticed.
template <class Record, auto getter>
Inserted InsertThumbnail(DatabaseService& service, Row& row)
{
    Record r;
    r.fullPath = row.text("fullPath");
    r.mediaModifyDate = row.time(3);
    r.thumbnail = row.bytes("thumbnail");
    r.recordTimestamp = row.time(4);
    return {(service.*getter)()->insertRecord(&r), {}};
}

// Works out the table class from the getter's return type without calling it. A table that is or
// derives from ImageThumbnailDB gets DBImageThumbnail, any other gets DBOnlineImageThumbnail.
template <auto getter>
RoundTripCase ThumbnailCase(const char* name)
{
    using Table = std::remove_pointer_t<decltype((std::declval<DatabaseService&>().*getter)())>;
    using Record =
        std::conditional_t<std::is_base_of_v<ImageThumbnailDB, Table>, DBImageThumbnail, DBOnlineImageThumbnail>;
    return {name, &TableOf<getter>, &InsertThumbnail<Record, getter>};
}

// In each case the statements follow the column order of the table's CREATE text, because every
// Row call appends the next expectation. When a column is added, its line belongs at the same
// position here.
const RoundTripCase kCases[] = {
    {"ImageInfo", &TableOf<&DatabaseService::getImageInfoDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBImageInfo r;
         r.name = row.text("name");
         r.fullPath = row.text("fullPath");
         // Too large for 32 bits: cut down to an int it would come back as 705032827.
         r.fileSize = row.integer64(5'000'000'123LL);
         r.mediaModifyDate = row.time(1);
         r.mediaRating = row.integer(4);
         r.mediaTag = row.text("mediaTag");
         r.mediaComment = row.text("mediaComment");
         // The column is declared INTEGER, but SQLite keeps text that does not look like a number
         // as text, so the string comes back unchanged.
         r.exifDate = row.text("exifDate");
         r.orientation = row.integer(6);
         r.latitude = row.real(48.8583701);
         // Negative, unlike the latitude, so a lost sign or an exchange of the two is visible.
         r.longitude = row.real(-122.4194155);
         r.altitude = row.real(35.25);
         r.address = row.text("address");
         r.faceDetected = row.flag();
         r.fIsDeleted = row.flag();
         r.fIsEdited = row.flag();
         r.originalPath = row.text("originalPath");
         r.fIsPhotoRoll = row.flag();
         r.fIsLocalLost = row.flag();
         r.fRotateAngle = row.integer(270);
         return {s.getImageInfoDB()->insertRecord(&r), {}};
     }},
    ThumbnailCase<&DatabaseService::getImageThumbnailMiniDB>("ImageThumbnail_Mini"),
    ThumbnailCase<&DatabaseService::getImageThumbnailSmallDB>("ImageThumbnail_Small"),
    ThumbnailCase<&DatabaseService::getImageThumbnailMediumDB>("ImageThumbnail_Medium"),
    ThumbnailCase<&DatabaseService::getImageThumbnailLargeDB>("ImageThumbnail_Large"),
    {"TagList", &TableOf<&DatabaseService::getTagListDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         QString tag = row.text("tag");
         // Not a field of the caller: the insert itself has to store 1 as the count of a new tag.
         row.integer(1);  // count
         return {s.getTagListDB()->insertRecord(tag), {}};
     }},
    {"AddrList", &TableOf<&DatabaseService::getAddrListDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBAddressInfo r;
         r.addr = row.text("addr");
         // The count lies between the address and the coordinates in the table, so it has to be
         // noted at this point, although the record is not given one.
         row.integer(1);  // count
         r.latitude = row.real(-33.8567844);
         r.longitude = row.real(151.2152967);
         r.altitude = row.real(-12.5);
         return {s.getAddrListDB()->insertRecord(r), {}};
     }},
    {"AlbumInfo", &TableOf<&DatabaseService::getAlbumInfoDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBAlbumInfo r;
         r.name = row.text("name");
         r.description = row.text("description");
         r.createTime = row.time(5);
         r.thumbnail = row.bytes("thumbnail");
         r.albumGUID = row.text("albumGUID");
         r.modifyTime = row.time(6);
         r.fIsDeleted = row.flag();
         r.albumRating = row.integer(3);
         r.category = row.text("category");
         r.ssDuration = row.integer(7);
         r.ssColor = row.integer(0xff8800);
         r.ssTransition = row.integer(2);
         r.ssFIsMusicOn = row.flag();
         r.ssMusicCount = row.integer(12);
         r.ssMusicFullPathList = row.text("ssMusicFullPathList");
         r.ssFIsRepeated = row.flag();
         r.ssFIsShuffled = row.flag();
         return {s.getAlbumInfoDB()->insertRecord(&r), {}};
     }},
    {"AlbumFileList", &TableOf<&DatabaseService::getAlbumFileListDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBAlbumFileList r;
         r.albumGUID = row.text("albumGUID");
         r.fullPath = row.text("fullPath");
         // The fileID column is TEXT in this table, so the number comes back as a string.
         // ImageFaceInfo and PeopleFace declare it INTEGER and use integer() instead.
         r.fileID = row.asText(42, "42");
         return {s.getAlbumFileListDB()->insertRecord(&r), {}};
     }},
    {"ImageFaceInfo", &TableOf<&DatabaseService::getImageFaceInfoDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBImageFaceInfo r;
         r.fullPath = row.text("fullPath");
         r.fileID = row.integer(77);
         r.peopleGUID = row.text("peopleGUID");
         // The four edges all differ, which exposes exchanged columns, and the negative one must
         // keep its sign.
         r.left = row.integer(-5);
         r.top = row.integer(10);
         r.right = row.integer(120);
         r.bottom = row.integer(140);
         r.nameType = row.integer(2);
         r.name = row.text("name");
         r.excludingName = row.text("excludingName");
         r.QNTFaceFeature = row.bytes("QNTFaceFeature");
         r.FaceThumbnail = row.bytes("FaceThumbnail");
         return {s.getImageFaceInfoDB()->insertRecord(&r), {}};
     }},
    {"PeopleInfo", &TableOf<&DatabaseService::getPeopleInfoDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         PEOPLE_INFO r;
         r.name = row.text("name");
         r.email = row.text("email");
         row.null();  // face: never written
         r.description = row.text("description");
         r.peopleGUID = row.text("peopleGUID");
         return {s.getPeopleInfoDB()->insertRecord(&r), {}};
     }},
    {"PeopleFace", &TableOf<&DatabaseService::getPeopleFaceDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         PEOPLE_FACE r;
         r.fullPath = row.text("fullPath");
         r.fileID = row.integer(78);
         r.peopleGUID = row.text("peopleGUID");
         r.left = row.integer(-7);
         r.top = row.integer(11);
         r.right = row.integer(121);
         r.bottom = row.integer(141);
         r.name = row.text("name");
         r.FaceThumbnail = row.bytes("FaceThumbnail");
         return {s.getPeopleFaceDB()->insertRecord(&r), {}};
     }},
    {"PeopleGroup", &TableOf<&DatabaseService::getPeopleGroupDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBPeopleGroup r;
         r.name = row.text("name");
         r.description = row.text("description");
         r.createTime = row.time(7);
         r.thumbnail = row.bytes("thumbnail");
         r.peopleGroupGUID = row.text("peopleGroupGUID");
         return {s.getPeopleGroupDB()->insertRecord(&r), {}};
     }},
    {"PeopleGroupPeopleList", &TableOf<&DatabaseService::getPeopleGroupPeopleListDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBPeopleGroupPeopleList r;
         r.peopleGroupGUID = row.text("peopleGroupGUID");
         r.peopleGUID = row.text("peopleGUID");
         return {s.getPeopleGroupPeopleListDB()->insertRecord(&r), {}};
     }},
    {"OnlineAlbumInfo", &TableOf<&DatabaseService::getOnlineAlbumInfoDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBOnlineAlbumInfo r;
         r.name = row.text("name");
         r.description = row.text("description");
         r.createTime = row.time(8);
         r.thumbnail = row.bytes("thumbnail");
         r.albumGUID = row.text("albumGUID");
         r.modifyTime = row.time(9);
         r.fIsDeleted = row.flag();
         r.albumRating = row.integer(5);
         r.albumId = row.text("albumId");
         r.category = row.text("category");
         return {s.getOnlineAlbumInfoDB()->insertRecord(&r), {}};
     }},
    {"OnlineAlbumFileList", &TableOf<&DatabaseService::getOnlineAlbumFileListDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBOnlineAlbumFileList r;
         r.albumGUID = row.text("albumGUID");
         r.fullPath = row.text("fullPath");
         r.fileID = row.asText(12, "12");
         return {s.getOnlineAlbumFileListDB()->insertRecord(&r), {}};
     }},
    {"OnlineImageInfo", &TableOf<&DatabaseService::getOnlineImageInfoDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBOnlineImageInfo r;
         r.name = row.text("name");
         r.fullPath = row.text("fullPath");
         // Just above the 32-bit range: a cut to 32 bits would leave 7.
         r.fileSize = row.integer64(4'294'967'296LL + 7);
         r.mediaModifyDate = row.time(10);
         r.mediaRating = row.integer(2);
         r.mediaTag = row.text("mediaTag");
         r.mediaComment = row.text("mediaComment");
         r.exifDate = row.text("exifDate");
         r.orientation = row.integer(8);
         // Coordinates are TEXT columns here but REAL in ImageInfo. These values are exact in
         // binary, so their text is short and has no rounding digits.
         r.latitude = row.asText(51.5, "51.5");
         r.longitude = row.asText(-0.125, "-0.125");
         r.altitude = row.asText(11.0, "11.0");
         r.address = row.text("address");
         r.category = row.text("category");
         r.imageId = row.text("imageId");
         r.syncUrl = row.text("syncUrl");
         r.faceDetected = row.flag();
         r.fIsDeleted = row.flag();
         r.fIsEdited = row.flag();
         r.originalPath = row.text("originalPath");
         r.fIsLocalLost = row.flag();
         r.fRotateAngle = row.integer(90);
         return {s.getOnlineImageInfoDB()->insertRecord(&r), {}};
     }},
    ThumbnailCase<&DatabaseService::getOnlineImageThumbnailMiniDB>("OnlineImageThumbnail_Mini"),
    ThumbnailCase<&DatabaseService::getOnlineImageThumbnailSmallDB>("OnlineImageThumbnail_Small"),
    ThumbnailCase<&DatabaseService::getOnlineImageThumbnailMediumDB>("OnlineImageThumbnail_Medium"),
    ThumbnailCase<&DatabaseService::getOnlineImageThumbnailLargeDB>("OnlineImageThumbnail_Large"),
    {"VideoInfo", &TableOf<&DatabaseService::getVideoInfoDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBVideoInfo r;
         r.name = row.text("name");
         r.description = row.text("description");
         r.fullPath = row.text("fullPath");
         // One and a half times 2 to the 32nd. The lower 32 bits alone would read as a negative
         // int.
         r.fileSize = row.integer64(6'442'450'944LL);
         r.format = row.text("format");
         r.createDate = row.time(11);
         r.accessDate = row.time(12);
         r.modifyDate = row.time(13);
         r.rating = row.integer(3);
         r.resolutionX = row.integer(1920);
         r.resolutionY = row.integer(1080);
         r.duration = row.integer(3'723'456);
         r.aspectRatioX = row.integer(16);
         r.aspectRatioY = row.integer(9);
         r.artist = row.text("artist");
         r.genre = row.text("genre");
         r.thumbnail = row.bytes("thumbnail");
         r.year = row.integer(2023);
         r.lastPlayed = row.time(14);
         r.mostPlayed = row.integer(17);
         r.fIsDeleted = row.flag();
         r.fIsEdited = row.flag();
         r.originalPath = row.text("originalPath");
         r.fIsCaptured = row.flag();
         r.markIn = row.integer(1500);
         r.markOut = row.integer(9000);
         const bool ran = s.getVideoInfoDB()->insertRecord(&r);
         // insertRecord puts the new id into the record, so r.id is read only after the call. The
         // same holds for the two playlist tables below.
         return {ran, r.id};
     }},
    {"VideoPlayList", &TableOf<&DatabaseService::getVideoPlayListDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBVideoPlayListInfo r;
         r.name = row.text("name");
         r.description = row.text("description");
         r.createTime = row.time(15);
         r.thumbnail = row.bytes("thumbnail");
         r.albumGUID = row.text("albumGUID");
         r.modifyTime = row.time(16);
         r.fIsDeleted = row.flag();
         r.rating = row.integer(4);
         const bool ran = s.getVideoPlayListDB()->insertRecord(&r);
         return {ran, r.id};
     }},
    {"VideoPlayListMapping", &TableOf<&DatabaseService::getVideoPlayListMappingDB>,
     [](DatabaseService& s, Row& row) -> Inserted {
         DBVideoPlayListMappingInfo r;
         r.albumGUID = row.text("albumGUID");
         r.fullPath = row.text("fullPath");
         r.fileID = row.asText(9, "9");
         const bool ran = s.getVideoPlayListMappingDB()->insertRecord(&r);
         return {ran, r.id};
     }},
};

// Combines the storage fixture, which supplies the service, with one RoundTripCase for each test.
class RoundTripTest : public StorageTest, public ::testing::WithParamInterface<RoundTripCase> {};

}  // namespace

TEST_P(RoundTripTest, EveryFieldComesBackInItsColumn)
{
    const RoundTripCase& c = GetParam();
    SQLiteDatabase& table = *c.table(service);
    // A row before ours (where the columns allow it), so that a given-back id is not 1 by chance.
    Exec(table, QStringLiteral("INSERT INTO %1(id) VALUES(40)").arg(table.getTableName()));

    Row expected;
    // This call also fills expected, so its values can be used only from here on.
    const Inserted inserted = c.insert(service, expected);
    ASSERT_TRUE(inserted.ran);
    // The highest id is the record just inserted. Where the row with id 40 went in, SQLite's next
    // id is 41. TagList and AddrList refuse that row because their text column is NOT NULL.
    const QVector<QVariantList> rows =
        Rows(table, QStringLiteral("SELECT * FROM %1 ORDER BY id DESC LIMIT 1").arg(table.getTableName()));
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& row = rows.first();
    // The extra one is the id. This has to stop the test on a mismatch, because the loop below
    // indexes both lists by the same column number.
    ASSERT_EQ(row.size(), expected.values().size() + 1);
    if (inserted.id) {
        EXPECT_EQ(*inserted.id, row[0].toInt());
    }
    // Starts after the id, which has no entry in expected: column 1 is compared with value 0.
    for (int column = 1; column < row.size(); ++column) {
        EXPECT_EQ(Describe(row[column]), Describe(expected.values()[column - 1])) << "column " << column;
    }
}

// Uses the case names in place of running numbers, so a failure names its table, as in
// AllTables/RoundTripTest.EveryFieldComesBackInItsColumn/TagList.
INSTANTIATE_TEST_SUITE_P(AllTables, RoundTripTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
