// Storing a photo: the decision by path (new, changed, unchanged, in the trash can) for both entries,
// with stored times written with and without milliseconds, and what each decision writes, announces
// and leaves in the record's id.
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;

namespace {

// Each case describes a row already in the database and the outcome expected from each of the two
// entries. SetUp stores that row through a separate collection and then overwrites its date text,
// so the collection under test meets it only by loading. Each parameterized test calls one entry
// and hands the outcome to expect(), which reads the row, thumbnails, id and recorded signals. The
// plain tests after them cover new ids, replaced thumbnails and refused writes.
enum class Outcome { Inserted, Rewritten, Untouched, Restored };

struct StoredRow {
    const char* modified;  // the row's mediaModifyDate text; null: no row
    qint64 sizeDelta;      // the row's fileSize minus the record's
    bool inTrash;
};

// The two entries differ only for a row in the trash: add restores it whatever its size, while
// save compares date and size as for any other row.
struct StoreCase {
    const char* name;
    StoredRow row;
    Outcome add;   // addPhotoFileToDB
    Outcome save;  // _savePhotoFileToDB
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoreCase; without it a failure would print the raw bytes of the case.
void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

// The record is taken at 09:30:15.700 on 2 March 2024.
const StoreCase kCases[] = {
    {"new path", {nullptr, 0, false}, Outcome::Inserted, Outcome::Inserted},
    {"same second, stored without ms", {"2024-03-02T09:30:15", 0, false}, Outcome::Untouched, Outcome::Untouched},
    {"same second, stored with ms", {"2024-03-02T09:30:15.250", 0, false}, Outcome::Untouched, Outcome::Untouched},
    {"one second later", {"2024-03-02T09:30:16", 0, false}, Outcome::Rewritten, Outcome::Rewritten},
    {"other size", {"2024-03-02T09:30:15", 1, false}, Outcome::Rewritten, Outcome::Rewritten},
    {"in the trash, unchanged", {"2024-03-02T09:30:15", 0, true}, Outcome::Restored, Outcome::Untouched},
    {"in the trash, other size", {"2024-03-02T09:30:15", -1, true}, Outcome::Restored, Outcome::Rewritten},
};

// Positions in the list RowOfPath returns, which follow the column order of the table. expect()
// also reads 0, the id, and 4, the modify date.
constexpr int kRatingColumn = 5;
constexpr int kDeletedColumn = 15;
// The old set is stored by SetUp and the new one is passed to the entry under test, so the bytes
// of a stored thumbnail tell which set was kept.
const QRgb kOldColour = qRgb(10, 10, 10);
const QRgb kNewColour = qRgb(250, 250, 250);

class StoreDecisionTest : public CollectionsTest, public ::testing::WithParamInterface<StoreCase> {
protected:
    void SetUp() override
    {
        // With 700 ms the comparison has to drop the milliseconds: 15.700 must equal both 15 and
        // 15.250. Rounding would give 16 and wrongly match the "one second later" row.
        record.mediaModifyDate = QDateTime(QDate(2024, 3, 2), QTime(9, 30, 15, 700));
        // Differs from the 1 given to the stored row below, so the rating column shows whether the
        // record's columns were written.
        record.mediaRating = 5;
        record.fIsDeleted = false;
        const StoredRow& row = GetParam().row;
        // Without a row the case is a new path, and storedId stays 0.
        if (!row.modified) return;
        DBImageInfo stored = record;
        stored.mediaRating = 1;
        // A delta of 1 makes the stored size one byte larger than the record's, and -1 one byte
        // smaller.
        stored.fileSize = record.fileSize + row.sizeDelta;
        stored.fIsDeleted = row.inTrash;
        // A collection of its own, so neither its signals nor its items reach the one under test.
        QVXPhotoFiles scratch;
        Thumbnails old(record.fullPath, kOldColour);
        scratch.addPhotoFileToDB(stored, old.mini(), old.small(), old.medium(), old.large());
        // The store call leaves the new row's id in the record passed to it.
        storedId = stored.id;
        // The date is set by hand because the cases need an exact text, with or without
        // milliseconds, whatever form the collection itself writes.
        ASSERT_TRUE(Exec(infos, QStringLiteral("update ImageInfo set mediaModifyDate='%1' where id=%2")
                                    .arg(QLatin1String(row.modified))
                                    .arg(storedId)));
    }

