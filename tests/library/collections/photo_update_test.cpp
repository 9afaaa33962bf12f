// Writing chosen columns: each flag bit against the column it writes, the flags that write nothing,
// positions kept to the last digit, and the record overload that changes the held item only once
// the row is written.
#include "library/collections/photo_update_statement.h"
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every column of `a` changed, but the row's keys.
DBImageInfo Changed(const DBImageInfo& a)
{
    // The callers build their records from small numbers, 1 to 23 in the flag test, so record 40
    // shares none of their values that depend on the number.
    DBImageInfo b = PhotoRecord(40);
    b.id = a.id;
    b.fullPath = a.fullPath;
    // Flags are inverted because two records may well hold the same value, and an unchanged column
    // could not show that it was written.
    b.fIsDeleted = !a.fIsDeleted;
    b.fIsEdited = !a.fIsEdited;
    b.faceDetected = !a.faceDetected;
    b.fIsLocalLost = !a.fIsLocalLost;
    b.fIsPhotoRoll = !a.fIsPhotoRoll;
    b.fRotateAngle = 270;
    b.orientation = 3;
    b.mediaModifyDate = a.mediaModifyDate.addDays(3);
    return b;
}

// A flag combination with the positions of the columns it must write; an empty list means that the
// update is turned down.
struct FlagCase {
    QPhotoUpdateFlag flags;
    std::vector<int> columns;  // the columns it writes
};

void PrintTo(const FlagCase& c, std::ostream* out)
{
    *out << "0x" << std::hex << c.flags;
}

// The first bit writes column 1; bits 1 to 15 write the column two above their number, so 0x8, bit
// 3, writes column 5. Bits 20 and 21 write 19 and 20. Bits 16 to 19 and bit 28 write nothing, and
// columns 0, 2 and 18 belong to no flag.
const FlagCase kFlagCases[] = {
    {0x1, {1}},        {0x2, {3}},       {0x4, {4}},        {0x8, {5}},     {0x10, {6}},     {0x20, {7}},
    {0x40, {8}},       {0x80, {9}},      {0x100, {10}},     {0x200, {11}},  {0x400, {12}},   {0x800, {13}},
    {0x1000, {14}},    {0x2000, {15}},   {0x4000, {16}},    {0x8000, {17}}, {0x100000, {19}}, {0x200000, {20}},
    {0x9, {1, 5}},
    {PhotoUpdate::All, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20}},
    {0, {}},           {0xF0000, {}},    {0x10000000, {}},
};

class PhotoUpdateFlagsTest : public CollectionsTest {};

// For each case one row is updated and a second row, holding the changed values, serves as the
// reference. Written columns must match the reference and the rest must match the row as it was.
TEST_F(PhotoUpdateFlagsTest, EachFlagWritesExactlyItsColumns)
{
    int n = 0;
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        DBImageInfo a = PhotoRecord(++n);
        StorePhoto(a);
        DBImageInfo reference = Changed(a);
        // A path of its own makes this a second row. Its values pass through the same storing
        // code, so the comparison is between two database values and not between a database value
        // and a C++ one.
        reference.fullPath = QStringLiteral("/reference/%1.jpg").arg(n);
        StorePhoto(reference);
        const QVariantList before = RowOfPath(a.fullPath);
        const QVariantList changed = RowOfPath(reference.fullPath);

        QVXPhotoFiles files;
        files.loadImageInfoFromDatabase(nullptr);
        // Rows pile up from case to case, so the position is looked up instead of assumed.
        const int index = files.getPhotoFileIndex(a.fullPath);
        PhotoSignals signals_(files);
        QVXPhotoFile item;
        // This item is not the one the collection holds; the id it shares with the row is enough
        // for the update.
        item.dbImageInfo = Changed(a);
        const bool writes = !c.columns.empty();
        // With no column to write the call returns false and announces nothing.
        EXPECT_EQ(files.updatePhotoFileToDB(&item, c.flags), writes);

        const QVariantList after = RowOfPath(a.fullPath);
        // All 21 columns are checked, so a flag that also writes a neighbouring column fails.
        for (int column = 0; column < 21; ++column) {
            const bool written = std::find(c.columns.begin(), c.columns.end(), column) != c.columns.end();
            EXPECT_EQ(storagetest::Describe(after[column]), storagetest::Describe((written ? changed : before)[column]))
                << "column " << column;
        }
        const std::vector<std::string> expectedSignals =
            writes ? std::vector<std::string>{"updated " + std::to_string(index) + " " + a.fullPath.toStdString()}
                   : std::vector<std::string>{};
        EXPECT_EQ(signals_.take(), expectedSignals);
    }
}

TEST(UpdateStatement, NumbersGoIntoTheTextAndTheRestIsBound)
{
    DBImageInfo r;
    r.id = 42;
    r.name = QStringLiteral("x");
    r.mediaRating = 3;
    r.latitude = 47.6062095;
    // These are the bits for name, rating and latitude. The integers, rating and id, stand in the
    // text; the string and the double are bound, in the order of their question marks.
    const auto statement = collections::BuildPhotoUpdate(QStringLiteral("ImageInfo"), r, 0x1 | 0x8 | 0x100);
    EXPECT_EQ(statement.text, QStringLiteral("update ImageInfo set name=? , mediaRating=3 , latitude=? where id=42"));
    EXPECT_THAT(statement.values, ElementsAre(QVariant(QStringLiteral("x")), QVariant(47.6062095)));
}

class PhotoUpdateTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        StorePhoto(stored);
        // Loading has to follow the storing, or there would be no held item to find.
        files.loadImageInfoFromDatabase(nullptr);
        held = files.findPhotoFileByID(stored.id);
        ASSERT_NE(held, nullptr);
    }

    DBImageInfo stored = PhotoRecord(1);
    QVXPhotoFiles files;
    QVXPhotoFile* held = nullptr;
};

TEST_F(PhotoUpdateTest, PositionsKeepEveryDigit)
{
    // Formatting with six significant digits would store 47.6062, and six decimals would turn the
    // altitude below into 0.000012. The exact comparisons catch both.
    held->dbImageInfo.latitude = 47.6062095;
    held->dbImageInfo.altitude = 0.0000123;
    ASSERT_TRUE(files.updatePhotoFileToDB(held, PhotoUpdate::Latitude | PhotoUpdate::Altitude));
    const QVariantList row = RowOfPath(stored.fullPath);
    EXPECT_EQ(row[10].toDouble(), 47.6062095);
    EXPECT_EQ(row[12].toDouble(), 0.0000123);
}

TEST_F(PhotoUpdateTest, UnknownRowRunsAndChangesNothing)
{
    PhotoSignals signals_(files);
    QVXPhotoFile stranger;
    stranger.dbImageInfo = stored;
    // No row has this id. The pointer overload still succeeds, as the statement runs and matches
    // nothing, and it announces index -1 without a photo.
    stranger.dbImageInfo.id = 999;
    EXPECT_TRUE(files.updatePhotoFileToDB(&stranger, PhotoUpdate::MediaRating));
    EXPECT_THAT(signals_.take(), ElementsAre("updated -1 null"));

    DBImageInfo record = stranger.dbImageInfo;
    // The record overload needs a held item with that id, so it fails before announcing anything.
    EXPECT_FALSE(files.updatePhotoFileToDB(record, PhotoUpdate::MediaRating));
    EXPECT_THAT(signals_.take(), IsEmpty());
}

TEST_F(PhotoUpdateTest, RecordOverloadCopiesOnlyTheFlaggedFieldsOnceTheyAreStored)
{
    PhotoSignals signals_(files);
    // Every field differs from the held item, so the comment staying as stored shows that
    // unflagged fields are not copied.
    DBImageInfo record = Changed(stored);
    ASSERT_TRUE(files.updatePhotoFileToDB(record, PhotoUpdate::MediaRating | PhotoUpdate::MediaTag));
    EXPECT_EQ(held->dbImageInfo.mediaRating, record.mediaRating);
    EXPECT_EQ(held->dbImageInfo.mediaTag, record.mediaTag);
    EXPECT_EQ(held->dbImageInfo.mediaComment, stored.mediaComment);
    EXPECT_EQ(RowOfPath(stored.fullPath)[5].toInt(), record.mediaRating);
    EXPECT_THAT(signals_.take(), ElementsAre("updated 0 " + stored.fullPath.toStdString()));

    // Only the comment is flagged from here on; the item must not run ahead of a row that could
    // not be written.
    RefuseWrites(infos);
    DBImageInfo refused = record;
    refused.mediaComment = QStringLiteral("refused");
    EXPECT_FALSE(files.updatePhotoFileToDB(refused, PhotoUpdate::MediaComment));
    EXPECT_EQ(held->dbImageInfo.mediaComment, stored.mediaComment) << "the held item keeps the stored value";
    EXPECT_THAT(signals_.take(), IsEmpty());
}

TEST_F(PhotoUpdateTest, RotationDropsTheThumbnailsEvenWhenTheWriteFails)
{
    held->dbImageInfo.fRotateAngle = 0;
    // The call discards the pixmaps kept by the item, so the next request builds them again with
    // the current angle: 8 by 4 upright, 4 by 8 at 90 degrees.
    ASSERT_TRUE(files.saveRotateAngle(held, PhotoUpdate::RotateAngle));
    EXPECT_EQ(held->getPixmapSmall().size(), QSize(8, 4));
    held->dbImageInfo.fRotateAngle = 90;
    ASSERT_TRUE(files.saveRotateAngle(held, PhotoUpdate::RotateAngle));
    EXPECT_EQ(held->getPixmapSmall().size(), QSize(4, 8));

    RefuseWrites(infos);
    // With the stored thumbnail gone, a pixmap kept from before would still be 4 by 8. A null one
    // shows that it was dropped although the row write failed.
    ASSERT_TRUE(Exec(*service.getImageThumbnailSmallDB(), QStringLiteral("delete from ImageThumbnail")));
    EXPECT_FALSE(files.saveRotateAngle(held, PhotoUpdate::RotateAngle));
    EXPECT_TRUE(held->getPixmapSmall().isNull());
}

}  // namespace
