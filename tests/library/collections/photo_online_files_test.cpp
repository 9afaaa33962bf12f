// The catalogue of online photos: every column through store and load, thumbnails as stored, the
// store decision by path, chosen columns, the trash can, removal and a lost file's rows.
#include "library/collections/photo_online_files.h"
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Values differ with n and are mostly not defaults, so a lost or swapped column shows up. The
// remainders keep them valid: the day stays within 1 to 28 and the rating within 1 to 5, for
// example day 8 and rating 3 for n = 7. The id and the trash mark are left for the store and the
// tests to set.
DBOnlineImageInfo OnlineRecord(int n)
{
    DBOnlineImageInfo r;
    r.name = QStringLiteral("Online %1").arg(n);
    r.fullPath = QStringLiteral("/home/user/Online/album/IMG_%1.jpg").arg(n);
    r.fileSize = 5'000'000'000LL + n;
    r.mediaModifyDate = QDateTime(QDate(2024, 5, 1 + n % 28), QTime(8, 15, 30));
    r.mediaRating = 1 + n % 5;
    // The empty part and the blank after "sun" are deliberate input for the tag test, which
    // expects the first dropped and the second kept.
    r.mediaTag = QStringLiteral("sea,,sun ,%1").arg(n);
    r.mediaComment = QStringLiteral("comment %1").arg(n);
    r.exifDate = QStringLiteral("2024:05:01 08:15:30");
    r.orientation = 8;
    r.latitude = 47.6062095 + n;
    r.longitude = -122.3320708;
    r.altitude = 12.5;
    r.address = QStringLiteral("Seattle");
    r.category = QStringLiteral("category %1").arg(n);
    r.imageId = QStringLiteral("image-%1").arg(n);
    r.syncUrl = QStringLiteral("https://example.invalid/%1").arg(n);
    r.faceDetected = true;
    r.fIsEdited = true;
    r.originalPath = QStringLiteral("/home/user/Online/original/IMG_%1.jpg").arg(n);
    r.fIsLocalLost = true;
    r.fRotateAngle = 90;
    return r;
}

// One thumbnail per size for the same path, in the order Mini, Small, Medium, Large that the store
// and restore calls take.
struct OnlineThumbnails {
    explicit OnlineThumbnails(const QString& fullPath, QRgb colour = qRgb(20, 200, 20))
    {
        for (int size = 0; size < 4; ++size) {
            sizes[size].fullPath = fullPath;
            sizes[size].mediaModifyDate = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
            // The shifts give 4x2, 8x4, 16x8 and 32x16, so a pixmap's dimensions tell which of the
            // four it came from, and its shape whether it was turned.
            sizes[size].thumbnail = BmpBytes(4 << size, 2 << size, colour);
        }
    }
    std::array<DBOnlineImageThumbnail, 4> sizes;
};

// Takes the record by reference because the store writes the row's id into it, for a new path and
// for a known one.
bool Store(QVXPhotoOnlineFiles& files, DBOnlineImageInfo& record, QRgb colour = qRgb(20, 200, 20))
{
    OnlineThumbnails t(record.fullPath, colour);
    return files.addPhotoOnlineFileToDB(record, t.sizes[0], t.sizes[1], t.sizes[2], t.sizes[3]);
}

// Turns a record into text values so that two can be compared whole and a failure names the value.
// The order is that of the table's columns. A field missing from this list is not checked by any
// round trip.
std::vector<std::string> Describe(const DBOnlineImageInfo& r)
{
    return storagetest::DescribeAll(
        {r.id, r.name, r.fullPath, r.fileSize, r.mediaModifyDate, r.mediaRating, r.mediaTag, r.mediaComment,
         r.exifDate, r.orientation, r.latitude, r.longitude, r.altitude, r.address, r.category, r.imageId, r.syncUrl,
         r.faceDetected, r.fIsDeleted, r.fIsEdited, r.originalPath, r.fIsLocalLost, r.fRotateAngle});
}

// Values come in the table's column order, so the numbers used on the result, such as 18 for the
// trash mark and 21 for the lost mark, depend on that order. An unknown path gives an empty list,
// which must not be indexed.
QVariantList OnlineRow(const QString& fullPath)
{
    const auto rows =
        Rows(*getDatabaseService()->getOnlineImageInfoDB(),
             QStringLiteral("select * from OnlineImageInfo where fullPath='%1'").arg(fullPath));
    return rows.isEmpty() ? QVariantList() : rows[0];
}

