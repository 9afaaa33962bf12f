// The trash can and removal: the mark alone changes on send and restore; removal takes the row,
// its thumbnails, its share of the tag and address counts and its album entries with it.
#include "library/collections/photo_name_lists.h"
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class PhotoTrashTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        StorePhoto(stored);
        CollectionFactory factory = LibraryCollectionFactory();
        // The album collection is a stand-in that notes which paths leave the albums.
        static_cast<CollectionMaker<QVXPhotoAlbums, QVXPhotoFiles*>&>(factory.photoAlbums) = {
            [](QVXPhotoFiles*) { return reinterpret_cast<QVXPhotoAlbums*>(new int(0)); },
            [](QVXPhotoAlbums* albums) { delete reinterpret_cast<int*>(albums); }};
        // Returning true reports success. The lambda captures the fixture, so the factory must not
        // be called after the fixture is gone.
        factory.photoAlbums.removePhoto = [this](QVXPhotoAlbums*, QString& path) {
            leftAlbums.push_back(path);
            return true;
        };
        replaced = std::make_unique<ScopedFactory>(factory);
        root.Initialize(true);
        library = root.getQVXPhotoFiles();
        library->loadImageInfoFromDatabase(nullptr);
        // Looked up by the id that storing left in the record.
        item = library->findPhotoFileByID(stored.id);
        ASSERT_NE(item, nullptr);
    }
    // Runs before the members are destroyed, so the root is taken down while the replaced factory
    // still exists. The root is shared by all tests and must not stay initialised.
    void TearDown() override { root.UnInitialize(); }

    DBImageInfo stored = PhotoRecord(1);
    Albumory& root = *getAlbumory();
    std::unique_ptr<ScopedFactory> replaced;
    QVXPhotoFiles* library = nullptr;
    // Belongs to the library collection; the tests do not delete it.
    QVXPhotoFile* item = nullptr;
    std::vector<QString> leftAlbums;
};

TEST_F(PhotoTrashTest, SendAndRestoreChangeOnlyTheMark)
{
    // Taken before the mark is set, so that the full row and all four thumbnails can be compared
    // after the round trip.
    const QVariantList before = RowOfPath(stored.fullPath);
    const auto thumbnailsBefore = StoredThumbnails(stored.fullPath);
    PhotoSignals librarySignals(*library);
    ASSERT_TRUE(library->sendPhotoFileToTrashcan(item));
    EXPECT_EQ(library->photoFilesCount(), 0);
    EXPECT_FALSE(item->dbImageInfo.fIsDeleted) << "the item in memory keeps its mark";
    EXPECT_THAT(librarySignals.take(), ElementsAre("deleted " + stored.fullPath.toStdString()));
    // Column 15 is the trash mark.
    EXPECT_EQ(RowOfPath(stored.fullPath)[15].toInt(), 1);

    QVXPhotoFiles* trash = root.getDeletedPhotoFiles();
    EXPECT_EQ(trash->photoFilesCount(), 0) << "the caller puts it into the trash collection";
    // The trash collection is filled from the row, so this also shows that the mark reached the
    // database.
    trash->loadDeletedImageInfoFromDatabase();
    ASSERT_EQ(trash->photoFilesCount(), 1);
    ASSERT_TRUE(trash->restorePhotoFileToLib(trash->getPhotoFile(0)));
    EXPECT_EQ(trash->photoFilesCount(), 0);
    // Every column is compared, so the mark must be back at its old value and nothing else, such
    // as the modify date, may have moved.
    EXPECT_EQ(storagetest::DescribeAll(RowOfPath(stored.fullPath)), storagetest::DescribeAll(before));
    EXPECT_EQ(StoredThumbnails(stored.fullPath), thumbnailsBefore);
}

// The item leaves the collection only once its mark is stored, so a refused write leaves memory
// and database in agreement.
TEST_F(PhotoTrashTest, FailedMarkKeepsTheItem)
{
    RefuseWrites(infos);
    EXPECT_FALSE(library->sendPhotoFileToTrashcan(item));
    EXPECT_EQ(library->photoFilesCount(), 1);
}

