// The album views: filling from the service root's album collection (sorted once, followed once),
// following it afterwards, the album keys, and the online album view over its own collection.
#include "library/collections/photo_albums.h"
#include "library/collections/photo_albums_sort.h"
#include "library/collections/photo_online_albums.h"
#include "library/collections/photo_online_albums_sort.h"
#include "tests/library/collections/collections_test_support.h"
#include "tests/library/collections/views_test_support.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using viewstest::Held;

namespace {

// Builds a factory with makers for just the two album collections, which the fixture installs
// before it initialises the service root. The tests store albums in those collections, fill sort
// views from them, and then change the collections or the albums to see what the views hold and
// announce. Signal spies are attached after filling where only later changes should count.
CollectionFactory AlbumFactory()
{
    CollectionFactory f;
    // The cast assigns only the maker part of photoAlbums, so its separate removePhoto hook keeps
    // its default.
    static_cast<CollectionMaker<QVXPhotoAlbums, QVXPhotoFiles*>&>(f.photoAlbums) = MakerOf<QVXPhotoAlbums, QVXPhotoFiles*>();
    f.photoOnlineAlbums = MakerOf<QVXPhotoOnlineAlbums, QVXPhotoOnlineFiles*>();
    return f;
}

// The factory member exists before SetUp runs, so Initialize makes its collections through it, and
// it outlives the UnInitialize in TearDown.
class AlbumViewTest : public ::testing::Test {
protected:
    void SetUp() override { getAlbumory()->Initialize(true); }
    void TearDown() override { getAlbumory()->UnInitialize(); }

    QVXPhotoAlbums& albums() { return *getAlbumory()->getQVXPhotoAlbums(); }

    // Stores an album with that name, id and description, holding `photos` photos.
    void store(const char* name, int id, const char* description = "", int photos = 0)
    {
        // This local album is gone when store returns, so tests reach the stored one through
        // albums().getAlbum instead.
        QVXPhotoAlbum album(nullptr);
        album.dbAlbumInfo.name = QString::fromLatin1(name);
        album.dbAlbumInfo.id = id;
        album.dbAlbumInfo.description = QString::fromLatin1(description);
        for (int i = 0; i < photos; ++i) viewstest::AddMember(album, files.add());
        albums().addPhotoAlbum(&album);
    }

    // Gives the names in view order, separated by spaces, so one comparison covers both contents
    // and order.
    static std::string Names(QVXPhotoAlbumsSort& view)
    {
        return viewstest::NamesOf(view.photoAlbumsCount(), [&](int i) { return view.getQVXPhotoAlbum(i)->dbAlbumInfo.name; });
    }