// The stored thumbnail bytes of the path in each size file (empty: no row).
std::array<QByteArray, 4> StoredOnlineThumbnails(const QString& fullPath)
{
    DatabaseService& s = *getDatabaseService();
    // Same order as OnlineThumbnails::sizes, so index 0 is Mini and index 3 is Large in both.
    SQLiteDatabase* tables[4] = {s.getOnlineImageThumbnailMiniDB(), s.getOnlineImageThumbnailSmallDB(),
                                 s.getOnlineImageThumbnailMediumDB(), s.getOnlineImageThumbnailLargeDB()};
    std::array<QByteArray, 4> stored;
    for (int size = 0; size < 4; ++size) {
        const auto rows = Rows(*tables[size],
                               QStringLiteral("select thumbnail from OnlineImageThumbnail where fullPath='%1'").arg(fullPath));
        if (!rows.isEmpty()) stored[size] = rows[0][0].toByteArray();
    }
    return stored;
}

// Records the three signals of one collection as short texts. The connections capture this, so the
// log has to stay where it was built, and the collection must not emit after the log is gone.
class OnlineLog {
public:
    explicit OnlineLog(QVXPhotoOnlineFiles& files)
    {
        QObject::connect(&files, &QVXPhotoOnlineFiles::photoOnlineFileAdded,
                         [this](int i, QVXPhotoOnlineFile* f) { log.push_back("added " + std::to_string(i) + " " + Path(f)); });
        QObject::connect(&files, &QVXPhotoOnlineFiles::photoOnlineFileUpdated, [this](int i, QVXPhotoOnlineFile* f) {
            log.push_back("updated " + std::to_string(i) + " " + Path(f));
        });
        QObject::connect(&files, &QVXPhotoOnlineFiles::photoOnlineFileDeleted,
                         [this](QVXPhotoOnlineFile* f) { log.push_back("deleted " + Path(f)); });
    }
    // Hands out the entries and leaves an empty log, so each check covers only what was emitted
    // since the one before.
    std::vector<std::string> take() { return std::exchange(log, {}); }

private:
    static std::string Path(QVXPhotoOnlineFile* f)
    {
        // Keeps the part after the last slash: /home/user/Online/album/IMG_1.jpg becomes
        // IMG_1.jpg. The null check matters because the item comes from a signal.
        return f ? f->dbOnlineImageInfo.fullPath.section('/', -1).toStdString() : std::string("null");
    }
    std::vector<std::string> log;
};

class CountingCancel : public CIsLoadCancled {
public:
    // True from the first question on. The counter goes on rising, so a load that kept asking
    // after being told to stop would be noticed.
    bool isLoadCancled() override { return ++asked >= 1; }
    int asked = 0;
};

using OnlineFilesTest = CollectionsTest;

TEST_F(OnlineFilesTest, EveryColumnRoundTripsThroughStoreAndLoad)
{
    QVXPhotoOnlineFiles writer;
    DBOnlineImageInfo a = OnlineRecord(1);
    DBOnlineImageInfo b = OnlineRecord(2);
    // The mark is stored with the row, so a first insert can go straight to the trash: the library
    // load below skips b and the trash load finds it.
    b.fIsDeleted = true;
    ASSERT_TRUE(Store(writer, a));
    ASSERT_TRUE(Store(writer, b));
    EXPECT_GT(a.id, 0);
    EXPECT_EQ(b.id, a.id + 1);
    ASSERT_EQ(writer.photoOnlineFilesCount(), 2);
    // Storing also adds the item to the writer's own list, complete with the new id, without a
    // load.
    EXPECT_EQ(Describe(writer.getPhotoOnlineFile(0)->dbOnlineImageInfo), Describe(a));

    QVXPhotoOnlineFiles library;
    library.loadOnlineImageInfoFromDatabase(nullptr);
    ASSERT_EQ(library.photoOnlineFilesCount(), 1);
    EXPECT_EQ(Describe(library.getPhotoOnlineFile(0)->dbOnlineImageInfo), Describe(a));

    QVXPhotoOnlineFiles trash;
    trash.loadDeletedOnlineImageInfoFromDatabase();
    trash.loadDeletedOnlineImageInfoFromDatabase();
    ASSERT_EQ(trash.photoOnlineFilesCount(), 2);  // loading twice holds the row twice
    // Index 1 is the item from the second load, so this checks that the repeated row is read in
    // full as well.
    EXPECT_EQ(Describe(trash.getPhotoOnlineFile(1)->dbOnlineImageInfo), Describe(b));
}