    // Checks the row, the thumbnails, the record's id and the signals against the outcome.
    void expect(Outcome outcome, bool thumbnailsRewritten, const std::vector<std::string>& announced,
                const std::vector<std::string>& expectedSignals)
    {
        const QVariantList row = RowOfPath(record.fullPath);
        // The indexing below needs a full row. A failure here leaves only expect(); the calling
        // test goes on.
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(CountRows(infos), 1);
        EXPECT_EQ(record.id, row[0].toInt()) << "the record carries the stored id";
        // A new path has no earlier id to compare with; every other outcome must keep the id of
        // the row SetUp stored.
        if (outcome != Outcome::Inserted) {
            EXPECT_EQ(record.id, storedId);
        }
        // Restoring changes the mark but not the other columns, so the rating stays 1 there, as it
        // does for an untouched row.
        const bool columnsFromRecord = outcome == Outcome::Inserted || outcome == Outcome::Rewritten;
        EXPECT_EQ(row[kRatingColumn].toInt(), columnsFromRecord ? 5 : 1);
        // The text itself is compared, since rewriting the same moment in another form would also
        // count as touching the row.
        if (outcome == Outcome::Untouched) {
            EXPECT_EQ(row[4].toString(), QLatin1String(GetParam().row.modified));
        }
        // A rewrite clears the mark too: saving a trashed photo whose size differs takes its row
        // out of the trash.
        if (outcome == Outcome::Restored || outcome == Outcome::Rewritten) {
            EXPECT_EQ(row[kDeletedColumn].toInt(), 0);
        }
        // The caller passes this flag separately because a rewrite through add replaces the
        // thumbnails, while a rewrite through save keeps them.
        const QByteArray expectedSmall = Thumbnails(record.fullPath, thumbnailsRewritten ? kNewColour : kOldColour)
                                             .small()
                                             .thumbnail;
        // StoredThumbnails lists mini, small, medium and large in that order, so 1 is the small
        // one.
        EXPECT_EQ(StoredThumbnails(record.fullPath)[1], expectedSmall);
        EXPECT_EQ(announced, expectedSignals);
    }

