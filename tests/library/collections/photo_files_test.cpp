// The photo collection's list: owned copies, first-match lookups by id and path, update and delete
// by id with their signals, removed items staying readable, and the loads from "ImageInfo".
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;

namespace {

// Only the two keys that the lookups compare, id and path, are set. Every other field keeps its
// default, and no database row stands behind the item.
QVXPhotoFile Item(int id, const QString& path)
{
    QVXPhotoFile item;
    item.dbImageInfo.id = id;
    item.dbImageInfo.fullPath = path;
    return item;
}

class PhotoListTest : public ::testing::Test {
protected:
    QVXPhotoFiles files;
    // Members are built in the order they are declared, so files must stay above signals_, which
    // is constructed from it.
    PhotoSignals signals_{files};
};

TEST_F(PhotoListTest, AddStoresACopyAndAnnouncesIt)
{
    QVXPhotoFile mine = Item(7, QStringLiteral("/p/a.jpg"));
    ASSERT_TRUE(files.addPhotoFile(&mine));
    QVXPhotoFile* stored = files.getPhotoFile(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &mine);
    // The caller's item is changed after the add. A collection that kept the pointer, or shared
    // the record, would now show the new path.
    mine.dbImageInfo.fullPath = QStringLiteral("/p/changed.jpg");
    EXPECT_EQ(stored->dbImageInfo.fullPath, QStringLiteral("/p/a.jpg"));
    EXPECT_THAT(signals_.take(), ElementsAre("added 0 /p/a.jpg"));
    // With one item held, 0 is the only valid index. The values just outside the range, -1 and 1,
    // give null instead of reading past the list.
    EXPECT_EQ(files.getPhotoFile(-1), nullptr);
    EXPECT_EQ(files.getPhotoFile(1), nullptr);
}

TEST_F(PhotoListTest, DuplicatesAreKeptAndTheFirstOneIsFoundUpdatedAndDeleted)
{
    QVXPhotoFile a = Item(1, QStringLiteral("/p/a.jpg"));
    QVXPhotoFile b = Item(2, QStringLiteral("/p/b.jpg"));
    files.addPhotoFile(&a);
    files.addPhotoFile(&b);
    // The list now holds the ids 1, 2, 1, so index 0 and index 2 agree in both id and path and
    // only their order tells them apart.
    files.addPhotoFile(&a);
    QVXPhotoFile* first = files.getPhotoFile(0);
    QVXPhotoFile* second = files.getPhotoFile(2);
    QString path = QStringLiteral("/p/a.jpg");
    EXPECT_EQ(files.findPhotoFileByID(1), first);
    EXPECT_EQ(files.findPhotoFile(path), first);
    EXPECT_EQ(files.getPhotoFileIndex(path), 0);
    // Drops the three "added" entries, so that the last check sees the update and the delete
    // alone.
    signals_.take();

    QVXPhotoFile renamed = Item(1, QStringLiteral("/p/renamed.jpg"));
    // The update looks for id 1 and stops at index 0. The twin at index 2 keeps /p/a.jpg, which is
    // why the path lookups move from index 0 to index 2.
    files.updatePhotoFile(&renamed);
    EXPECT_EQ(first->dbImageInfo.fullPath, QStringLiteral("/p/renamed.jpg"));
    EXPECT_EQ(files.findPhotoFile(path), second);
    EXPECT_EQ(files.getPhotoFileIndex(path), 2);

    // The match is by id alone: a still says /p/a.jpg, yet the item that goes is the renamed one
    // at index 0. The twin slides from index 2 to 1.
    files.deletePhotoFile(&a);
    EXPECT_EQ(files.photoFilesCount(), 2);
    EXPECT_EQ(files.findPhotoFileByID(1), second);
    EXPECT_EQ(files.getPhotoFileIndex(path), 1);
    // The removed item stays readable while the collection lives.
    EXPECT_EQ(first->dbImageInfo.fullPath, QStringLiteral("/p/renamed.jpg"));
    // The "deleted" entry names /p/a.jpg and not the renamed path, so the signal reports the item
    // the caller passed in rather than the one taken from the list.
    EXPECT_THAT(signals_.take(), ElementsAre("updated 0 /p/renamed.jpg", "deleted /p/a.jpg"));
}

TEST_F(PhotoListTest, UnknownIdsChangeNothingAndStillSignal)
{
    QVXPhotoFile a = Item(1, QStringLiteral("/p/a.jpg"));
    files.addPhotoFile(&a);
    signals_.take();
    QVXPhotoFile stranger = Item(99, QStringLiteral("/p/x.jpg"));
    // Success here does not mean that an item was found. The update signal then carries index -1
    // and a null item, so a receiver has to check before it uses either.
    EXPECT_TRUE(files.updatePhotoFile(&stranger));
    EXPECT_TRUE(files.deletePhotoFile(&stranger));
    EXPECT_EQ(files.photoFilesCount(), 1);
    EXPECT_THAT(signals_.take(), ElementsAre("updated -1 null", "deleted /p/x.jpg"));
}

TEST_F(PhotoListTest, PathsMatchExactly)
{
    QVXPhotoFile a = Item(1, QStringLiteral("/p/Beach.jpg"));
    files.addPhotoFile(&a);
    // Each variant differs in one respect: the case of the name, the case of the extension, the
    // separators. Elements of an initializer list are const, so taking them by value gives the
    // lookups a modifiable string.
    for (QString other : {QStringLiteral("/p/beach.jpg"), QStringLiteral("/p/Beach.JPG"), QStringLiteral("\\p\\Beach.jpg")}) {
        EXPECT_EQ(files.findPhotoFile(other), nullptr) << other.toStdString();
        EXPECT_EQ(files.getPhotoFileIndex(other), -1);
    }
}

// The host writes a held item's fields directly: the lookups find it under its new keys at once,
// and no longer under the old ones.
TEST_F(PhotoListTest, KeysChangedInPlaceAreFoundUnderTheNewKeysOnly)
{
    QVXPhotoFile a = Item(1, QStringLiteral("/p/a.jpg"));
    QVXPhotoFile b = Item(2, QStringLiteral("/p/b.jpg"));
    files.addPhotoFile(&a);
    files.addPhotoFile(&b);
    QVXPhotoFile* stored = files.getPhotoFile(0);
    // The keys are written through the pointer without any call to the collection. A lookup that
    // relied on keys remembered from the add would still find the old path and id.
    stored->dbImageInfo.fullPath = QStringLiteral("/p/moved.jpg");
    stored->dbImageInfo.id = 5;
    QString oldPath = QStringLiteral("/p/a.jpg");
    QString newPath = QStringLiteral("/p/moved.jpg");
    EXPECT_EQ(files.findPhotoFile(oldPath), nullptr);
    EXPECT_EQ(files.findPhotoFileByID(1), nullptr);
    EXPECT_EQ(files.findPhotoFile(newPath), stored);
    EXPECT_EQ(files.getPhotoFileIndex(newPath), 0);
    EXPECT_EQ(files.findPhotoFileByID(5), stored);

    // Taking another item's path makes the first in list order the one found.
    QVXPhotoFile* second = files.getPhotoFile(1);
    // For a moment both items hold newPath. The next line moves the item at index 0 away, which
    // leaves index 1 as the only match.
    second->dbImageInfo.fullPath = newPath;
    stored->dbImageInfo.fullPath = QStringLiteral("/p/again.jpg");
    EXPECT_EQ(files.findPhotoFile(newPath), second);
}

TEST_F(PhotoListTest, ReceiversOnTheSameThreadMayCallBackIntoTheCollection)
{
    std::vector<int> seen;
    // Runs while the signal is being emitted, because a lambda connected without a context object
    // is called directly. If the collection emitted while holding a lock that cannot be taken
    // twice, these calls would hang.
    auto reenter = [&](int index, QVXPhotoFile* item) {
        seen.push_back(files.photoFilesCount());
        EXPECT_EQ(files.getPhotoFile(index), item);
        EXPECT_EQ(files.findPhotoFileByID(item->dbImageInfo.id), item);
    };
    QObject::connect(&files, &QVXPhotoFiles::photoFileAdded, reenter);
    QObject::connect(&files, &QVXPhotoFiles::photoFileUpdated, reenter);
    // Looks at the count only: by the time this signal arrives the item is no longer in the list,
    // so the lookups in reenter would not find it.
    QObject::connect(&files, &QVXPhotoFiles::photoFileDeleted, [&](QVXPhotoFile*) { seen.push_back(files.photoFilesCount()); });
    QVXPhotoFile a = Item(1, QStringLiteral("/p/a.jpg"));
    files.addPhotoFile(&a);
    files.updatePhotoFile(&a);
    files.deletePhotoFile(&a);
    // The counts seen during add, update and delete are 1, 1 and 0, so each signal comes after the
    // list has changed.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0}));
}

TEST_F(PhotoListTest, CopyBufferHandsOutTheItemsInOrder)
{
    QVXPhotoFile a = Item(1, QStringLiteral("/p/a.jpg"));
    QVXPhotoFile b = Item(2, QStringLiteral("/p/b.jpg"));
    files.addPhotoFile(&a);
    files.addPhotoFile(&b);
    QVector<QVXPhotoFile*> vector;
    QList<QVXPhotoFile*> list;
    // Both copies are made under one lock and so show the same state. They hold pointers to the
    // collection's own items, not new ones, as the comparison with getPhotoFile shows.
    files.lockBuffer();
    files.copyBuffer(vector);
    files.copyBuffer(list);
    files.unlockBuffer();
    EXPECT_THAT(vector, ElementsAre(files.getPhotoFile(0), files.getPhotoFile(1)));
    EXPECT_THAT(list, ElementsAre(files.getPhotoFile(0), files.getPhotoFile(1)));
    EXPECT_TRUE(files.getAllPhotoFilesTagList().isEmpty());
    EXPECT_TRUE(files.getAllPhotoFilesPlaceList().isEmpty());
}

// Says stop at the question whose number it was given. The load asks once for each row, after
// adding it, so that number is also the count of items loaded.
class CancelAfter : public CIsLoadCancled {
public:
    explicit CancelAfter(int rows) : m_left(rows) {}
    // With 2 the first call leaves 1 and answers false, the second leaves 0 and answers true. With
    // 1 the first call already answers true.
    bool isLoadCancled() override { return --m_left <= 0; }

private:
    int m_left;
};

class PhotoLoadTest : public CollectionsTest {};

TEST_F(PhotoLoadTest, EveryColumnRoundTripsThroughStoreAndLoad)
{
    DBImageInfo stored = PhotoRecord(3);
    stored.mediaModifyDate = stored.mediaModifyDate.addMSecs(456);  // the table keeps whole seconds
    // The store writes the id of the new row into the record, which is what the id comparison
    // below relies on.
    StorePhoto(stored);
    ASSERT_GT(stored.id, 0);

    QVXPhotoFiles files;
    files.loadImageInfoFromDatabase(nullptr);
    ASSERT_EQ(files.photoFilesCount(), 1);
    const DBImageInfo& loaded = files.getPhotoFile(0)->dbImageInfo;
    const DBImageInfo& r = stored;
    EXPECT_EQ(loaded.id, r.id);
    EXPECT_EQ(loaded.name, r.name);
    EXPECT_EQ(loaded.fullPath, r.fullPath);
    // 5,000,000,003 does not fit in 32 bits. Cut to that width it would come back as 705,032,707.
    EXPECT_EQ(loaded.fileSize, 5'000'000'003LL);
    // The record in memory still has the 456 ms added above, so they come off before it is
    // compared with the whole second read from the table.
    EXPECT_EQ(loaded.mediaModifyDate, r.mediaModifyDate.addMSecs(-456));
    EXPECT_EQ(loaded.mediaRating, r.mediaRating);
    EXPECT_EQ(loaded.mediaTag, r.mediaTag);
    EXPECT_EQ(loaded.mediaComment, r.mediaComment);
    EXPECT_EQ(loaded.exifDate, r.exifDate);
    EXPECT_EQ(loaded.orientation, r.orientation);
    // Positions are compared without tolerance: a store that rounded them on the way to the table
    // would fail here.
    EXPECT_EQ(loaded.latitude, r.latitude);
    EXPECT_EQ(loaded.longitude, r.longitude);
    EXPECT_EQ(loaded.altitude, r.altitude);
    EXPECT_EQ(loaded.address, r.address);
    EXPECT_EQ(loaded.faceDetected, r.faceDetected);
    EXPECT_EQ(loaded.fIsDeleted, r.fIsDeleted);
    EXPECT_EQ(loaded.fIsEdited, r.fIsEdited);
    EXPECT_EQ(loaded.originalPath, r.originalPath);
    EXPECT_EQ(loaded.fIsPhotoRoll, r.fIsPhotoRoll);
    EXPECT_EQ(loaded.fIsLocalLost, r.fIsLocalLost);
    EXPECT_EQ(loaded.fRotateAngle, r.fRotateAngle);
}

TEST_F(PhotoLoadTest, LoadsTakeTheirSideOfTheTrashMarkAndAskTheCancelObject)
{
    for (int n = 0; n < 3; ++n) {
        DBImageInfo r = PhotoRecord(n);
        StorePhoto(r);
    }
    ASSERT_TRUE(Exec(infos, QStringLiteral("update ImageInfo set fIsDeleted=1 where name='Photo 1'")));
    // To SQL a NULL mark equals neither 0 nor 1, so this photo appears in neither load: of four
    // rows the library gets 2 and the trash 1.
    ASSERT_TRUE(Exec(infos, QStringLiteral("update ImageInfo set fIsDeleted=NULL where name='Photo 2'")));
    DBImageInfo kept = PhotoRecord(3);
    StorePhoto(kept);

    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    EXPECT_EQ(library.photoFilesCount(), 2);
    // A load appends to what is held and does not look for doubles, so the same two rows make four
    // items.
    library.loadImageInfoFromDatabase(nullptr);
    EXPECT_EQ(library.photoFilesCount(), 4);

    QVXPhotoFiles trash;
    trash.loadDeletedImageInfoFromDatabase();
    ASSERT_EQ(trash.photoFilesCount(), 1);
    EXPECT_EQ(trash.getPhotoFile(0)->dbImageInfo.name, QStringLiteral("Photo 1"));

    for (int rows : {1, 2}) {
        QVXPhotoFiles cancelled;
        CancelAfter cancel(rows);
        cancelled.loadImageInfoFromDatabase(&cancel);
        // Asking before the row was added would leave one item fewer, 0 and 1 in place of 1 and 2.
        EXPECT_EQ(cancelled.photoFilesCount(), rows);
    }
}

// A removed item stays readable while notices queued before its removal may still carry it, and
// is freed once they are delivered, not kept until the collection goes: its cached thumbnail is
// then shared with nothing but the test's copy.
TEST_F(PhotoLoadTest, ARemovedItemIsFreedOnceTheQueuedNoticesAreDelivered)
{
    DBImageInfo record = PhotoRecord(1);
    StorePhoto(record);
    QVXPhotoFiles main;
    QVXPhotoFiles trash;
    main.loadImageInfoFromDatabase(nullptr);
    // Each pass ends as it began, with one item in main and none in trash, so a leftover from one
    // pass would upset the next.
    for (int cycle = 0; cycle < 3; ++cycle) {
        QVXPhotoFile* item = main.getPhotoFile(0);
        // A QPixmap copy shares its data, and isDetached() is false while another holder exists.
        // That makes this copy a probe for the life of the item's cache.
        const QPixmap thumbnail = item->getPixmapSmall();
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_FALSE(thumbnail.isDetached()) << "shared with the item's cache";
        ASSERT_TRUE(main.sendPhotoFileToTrashcan(item));
        EXPECT_EQ(item->getFullPath(), record.fullPath) << "still readable";
        // Has to come before the wait, since item must not be used once the wait has let it be
        // freed.
        ASSERT_TRUE(trash.addPhotoFile(item));
        EXPECT_TRUE(WaitFor([&] { return thumbnail.isDetached(); })) << "freed";
        QVXPhotoFile* inTrash = trash.getPhotoFile(0);
        ASSERT_TRUE(trash.restorePhotoFileToLib(inTrash));
        // The restore has just taken inTrash out of its collection. The pointer can still be
        // copied from because no queued notice has been delivered in between.
        ASSERT_TRUE(main.addPhotoFile(inTrash));
    }
    EXPECT_EQ(main.photoFilesCount(), 1);
    EXPECT_EQ(trash.photoFilesCount(), 0);
}

TEST_F(PhotoLoadTest, LoadWithoutConnectionLoadsNothing)
{
    DBImageInfo r = PhotoRecord(1);
    StorePhoto(r);
    QVXPhotoFiles files;
    // The row was stored from the test's own thread, so the empty result comes from loading on
    // another thread and not from an empty table.
    storagetest::RunOnThread([&] { files.loadImageInfoFromDatabase(nullptr); });
    EXPECT_EQ(files.photoFilesCount(), 0);
}

}  // namespace