TEST_F(OnlineFilesTest, LoadStopsAfterTheRowOnWhichItIsCancelledAndReadsBadPositionsAsZero)
{
    QVXPhotoOnlineFiles writer;
    for (int n = 1; n <= 3; ++n) {
        DBOnlineImageInfo r = OnlineRecord(n);
        Store(writer, r);
    }
    // SQLite lets a numeric column hold text that is not a number. Row 1 is the first one loaded,
    // so it is also the single row read before the cancel takes effect.
    Exec(*service.getOnlineImageInfoDB(), "update OnlineImageInfo set latitude='north' where id=1");
    QVXPhotoOnlineFiles files;
    CountingCancel cancel;
    files.loadOnlineImageInfoFromDatabase(&cancel);
    EXPECT_EQ(cancel.asked, 1);
    ASSERT_EQ(files.photoOnlineFilesCount(), 1);
    EXPECT_EQ(files.getPhotoOnlineFile(0)->dbOnlineImageInfo.latitude, 0.0);
}

TEST_F(OnlineFilesTest, ThumbnailsComeAsStoredAndTagsWithoutEmptyParts)
{
    QVXPhotoOnlineFiles files;
    DBOnlineImageInfo r = OnlineRecord(1);  // turned by 90 degrees
    Store(files, r);
    QVXPhotoOnlineFile* item = files.getPhotoOnlineFile(0);
    EXPECT_EQ(item->getRotateAngle(), 90);
    EXPECT_EQ(item->getPixmapRecent().size(), QSize(4, 2));  // Mini, not turned
    EXPECT_EQ(item->getPixmapLarge().size(), QSize(32, 16));
    // The same call as two lines above gives another answer, because Large has been fetched since.
    // A turn by the item's 90 degrees would have made it 16x32.
    EXPECT_EQ(item->getPixmapRecent().size(), QSize(32, 16));
    EXPECT_THAT(item->getPhotoOnlineFileTagList(), ElementsAre("sea", "sun ", "1"));
    EXPECT_THAT(files.getAllPhotoOnlineFilesTagList(), IsEmpty());

    QVXPhotoOnlineFile orphan;
    orphan.dbOnlineImageInfo.fullPath = QStringLiteral("/no/thumbnail.jpg");
    EXPECT_TRUE(orphan.getPixmapSmall().isNull());
    // The second request covers the state after a failed fetch: it has to give a null pixmap
    // again.
    EXPECT_TRUE(orphan.getPixmapSmall().isNull());
}

// One case of storing a path that is already known. sizeDelta is added to the size in the row
// while the record keeps the old size, so any value but 0 makes the two differ.
struct DecisionCase {
    const char* name;
    const char* storedDate;  // the row's mediaModifyDate; the record's is 2024-05-02T08:15:30.600
    qint64 sizeDelta;
    bool rewritten;
};

// GoogleTest finds this through the parameter's namespace, so it has to stay beside DecisionCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const DecisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class OnlineStoreDecisionTest : public CollectionsTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(OnlineStoreDecisionTest, KnownPathIsRewrittenOnlyWhenChangedAndKeepsItsThumbnailsAndOnlineIds)
{
    const DecisionCase& c = GetParam();
    QVXPhotoOnlineFiles files;
    DBOnlineImageInfo stored = OnlineRecord(1);
    Store(files, stored, qRgb(1, 2, 3));
    const auto thumbnailsBefore = StoredOnlineThumbnails(stored.fullPath);
    // Changes the row behind the collection's back. The item in memory keeps the date
    // 2024-05-02T08:15:30 and the old size, which match the record in every case, so only a
    // decision based on the row can give the expected results.
    Exec(*service.getOnlineImageInfoDB(),
         QStringLiteral("update OnlineImageInfo set mediaModifyDate='%1', fileSize=%2 where id=%3")
             .arg(QLatin1String(c.storedDate))
             .arg(stored.fileSize + c.sizeDelta)
             .arg(stored.id));
    const QVariantList rowBefore = OnlineRow(stored.fullPath);

    // Starts from n = 7 so that name, rating, category and online ids all differ from the stored
    // ones. Path and size are then set to those of photo 1, which leaves date and size in the row
    // to decide.
    DBOnlineImageInfo record = OnlineRecord(7);
    record.fullPath = stored.fullPath;
    record.fileSize = stored.fileSize;
    record.mediaModifyDate = QDateTime(QDate(2024, 5, 2), QTime(8, 15, 30, 600));
    OnlineLog log(files);
    EXPECT_TRUE(Store(files, record, qRgb(200, 200, 200)));
    // The record receives the id of the existing row even when nothing is rewritten, so a caller
    // can use it in both cases.
    EXPECT_EQ(record.id, stored.id);
    // The second store came with a lighter colour, so equal bytes mean that its thumbnails were
    // not written.
    EXPECT_EQ(StoredOnlineThumbnails(stored.fullPath), thumbnailsBefore);
    const QVariantList row = OnlineRow(stored.fullPath);
    if (!c.rewritten) {
        // An unchanged photo leaves the whole row as it was and raises no signal, yet the store
        // above still returned true.
        EXPECT_EQ(storagetest::DescribeAll(row), storagetest::DescribeAll(rowBefore));
        EXPECT_THAT(log.take(), IsEmpty());
        return;
    }
    EXPECT_EQ(row[1].toString(), record.name);
    // The rating tells the records apart: n = 7 gives 3, while the first store with n = 1 gave 2.
    EXPECT_EQ(row[5].toInt(), record.mediaRating);
    // Written only by the first insert.
    EXPECT_EQ(row[14].toString(), stored.category);
    EXPECT_EQ(row[15].toString(), stored.imageId);
    EXPECT_EQ(row[16].toString(), stored.syncUrl);
    EXPECT_THAT(log.take(), ElementsAre("updated 0 IMG_1.jpg"));
    EXPECT_EQ(files.getPhotoOnlineFile(0)->dbOnlineImageInfo.name, record.name);
}

