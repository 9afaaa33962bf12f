// The photo item: thumbnails read on demand and turned by the angle stored in the photo's row,
// the size asked for last, dropping the caches, copies, and the names of the people in the photo.
#include "tests/library/collections/collections_test_support.h"

#include <QBuffer>
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;

namespace {

class PhotoItemTest : public CollectionsTest {
protected:
    // A stored photo whose thumbnail sizes are 4x2, 8x4, 16x8 and 32x16 pixels.
    QVXPhotoFile storedItem(int angle, int n = 1)
    {
        DBImageInfo r = PhotoRecord(n);
        r.fRotateAngle = angle;
        StorePhoto(r);
        // The item is built after storing and has read nothing yet, so its first thumbnail call
        // must go to the tables. Its record is the one that StorePhoto has completed.
        QVXPhotoFile item;
        item.dbImageInfo = r;
        return item;
    }
};

struct AngleCase {
    int stored;
    QSize small;
};

// The small size is 8x4, so a quarter turn shows as 4x8. 450 is 360 + 90 and turns like 90, -90
// swaps the sides too, and 180 and 360 keep them.
TEST_F(PhotoItemTest, ThumbnailsFollowTheAngleStoredInTheRow)
{
    int n = 0;
    for (const AngleCase c : {AngleCase{0, {8, 4}}, AngleCase{90, {4, 8}}, AngleCase{450, {4, 8}},
                              AngleCase{-90, {4, 8}}, AngleCase{180, {8, 4}}, AngleCase{360, {8, 4}}}) {
        QVXPhotoFile item = storedItem(c.stored, ++n);
        item.dbImageInfo.fRotateAngle = 0;  // the row decides, not the record
        EXPECT_EQ(item.getPixmapSmall().size(), c.small) << c.stored;
        // The angle read from the row is used for the picture but not written back into the
        // record.
        EXPECT_EQ(item.getRotateAngle(), 0);
    }
}

// The usual thumbnails have one colour and could not show a direction, so the Mini picture is
// replaced by a white one with a single red corner.
TEST_F(PhotoItemTest, QuarterTurnsGoClockwise)
{
    DBImageInfo r = PhotoRecord(1);
    r.fRotateAngle = 90;
    QVXPhotoFiles scratch;
    Thumbnails thumbnails(r.fullPath);
    QImage marked(4, 2, QImage::Format_RGB32);
    marked.fill(Qt::white);
    marked.setPixel(0, 0, qRgb(255, 0, 0));  // top left
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    marked.save(&buffer, "BMP");
    thumbnails.mini().thumbnail = bmp;
    scratch.addPhotoFileToDB(r, thumbnails.mini(), thumbnails.small(), thumbnails.medium(), thumbnails.large());
    QVXPhotoFile item;
    item.dbImageInfo = r;
    const QImage turned = item.getPixmapMini().toImage();
    ASSERT_EQ(turned.size(), QSize(2, 4));
    // Turned clockwise, pixel (x, y) of a picture of height 2 moves to (1 - y, x), so (0, 0) lands
    // on (1, 0). Turned the other way it would land on (0, 3).
    EXPECT_EQ(turned.pixel(1, 0), qRgb(255, 0, 0));  // now top right
}

TEST_F(PhotoItemTest, MissingThumbnailIsReadAgainOnTheNextCall)
{
    QVXPhotoFile item;
    item.dbImageInfo.fullPath = QStringLiteral("/p/none.jpg");
    // The failed read must not be remembered as the result, or the photo stored next would stay
    // invisible to this item.
    EXPECT_TRUE(item.getPixmapSmall().isNull());
    DBImageInfo r = PhotoRecord(1);
    r.fullPath = item.dbImageInfo.fullPath;
    // Without a turn the small size stays 8x4.
    r.fRotateAngle = 0;
    StorePhoto(r);
    EXPECT_EQ(item.getPixmapSmall().size(), QSize(8, 4));
}

TEST_F(PhotoItemTest, RecentSizeAndDroppedCaches)
{
    QVXPhotoFile item = storedItem(0);
    EXPECT_EQ(item.getPixmapRecent().size(), QSize(4, 2));  // nothing asked yet: Mini
    item.getPixmapLarge();
    EXPECT_EQ(item.getPixmapRecent().size(), QSize(32, 16));

    // A cached thumbnail is not read again: removing its row changes nothing until saveMemory.
    ASSERT_TRUE(Exec(*service.getImageThumbnailLargeDB(), QStringLiteral("delete from ImageThumbnail")));
    EXPECT_EQ(item.getPixmapLarge().size(), QSize(32, 16));
    // Dropping the caches also forgets which size was asked for last, so the recent size is Mini
    // again. Its row still exists and is read anew, while Large now finds no row.
    item.saveMemory();
    EXPECT_EQ(item.getPixmapRecent().size(), QSize(4, 2));
    EXPECT_TRUE(item.getPixmapLarge().isNull());
}

TEST_F(PhotoItemTest, AssignmentCopiesTheRecordOnlyAndSetRecordKeepsCaches)
{
    QVXPhotoFile item = storedItem(0);
    ASSERT_FALSE(item.getPixmapMini().isNull());

    QVXPhotoFile copy(item);
    // With the rows gone, a picture can only come from a cache, which makes the checks below tell
    // copying from reading again.
    ASSERT_TRUE(Exec(*service.getImageThumbnailMiniDB(), QStringLiteral("delete from ImageThumbnail")));
    EXPECT_FALSE(copy.getPixmapMini().isNull()) << "the copy constructor shares the cache";

    DBImageInfo elsewhere = item.dbImageInfo;
    elsewhere.fullPath = QStringLiteral("/p/elsewhere.jpg");
    // The record now names another photo, but the cached picture is still that of the old path. A
    // caller who wants the new one must call saveMemory first.
    item.setDBImageInfo(elsewhere);
    EXPECT_FALSE(item.getPixmapMini().isNull()) << "setDBImageInfo keeps the cache";

    QVXPhotoFile assigned;
    assigned = item;
    EXPECT_EQ(assigned.dbImageInfo.fullPath, elsewhere.fullPath);
    // Assignment brings the path but no cached picture, and the table has no row left to read.
    EXPECT_TRUE(assigned.getPixmapMini().isNull());
}

TEST_F(PhotoItemTest, SmallBytesAreTheStoredOnesWhateverTheAngle)
{
    QVXPhotoFile item = storedItem(90);
    // The bytes are compared with a freshly made thumbnail: the stored angle of 90 applies to
    // pixmaps only, not to the raw bytes.
    EXPECT_EQ(item.getByteArraySmall(), Thumbnails(item.dbImageInfo.fullPath).small().thumbnail);
    QVXPhotoFile none;
    EXPECT_TRUE(none.getByteArraySmall().isEmpty());
}

TEST_F(PhotoItemTest, PeopleNamesOnePerFaceRowInRowOrder)
{
    QVXPhotoFile item = storedItem(0);
    ImageFaceInfoDB& faces = *service.getImageFaceInfoDB();
    PeopleInfoDB& people = *service.getPeopleInfoDB();
    // The middle face has a GUID without a person. It must yield an empty name in its place, so
    // the names keep lining up with the face rows.
    for (const char* guid : {"g-ann", "g-nobody", "g-bob"}) {
        DBImageFaceInfo face;
        face.fullPath = item.dbImageInfo.fullPath;
        face.peopleGUID = QLatin1String(guid);
        ASSERT_TRUE(faces.insertRecord(&face));
    }
    for (auto [name, guid] : {std::pair{"Ann", "g-ann"}, std::pair{"Bob", "g-bob"}}) {
        PEOPLE_INFO person;
        person.name = QLatin1String(name);
        person.peopleGUID = QLatin1String(guid);
        ASSERT_TRUE(people.insertRecord(&person));
    }
    EXPECT_THAT(item.getPeopleNameList(), ElementsAre("Ann", "", "Bob"));
    ASSERT_TRUE(Exec(faces, QStringLiteral("delete from ImageFaceInfo")));
    // The names are kept after the first call, so deleting the face rows does not change the
    // answer of this item.
    EXPECT_EQ(item.getPeopleNameList().size(), 3) << "read once";
    QVXPhotoFile assigned;
    assigned = item;
    // The kept names are not assigned along with the record, and a new read finds no face rows.
    EXPECT_TRUE(assigned.getPeopleNameList().isEmpty());
}

}  // namespace