    DBImageInfo record = PhotoRecord(1);
    // Initialised from record.fullPath, so it must stay declared after record.
    Thumbnails fresh{record.fullPath, kNewColour};
    int storedId = 0;
};

TEST_P(StoreDecisionTest, AddPhotoFileToDB)
{
    QVXPhotoFiles files;
    // Loading leaves out a row in the trash, which is why restoring one is announced as an
    // addition.
    files.loadImageInfoFromDatabase(nullptr);
    // Connected after the load, so only the signals of the call under test are recorded.
    PhotoSignals signals_(files);
    EXPECT_TRUE(files.addPhotoFileToDB(record, fresh.mini(), fresh.small(), fresh.medium(), fresh.large()));

    const Outcome outcome = GetParam().add;
    const std::string path = record.fullPath.toStdString();
    std::vector<std::string> expectedSignals;
    // The index is 0 throughout because the collection holds one photo at most. Even an untouched
    // photo is announced as updated and selected.
    switch (outcome) {
    case Outcome::Inserted:
    case Outcome::Restored: expectedSignals = {"added 0 " + path, "selected " + path}; break;
    case Outcome::Rewritten:
    case Outcome::Untouched:
        expectedSignals = {"updated 0 " + path, "selected " + path};
        break;
    }
    expect(outcome, outcome == Outcome::Inserted || outcome == Outcome::Rewritten, signals_.take(), expectedSignals);
    // After a restore the row still has rating 1, but the item in memory has the caller's 5, so
    // this looks at the item and not the row.
    if (outcome != Outcome::Untouched) {
        QVXPhotoFile* held = files.findPhotoFileByID(record.id);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->dbImageInfo.mediaRating, 5) << "the collection holds the caller's record";
    }
}

TEST_P(StoreDecisionTest, SavePhotoFileToDB)
{
    QVXPhotoFiles files;
    files.loadImageInfoFromDatabase(nullptr);
    PhotoSignals signals_(files);
    EXPECT_TRUE(files._savePhotoFileToDB(record, fresh.mini(), fresh.small(), fresh.medium(), fresh.large()));

    const Outcome outcome = GetParam().save;
    std::vector<std::string> expectedSignals;
    // Unlike add, this entry announces neither a new photo nor an unchanged one, and it never
    // selects.
    if (outcome == Outcome::Rewritten) {
        // A trashed row is not in the loaded collection, so its rewrite is announced with index -1
        // and no photo.
        expectedSignals = {GetParam().row.inTrash ? "updated -1 null" : "updated 0 " + record.fullPath.toStdString()};
    }
    expect(outcome, outcome == Outcome::Inserted, signals_.take(), expectedSignals);
}

// Both tests above run once for each of the seven cases, which makes fourteen tests.
INSTANTIATE_TEST_SUITE_P(Decisions, StoreDecisionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs distinct results, so two case names must not differ in
                             // punctuation alone. "new path" becomes new_path.
                             std::string name = info.param.name;
                             // isalnum is undefined for negative values, which a plain char may
                             // hold; hence the cast.
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

class PhotoStoreTest : public CollectionsTest {};

TEST_F(PhotoStoreTest, NewIdsAreTheInsertedRowsAndTheThumbnailWritersReplaceRows)
{
    QVXPhotoFiles files;
    std::vector<int> ids;
    for (int n = 0; n < 3; ++n) {
        DBImageInfo r = PhotoRecord(n);
        Thumbnails t(r.fullPath);
        files._savePhotoFileToDB(r, t.mini(), t.small(), t.medium(), t.large());
        ids.push_back(r.id);
    }
    // Ids grow with each insertion, so sorting by id gives the order in which the loop stored the
    // photos.
    const auto stored = Rows(infos, QStringLiteral("select id from ImageInfo order by id"));
    ASSERT_EQ(stored.size(), 3);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(ids[n], stored[n][0].toInt());

    // Writing the thumbnails of a stored path again replaces its rows.
    Thumbnails again(PhotoRecord(0).fullPath, qRgb(1, 2, 3));
    EXPECT_TRUE(files.saveThumbnail(again.mini(), again.small(), again.medium(), again.large()));
    // Three photos were stored, so a count of 3 shows that the second write replaced a row and did
    // not add a fourth.
    EXPECT_EQ(CountRows(*service.getImageThumbnailLargeDB()), 3);
    EXPECT_EQ(StoredThumbnails(again.mini().fullPath)[3], again.large().thumbnail);
}

// A new photo is stored whole or not at all: when its row or one of its thumbnail rows cannot be
// written, both entries report it, and no file keeps a row of it.
TEST_F(PhotoStoreTest, ANewPhotoThatCannotBeStoredWholeLeavesNoRowAndIsReported)
{
    QVXPhotoFiles files;
    // Refusing the record table and refusing one thumbnail table are separate failures; in the
    // second the other four tables accept writes, and still nothing may remain in them.
    const std::array<SQLiteDatabase*, 2> refusing = {&infos, service.getImageThumbnailLargeDB()};
    const std::array<SQLiteDatabase*, 5> all = {&infos, service.getImageThumbnailMiniDB(),
                                                service.getImageThumbnailSmallDB(), service.getImageThumbnailMediumDB(),
                                                service.getImageThumbnailLargeDB()};
    int n = 0;
    for (SQLiteDatabase* refused : refusing) {
        for (bool addEntry : {true, false}) {
            SCOPED_TRACE(refused->getDatabaseName().toStdString() + (addEntry ? " add" : " save"));
            // The counter gives each of the four attempts its own path, so none of them meets a
            // row of an earlier one.
            DBImageInfo r = PhotoRecord(++n);
            Thumbnails t(r.fullPath);
            RefuseWrites(*refused);
            const bool stored = addEntry ? files.addPhotoFileToDB(r, t.mini(), t.small(), t.medium(), t.large())
                                         : files._savePhotoFileToDB(r, t.mini(), t.small(), t.medium(), t.large());
            // Lifted right after the call, so the next round starts with every table writable.
            AllowWrites(*refused);
            EXPECT_FALSE(stored);
            for (SQLiteDatabase* table : all) {
                EXPECT_EQ(RowsOfFile(*table, QStringLiteral("select count(*) from %1").arg(table->getTableName())),
                          (QVector<QVariantList>{{0}}))
                    << table->getDatabaseName().toStdString();
            }
            // The collection in memory must not keep the photo either.
            EXPECT_EQ(files.photoFilesCount(), 0);
        }
    }
}

TEST_F(PhotoStoreTest, FailedThumbnailWritesAreReported)
{
    QVXPhotoFiles files;
    Thumbnails t(QStringLiteral("/p/a.jpg"));
    // One refusing size makes the result false but does not stop the others, unlike the storing of
    // a new photo, which leaves no thumbnail behind.
    RefuseWrites(*service.getImageThumbnailMediumDB());
    EXPECT_FALSE(files.saveThumbnail(t.mini(), t.small(), t.medium(), t.large()));
    EXPECT_EQ(CountRows(*service.getImageThumbnailLargeDB()), 1) << "the other sizes are still written";
}

}  // namespace