// Milliseconds are dropped, not rounded. The record's 30.600 counts as second 30 and so equals a
// stored 30 or 30.100, but differs from 31, which is only 400 ms away. With equal seconds, a size
// that is 5 bytes off is enough for a rewrite.
INSTANTIATE_TEST_SUITE_P(Decisions, OnlineStoreDecisionTest,
                         ::testing::Values(DecisionCase{"same second", "2024-05-02T08:15:30", 0, false},
                                           DecisionCase{"same second, stored with ms", "2024-05-02T08:15:30.100", 0,
                                                        false},
                                           DecisionCase{"other second", "2024-05-02T08:15:31", 0, true},
                                           DecisionCase{"other size", "2024-05-02T08:15:30", 5, true}));

TEST_F(OnlineFilesTest, UpdateWritesFlaggedColumnsAndNothingWithoutAColumnBit)
{
    QVXPhotoOnlineFiles files;
    DBOnlineImageInfo r = OnlineRecord(1);
    Store(files, r);
    QVXPhotoOnlineFile changed;
    changed.dbOnlineImageInfo = r;
    changed.dbOnlineImageInfo.mediaModifyDate = r.mediaModifyDate.addDays(1);
    changed.dbOnlineImageInfo.latitude = 1.234567891;
    // The name is changed in the item but not covered by the flags passed below, so the row has to
    // keep the old one.
    changed.dbOnlineImageInfo.name = QStringLiteral("not written");
    OnlineLog log(files);

    // Neither value selects a column, and 0xF0000 shows that a nonzero flag is not enough. The
    // call then returns false and emits nothing.
    for (QOnlinePhotoUpdateFlag none : {0x0u, 0xF0000u}) {
        EXPECT_FALSE(files.updatePhotoOnlineFileToDB(&changed, none));
    }
    EXPECT_THAT(log.take(), IsEmpty());

    // 0x104 is 0x100 and 0x4 together, two column bits in one call, and between them they cover
    // the changed date and latitude.
    EXPECT_TRUE(files.updatePhotoOnlineFileToDB(&changed, 0x104));
    const QVariantList row = OnlineRow(r.fullPath);
    EXPECT_EQ(storage::DateTimeFromSql(row[4]), changed.dbOnlineImageInfo.mediaModifyDate);
    EXPECT_EQ(row[10].toDouble(), 1.234567891);
    EXPECT_EQ(row[1].toString(), r.name);
    EXPECT_THAT(log.take(), ElementsAre("updated 0 IMG_1.jpg"));
}