    collectionstest::ScopedFactory factory{AlbumFactory()};
    Held<QVXPhotoFile> files;
};

TEST_F(AlbumViewTest, FillingSortsOnceAndFollowsTheCollectionOnce)
{
    store("cedar", 1);
    store("aspen", 2);
    store("birch", 3);
    QVXPhotoAlbumsSort view;
    // Attached before the first fill so that the reset from its sort is counted.
    QSignalSpy resets(&view, &QVXPhotoAlbumsSort::resetModel);
    view.setupDataWithAllAlbums(AlbumsSortFileName, Qt::AscendingOrder);
    EXPECT_EQ(Names(view), "aspen birch cedar");
    EXPECT_EQ(resets.count(), 1);

    // Place 1 holds birch now and aspen after the refill, so the check below shows that a mark
    // belongs to a place and not to an album.
    view.getQVXViewPhotoAlbum(1)->setSelected(true);
    view.setupDataWithAllAlbums(AlbumsSortFileName, Qt::AscendingOrder);
    EXPECT_EQ(Names(view), "cedar aspen birch") << "the collection's order, the same key: no sort";
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(view.getAllSelectedIndex(), (QList<int>{1})) << "marks stay at their places";

    // These spies start after both fills. Had the second fill connected the view again, one stored
    // album would be announced twice.
    QSignalSpy added(&view, &QVXPhotoAlbumsSort::photoAlbumAdded);
    QSignalSpy updated(&view, &QVXPhotoAlbumsSort::photoAlbumUpdated);
    QSignalSpy deleted(&view, &QVXPhotoAlbumsSort::photoAlbumDeleted);
    // The fourth album stored has index 3 in the collection. By name it would sort first, so 3
    // cannot be mistaken for its sorted place.
    store("alder", 4);
    EXPECT_EQ(added.count(), 1) << "filled twice, followed once";
    EXPECT_EQ(view.photoAlbumsCount(), 4);
    ASSERT_EQ(added[0][0].toInt(), 3) << "the collection's index is passed on";
    // Carries the id aspen was stored under and a new name; the same object then serves to name
    // the album to delete.
    QVXPhotoAlbum changed(nullptr);
    changed.dbAlbumInfo.id = 2;
    changed.dbAlbumInfo.name = QStringLiteral("ash");
    albums().updatePhotoAlbum(&changed);
    EXPECT_EQ(updated.count(), 1);
    albums().deletePhotoAlbum(&changed);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(view.photoAlbumsCount(), 3);
    EXPECT_TRUE(view.ifNeedUpdate());
}

TEST_F(AlbumViewTest, FillingWithoutACollectionLeavesTheView)
{
    QVXPhotoAlbumsSort view;
    // The root gives no album collection after this. The view must then return before it records
    // the requested key, which is why its sort type is still AlbumsSortNone. TearDown calls
    // UnInitialize a second time, which the root accepts.
    getAlbumory()->UnInitialize();
    view.setupDataWithAllAlbums(AlbumsSortFileName, Qt::AscendingOrder);
    EXPECT_EQ(view.photoAlbumsCount(), 0);
    EXPECT_EQ(view.getAlbumsSortType(), AlbumsSortNone);
}

TEST_F(AlbumViewTest, KeysPlaceNewAlbumsAndDeletionIsAnnouncedAlways)
{
    store("one", 1, "lakes", 3);
    store("two", 2, "forests", 1);
    store("three", 3, "mountains", 2);
    struct Case {
        AlbumsSortType type;
        Qt::SortOrder order;
        const char* expected;
    };
    // Descriptions order as forests, lakes, mountains, which gives two, one, three. The photo
    // counts are 3, 1 and 2 for one, two and three, so ascending gives two, three, one and
    // descending the reverse.
    for (const Case& c : {Case{AlbumsSortDescription, Qt::AscendingOrder, "two one three"},
                          Case{AlbumsSortNumOfPhotos, Qt::AscendingOrder, "two three one"},
                          Case{AlbumsSortNumOfPhotos, Qt::DescendingOrder, "one three two"}}) {
        QVXPhotoAlbumsSort view;
        // The key is set while the view is empty, so each album added afterwards is put in place
        // by it and no later sort is needed.
        view.sortBy(c.type, c.order, false);
        for (int i = 0; i < albums().photoAlbumsCount(); ++i) view.addPhotoAlbum(i, albums().getAlbum(i));
        EXPECT_EQ(Names(view), c.expected) << c.type;
    }

    QVXPhotoAlbumsSort view;
    view.addPhotoAlbum(0, albums().getAlbum(0));
    // The focus is on the only album held, so removing that album must leave no focus, shown as
    // -1.
    view.setFocusIndex(0);
    QSignalSpy deleted(&view, &QVXPhotoAlbumsSort::photoAlbumDeleted);
    view.deletePhotoAlbum(albums().getAlbum(1));
    EXPECT_EQ(deleted.count(), 1) << "announced for an album the view does not hold";
    EXPECT_EQ(view.photoAlbumsCount(), 1);
    view.deletePhotoAlbum(albums().getAlbum(0));
    EXPECT_EQ(view.photoAlbumsCount(), 0);
    EXPECT_EQ(view.getFocusIndex(), -1);
}

// What an album holds orders it: a view sorted by number of photos follows an album whose photos
// change (the photo collection's removals reach the album's own list), though the album
// collection announces nothing; the change is announced to the page once.
TEST_F(AlbumViewTest, AViewSortedByNumberOfPhotosFollowsAnAlbumWhosePhotosChange)
{
    store("small", 1, "", 1);
    store("large", 2, "", 3);
    QVXPhotoAlbumsSort view;
    view.setupDataWithAllAlbums(AlbumsSortNumOfPhotos, Qt::AscendingOrder);
    ASSERT_EQ(Names(view), "small large");
    view.ifNeedUpdate();
    QSignalSpy updated(&view, &QVXPhotoAlbumsSort::photoAlbumUpdated);

    QVXPhotoAlbum* large = albums().getAlbum(1);
    // The list closes up after each removal, so index 0 is the next photo each time. The count of
    // large falls from 3 to 0, below the 1 of small, which swaps the two.
    for (int i = 0; i < 3; ++i) large->getQVXPhotoFilesSort()->deletePhotoFileByIndex(0);
    // The announcement may come after the removals, so the test waits for it. Three removals must
    // still give a single announcement.
    EXPECT_TRUE(collectionstest::WaitFor([&] { return updated.count() > 0; }));
    EXPECT_EQ(Names(view), "large small");
    EXPECT_TRUE(view.ifNeedUpdate());
    ASSERT_EQ(updated.count(), 1);
    // The first argument is the album's place after the move, not its former place 1.
    EXPECT_EQ(updated.at(0).at(0).toInt(), 0);
    EXPECT_EQ(updated.at(0).at(1).value<QVXPhotoAlbum*>(), large);

    // A new album lands by the numbers as they are now.
    store("middle", 3, "", 2);
    // The counts are now 0, 1 and 2. Had the view kept the old count of 3 for large, this order
    // would not come out.
    EXPECT_EQ(Names(view), "large small middle");
    // An album the view no longer holds is followed no more.
    view.deletePhotoAlbum(large);
    // The album is still in the collection, so the pointer stays usable after the view has dropped
    // it. Processing events gives a late announcement the chance to arrive before the count is
    // checked.
    viewstest::AddMember(*large, files.add());
    QCoreApplication::processEvents();
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(AlbumViewTest, OnlineAlbumViewFillsFromItsOwnCollection)
{
    QVXPhotoOnlineAlbums& online = *getAlbumory()->getQVXPhotoOnlineAlbums();
    // The rating doubles as the id, which gives the three albums distinct ids.
    for (auto [name, rating] : {std::pair{"web", 2}, {"cloud", 5}, {"share", 1}}) {
        QVXPhotoOnlineAlbum album(nullptr);
        album.dbOnlineAlbumInfo.name = QString::fromLatin1(name);
        album.dbOnlineAlbumInfo.id = rating;
        album.dbOnlineAlbumInfo.albumRating = rating;
        online.addPhotoOnlineAlbum(&album);
    }
    QVXPhotoOnlineAlbumsSort view;
    view.setupDataWithAllOnlineAlbums(OnlineAlbumsSortRating, Qt::DescendingOrder);
    // The first fill sorts to cloud, web, share; this one, with the same key, puts back the
    // collection's order.
    view.setupDataWithAllOnlineAlbums(OnlineAlbumsSortRating, Qt::DescendingOrder);
    QVXPhotoOnlineAlbum newer(nullptr);
    newer.dbOnlineAlbumInfo.name = QStringLiteral("newer");
    newer.dbOnlineAlbumInfo.albumRating = 3;
    QSignalSpy added(&view, &QVXPhotoOnlineAlbumsSort::photoOnlineAlbumAdded);
    online.addPhotoOnlineAlbum(&newer);
    EXPECT_EQ(added.count(), 1);
    // The ratings stand as 2, 5, 1, not in descending order. For a rating of 3, a bisection meets
    // 5 first and goes right, then meets 1 and stops before it, so newer lands at place 2. A scan
    // from the front would have put it before web.
    EXPECT_EQ(viewstest::NamesOf(view.photoOnlineAlbumsCount(),
                                 [&](int i) { return view.getQVXPhotoOnlineAlbum(i)->dbOnlineAlbumInfo.name; }),
              "web cloud newer share")
        << "refilled in the collection's order; the new album placed by the bisection";
}

}  // namespace