TEST_F(PhotoTrashTest, RemovalTakesRowsCountsAndAlbumEntries)
{
    QVXPhotoTags& tags = *root.getQVXPhotoTags();
    QVXPhotoAddresses& addresses = *root.getQVXPhotoAddresses();
    QString otherTag = QStringLiteral("other");
    // The photo's tag is counted twice and the other once. Removing the photo takes one from its
    // own tag, 2 to 1, and leaves the other at 1.
    for (QString* tag : {&stored.mediaTag, &stored.mediaTag, &otherTag}) tags.addPhotoTagToDB(*tag);
    DBAddressInfo place;
    place.addr = stored.address;
    // Counted once, so the removal brings it to zero, and the address row must then disappear
    // instead of staying with a count of 0.
    addresses.addPhotoAddressToDB(place);

    ASSERT_TRUE(library->deletePhotoFileFromDB(item));
    EXPECT_TRUE(RowOfPath(stored.fullPath).isEmpty());
    for (const QByteArray& thumbnail : StoredThumbnails(stored.fullPath)) EXPECT_TRUE(thumbnail.isEmpty());
    // Rows come back sorted by tag, so this expectation needs "other" to sort before the photo's
    // tag.
    EXPECT_EQ(Rows(*service.getTagListDB(), QStringLiteral("select tag, count from TagList order by tag")),
              (QVector<QVariantList>{{otherTag, 1}, {stored.mediaTag, 1}}));
    EXPECT_EQ(CountRows(*service.getAddrListDB()), 0);
    EXPECT_THAT(leftAlbums, ElementsAre(stored.fullPath));
    EXPECT_EQ(library->photoFilesCount(), 0);
}

TEST_F(PhotoTrashTest, RemovalWithoutTagOrAddressLeavesTheListsAlone)
{
    QString tag = QStringLiteral("kept");
    root.getQVXPhotoTags()->addPhotoTagToDB(tag);
    // Cleared on the held item, which is what the removal is given. With both empty no count may
    // be lowered, so the unrelated tag keeps its row.
    item->dbImageInfo.mediaTag.clear();
    item->dbImageInfo.address.clear();
    // The row is gone already: the removal still runs every later step.
    ASSERT_TRUE(Exec(infos, QStringLiteral("delete from ImageInfo")));
    // Deleting no row counts as success, because the statement itself ran.
    ASSERT_TRUE(library->deletePhotoFileFromDB(item));
    EXPECT_EQ(CountRows(*service.getTagListDB()), 1);
    for (const QByteArray& thumbnail : StoredThumbnails(stored.fullPath)) EXPECT_TRUE(thumbnail.isEmpty());
    EXPECT_THAT(leftAlbums, ElementsAre(stored.fullPath));
}

TEST_F(PhotoTrashTest, FailedRemovalRemovesNothing)
{
    // When the row cannot be deleted, the thumbnails, the album entries and the item in memory
    // must all stay, or a photo still stored would lose its parts.
    RefuseWrites(infos);
    EXPECT_FALSE(library->deletePhotoFileFromDB(item));
    for (const QByteArray& thumbnail : StoredThumbnails(stored.fullPath)) EXPECT_FALSE(thumbnail.isEmpty());
    EXPECT_THAT(leftAlbums, IsEmpty());
    EXPECT_EQ(library->photoFilesCount(), 1);
}

TEST_F(PhotoTrashTest, LostFileGetsItsThumbnailsAndColumnsBack)
{
    Thumbnails again(stored.fullPath, qRgb(0, 0, 255));
    // The new value is set on the item first; the flag passed below only chooses which column is
    // written from it.
    item->dbImageInfo.fIsLocalLost = false;
    ASSERT_TRUE(library->restoreDBImageInfo4LostImageFile(item, again.mini(), again.small(), again.medium(),
                                                          again.large(), PhotoUpdate::IsLocalLost));
    EXPECT_EQ(StoredThumbnails(stored.fullPath)[2], again.medium().thumbnail);
    // Column 19 holds the lost mark.
    EXPECT_EQ(RowOfPath(stored.fullPath)[19].toInt(), 0);

    // The thumbnails are written before the columns, so a refusal here must end the call before
    // the row is touched.
    RefuseWrites(*service.getImageThumbnailLargeDB());
    item->dbImageInfo.fIsLocalLost = true;
    EXPECT_FALSE(library->restoreDBImageInfo4LostImageFile(item, again.mini(), again.small(), again.medium(),
                                                           again.large(), PhotoUpdate::IsLocalLost));
    // The 0 comes from the first call; the true now set on the item would have stored 1.
    EXPECT_EQ(RowOfPath(stored.fullPath)[19].toInt(), 0) << "no column is written after a failed thumbnail";
}

}  // namespace