TEST_F(OnlineFilesTest, TrashRestoreAndRemovalTakeTheItemOutOfThisCollection)
{
    QVXPhotoOnlineFiles library;
    DBOnlineImageInfo a = OnlineRecord(1);
    DBOnlineImageInfo b = OnlineRecord(2);
    Store(library, a);
    Store(library, b);
    OnlineLog log(library);
    QVXPhotoOnlineFile* first = library.getPhotoOnlineFile(0);
    // The row stays and only its mark becomes 1, while the item leaves this collection's list. The
    // trash collection below learns of it by loading from the table.
    ASSERT_TRUE(library.sendPhotoOnlineFileToTrashcan(first));
    EXPECT_EQ(library.photoOnlineFilesCount(), 1);
    EXPECT_EQ(OnlineRow(a.fullPath)[18].toInt(), 1);

    QVXPhotoOnlineFiles trash;
    trash.loadDeletedOnlineImageInfoFromDatabase();
    // The restore clears the mark and empties trash but does not hand the item to library, so the
    // item at library's index 0 further down is photo 2.
    ASSERT_TRUE(trash.restorePhotoOnlineFileToLib(trash.getPhotoOnlineFile(0)));
    EXPECT_EQ(trash.photoOnlineFilesCount(), 0);
    EXPECT_EQ(OnlineRow(a.fullPath)[18].toInt(), 0);

    RefuseWrites(*service.getOnlineImageInfoDB());
    QVXPhotoOnlineFile* second = library.getPhotoOnlineFile(0);
    // A refused delete must leave the item in the list. Taking it out first would hide a photo
    // whose row still exists.
    EXPECT_FALSE(library.deletePhotoOnlineFileFromDB(second));
    EXPECT_EQ(library.photoOnlineFilesCount(), 1);
    AllowWrites(*service.getOnlineImageInfoDB());

    // The photo leaves the online albums' lists with it; the other photo stays in them.
    OnlineAlbumFileListDB& lists = *service.getOnlineAlbumFileListDB();
    // Two photos in two albums make four member rows. After photo 2 is deleted, the two rows of
    // photo 1 must remain, in the order they were inserted.
    for (const DBOnlineImageInfo* photo : {&a, &b}) {
        for (const char* album : {"{x}", "{y}"}) {
            DBOnlineAlbumFileList member;
            member.albumGUID = QLatin1String(album);
            member.fullPath = photo->fullPath;
            member.fileID = photo->id;
            ASSERT_TRUE(lists.insertRecord(&member));
        }
    }
    ASSERT_TRUE(library.deletePhotoOnlineFileFromDB(second));
    EXPECT_EQ(library.photoOnlineFilesCount(), 0);
    EXPECT_TRUE(OnlineRow(b.fullPath).isEmpty());
    EXPECT_EQ(StoredOnlineThumbnails(b.fullPath), (std::array<QByteArray, 4>{}));
    EXPECT_EQ(RowsOfFile(lists, QStringLiteral("select albumGUID, fullPath from OnlineAlbumFileList order by id")),
              (QVector<QVariantList>{{"{x}", a.fullPath}, {"{y}", a.fullPath}}));
    // Two entries only: the refused delete emitted nothing, and the restore was signalled by
    // trash, to which this log is not connected.
    EXPECT_THAT(log.take(), ElementsAre("deleted IMG_1.jpg", "deleted IMG_2.jpg"));
}

TEST_F(OnlineFilesTest, LostFileRowsAreWrittenOnlyOnceAllFourThumbnailsAre)
{
    QVXPhotoOnlineFiles files;
    DBOnlineImageInfo r = OnlineRecord(1);
    Store(files, r, qRgb(0, 0, 0));
    QVXPhotoOnlineFile* item = files.getPhotoOnlineFile(0);
    // Fetched before the copy below is made, so that lost starts out with the same cached pixmap
    // and a change of its cache can be seen.
    const QPixmap cached = item->getPixmapMini();
    QVXPhotoOnlineFile lost(*item);
    lost.dbOnlineImageInfo.fIsLocalLost = false;
    OnlineThumbnails fresh(r.fullPath, qRgb(255, 255, 255));

    // Only the Large table refuses, so the failure concerns one thumbnail of four. The photo's own
    // row could still be written, and the check of column 21 shows that it was not.
    RefuseWrites(*service.getOnlineImageThumbnailLargeDB());
    EXPECT_FALSE(files.restoreDBImageInfo4LostOnlineFile(&lost, fresh.sizes[0], fresh.sizes[1], fresh.sizes[2],
                                                         fresh.sizes[3], PhotoUpdate::IsLocalLost));
    EXPECT_EQ(lost.getPixmapMini().cacheKey(), cached.cacheKey());  // the cache was kept
    EXPECT_EQ(OnlineRow(r.fullPath)[21].toInt(), 1);
    AllowWrites(*service.getOnlineImageThumbnailLargeDB());

    EXPECT_TRUE(files.restoreDBImageInfo4LostOnlineFile(&lost, fresh.sizes[0], fresh.sizes[1], fresh.sizes[2],
                                                        fresh.sizes[3], PhotoUpdate::IsLocalLost));
    // The black pixel from the first store has become white, so a successful restore replaces the
    // cached pixmap and not just the stored bytes.
    EXPECT_EQ(lost.getPixmapMini().toImage().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(OnlineRow(r.fullPath)[21].toInt(), 0);
    // lost is a separate object, so this shows that the collection's own item was brought up to
    // date along with the row.
    EXPECT_FALSE(files.getPhotoOnlineFile(0)->dbOnlineImageInfo.fIsLocalLost);
}

}  // namespace
