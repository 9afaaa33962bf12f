// The service root: which collections each side creates, what each is given, repeated calls, the
// UPnP file collection's kind, and the order of deletion. Stand-in makers record what the root does.
#include "library/collections/image_face_info.h"
#include "library/collections/people.h"
#include "library/collections/photo_name_lists.h"
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// What a stand-in maker made: its kind and what the root handed it.
struct FakeCollection {
    std::string kind;
    // Stays null for a kind whose maker takes no collection. It is compared by address only.
    const void* given = nullptr;
    int mediaKind = 0;

    // The overloads let one maker template serve each kind: a collection pointer converts to const
    // void*, while a media kind picks the version below.
    void take(const void* collection) { given = collection; }
    void take(MEDIA_ITEM_TYPE kindOfMedia) { mediaKind = kindOfMedia; }
};

struct Journal {
    std::vector<std::string> made;
    std::vector<std::string> destroyed;
    std::vector<QString> removedFromAlbums;
};

// A maker of stand-ins known to the root under the class's name; the root never looks inside.
template <class Collection, class... Args>
CollectionMaker<Collection, Args...> Fake(Journal& journal, const char* kind)
{
    // The kind is captured as a bare pointer, which holds because the callers pass string
    // literals.
    return {[&journal, kind](Args... args) {
                // Only the kind is set here. The fold then calls take once per argument, and with
                // no arguments it does nothing, leaving the defaults.
                auto* fake = new FakeCollection{kind};
                (fake->take(args), ...);
                journal.made.push_back(kind);
                // The result is a FakeCollection under another type, so it may only be compared or
                // cast back, never used as a Collection. It has to be deleted by the function
                // below, which restores the real type first.
                return reinterpret_cast<Collection*>(fake);
            },
            [&journal](Collection* made) {
                auto* fake = reinterpret_cast<FakeCollection*>(made);
                // The kind is noted before the delete, as it lives inside the object.
                journal.destroyed.push_back(fake->kind);
                delete fake;
            }};
}

// Valid only for a non-null pointer that came from a Fake maker; a real collection would be read
// as the wrong type.
template <class Collection>
const FakeCollection& FakeOf(Collection* made)
{
    return *reinterpret_cast<const FakeCollection*>(made);
}

// The root uses the "photos" maker for both the photo and the deleted-photo collection, so that
// label appears twice in the journal.
CollectionFactory FakeFactory(Journal& journal)
{
    CollectionFactory f;
    f.photoFiles = Fake<QVXPhotoFiles>(journal, "photos");
    f.photoOnlineFiles = Fake<QVXPhotoOnlineFiles>(journal, "online photos");
    static_cast<CollectionMaker<QVXPhotoAlbums, QVXPhotoFiles*>&>(f.photoAlbums) =
        Fake<QVXPhotoAlbums, QVXPhotoFiles*>(journal, "albums");
    // Answers true, so a test can tell a removal that got here from the false the root returns
    // when it has no album collection.
    f.photoAlbums.removePhoto = [&journal](QVXPhotoAlbums*, QString& path) {
        journal.removedFromAlbums.push_back(path);
        return true;
    };
    f.photoOnlineAlbums = Fake<QVXPhotoOnlineAlbums, QVXPhotoOnlineFiles*>(journal, "online albums");
    f.people = Fake<QVXPeople>(journal, "people");
    f.peoples = Fake<QVXPeoples>(journal, "people list");
    f.peopleGroups = Fake<QVXPeopleGroups>(journal, "people groups");
    f.imageFaceInfo = Fake<CQVXImageFaceInfo>(journal, "faces");
    f.photoTags = Fake<QVXPhotoTags>(journal, "tags");
    f.photoAddresses = Fake<QVXPhotoAddresses>(journal, "addresses");
    f.videoFiles = Fake<QVXVideoFiles>(journal, "videos");
    f.videoPlaylists = Fake<QVXVideoPlaylists, QVXVideoFiles*>(journal, "playlists");
    f.upnpServers = Fake<QVXUPnPServers>(journal, "upnp servers");
    f.upnpFiles = Fake<QVXUPnPFiles, MEDIA_ITEM_TYPE>(journal, "upnp files");
    return f;
}

// The UPnP file collection is left out because its getter needs a media kind and makes the
// collection on demand. A collection added to the root must be added here too, or AllNull and the
// comparisons of getters will miss it.
std::vector<const void*> Getters(const Albumory& root)
{
    return {root.getQVXPhotoFiles(),  root.getDeletedPhotoFiles(),  root.getQVXPhotoOnlineFiles(),
            root.getQVXPhotoAlbums(), root.getQVXPhotoOnlineAlbums(), root.getQVXUPnPServers(),
            root.getQVXPeople(),      root.getQVXPeoples(),          root.getQVXPeopleGroups(),
            root.getQVXImageFaceInfo(), root.getQVXVideoFiles(),     root.getQVXVideoPlaylists(),
            root.getQVXPhotoTags(),   root.getQVXPhotoAddresses()};
}

bool AllNull(const Albumory& root)
{
    for (const void* collection : Getters(root)) {
        if (collection) return false;
    }
    return true;
}

// The root is reached through getAlbumory and not owned by the fixture, so TearDown has to empty
// it. That happens while the journal and the factory are still alive, which the deleting functions
// need.
class ServiceRootTest : public ::testing::Test {
protected:
    void TearDown() override { root.UnInitialize(); }

    Journal journal;
    ScopedFactory factory{FakeFactory(journal)};
    Albumory& root = *getAlbumory();
};

TEST_F(ServiceRootTest, HoldsNothingUntilInitialized)
{
    EXPECT_TRUE(AllNull(root));
    // Emptying a root that holds nothing is allowed and deletes nothing.
    root.UnInitialize();
    EXPECT_THAT(journal.destroyed, IsEmpty());
    QString path = QStringLiteral("/p/a.jpg");
    EXPECT_FALSE(root.removePhotoFromAlbums(path));
}

TEST_F(ServiceRootTest, PhotoSideIsMadeOnceInItsOrderWithTheCollectionsItPointsTo)
{
    root.Initialize(true);
    // The second "photos", in ninth place, is the deleted-photo collection. It has the same kind
    // as the first but must be a separate object.
    EXPECT_THAT(journal.made, ElementsAre("photos", "online photos", "albums", "online albums", "people",
                                          "people list", "people groups", "faces", "photos", "tags", "addresses",
                                          "upnp servers"));
    EXPECT_EQ(FakeOf(root.getQVXPhotoAlbums()).given, root.getQVXPhotoFiles());
    EXPECT_NE(root.getQVXPhotoFiles(), root.getDeletedPhotoFiles());
    EXPECT_EQ(FakeOf(root.getQVXPhotoOnlineAlbums()).given, root.getQVXPhotoOnlineFiles());
    EXPECT_EQ(root.getQVXVideoFiles(), nullptr);

    // Equal pointers after the second call, with nothing made, show that the existing collections
    // were kept and not replaced.
    const auto before = Getters(root);
    journal.made.clear();
    root.Initialize(true);
    EXPECT_THAT(journal.made, IsEmpty());
    EXPECT_EQ(Getters(root), before);
}

TEST_F(ServiceRootTest, VideoThenPhotoSideKeepsTheVideosAndOneServerCollection)
{
    root.Initialize(false);
    EXPECT_THAT(journal.made, ElementsAre("videos", "playlists", "upnp servers"));
    EXPECT_EQ(FakeOf(root.getQVXVideoPlaylists()).given, root.getQVXVideoFiles());
    QVXVideoFiles* videos = root.getQVXVideoFiles();

    root.Initialize(true);
    EXPECT_EQ(root.getQVXVideoFiles(), videos);
    // The journal is not cleared between the two calls, so this counts the server collections made
    // by both sides together.
    EXPECT_EQ(std::count(journal.made.begin(), journal.made.end(), "upnp servers"), 1);
    EXPECT_NE(root.getQVXPhotoFiles(), nullptr);
}

TEST_F(ServiceRootTest, UPnPFileCollectionKeepsTheKindOfItsFirstCall)
{
    // No Initialize comes first: this getter makes the collection itself. A later call with
    // another kind gets the same object, still of the first kind.
    QVXUPnPFiles* images = root.getQVXUPnPFiles(MEDIA_ITEM_IMAGE);
    EXPECT_EQ(root.getQVXUPnPFiles(MEDIA_ITEM_VIDEO), images);
    EXPECT_EQ(FakeOf(images).mediaKind, MEDIA_ITEM_IMAGE);

    root.UnInitialize();
    // Once the root has been emptied, the next call makes a new collection and its kind counts
    // again.
    EXPECT_EQ(FakeOf(root.getQVXUPnPFiles(MEDIA_ITEM_VIDEO)).mediaKind, MEDIA_ITEM_VIDEO);
}

TEST_F(ServiceRootTest, UnInitializeDeletesEachCollectionBeforeTheOneItPointsTo)
{
    root.Initialize(true);
    root.Initialize(false);
    // Neither side of Initialize makes the UPnP file collection, so it is asked for here to be
    // part of the deletion order.
    root.getQVXUPnPFiles(MEDIA_ITEM_AUDIO);
    root.UnInitialize();
    // The twelve photo-side collections, the videos, the playlists and the UPnP files make
    // fifteen. Albums go before photos, online albums before online photos and playlists before
    // videos, because the first of each pair was handed a pointer to the second.
    EXPECT_THAT(journal.destroyed,
                ElementsAre("faces", "people groups", "people list", "people", "online albums", "online photos",
                            "albums", "photos", "upnp servers", "upnp files", "playlists", "videos", "photos", "tags",
                            "addresses"));
    EXPECT_TRUE(AllNull(root));

    journal.made.clear();
    root.Initialize(true);
    // An emptied root can be filled again, with all twelve collections of the photo side.
    EXPECT_EQ(journal.made.size(), 12u);
}

TEST_F(ServiceRootTest, PhotoRemovalReachesTheAlbumCollectionThatWasMade)
{
    root.Initialize(true);
    QString path = QStringLiteral("/p/a.jpg");
    EXPECT_TRUE(root.removePhotoFromAlbums(path));
    EXPECT_THAT(journal.removedFromAlbums, ElementsAre(path));
}

TEST(ServiceRootLibraryFactory, MakesThisPartsCollectionsAndLeavesKindsWithoutAClassEmpty)
{
    // Starts from the library's real makers and empties two of them. Initialize and UnInitialize
    // must both get past an empty maker, and its getter then gives null.
    CollectionFactory withoutLaterKinds = LibraryCollectionFactory();
    withoutLaterKinds.photoAlbums = {};
    withoutLaterKinds.upnpServers = {};
    ScopedFactory factory(withoutLaterKinds);
    Albumory& root = *getAlbumory();
    root.Initialize(true);
    EXPECT_NE(qobject_cast<QVXPhotoFiles*>(root.getQVXPhotoFiles()), nullptr);
    EXPECT_NE(qobject_cast<QVXPhotoFiles*>(root.getDeletedPhotoFiles()), nullptr);
    EXPECT_NE(qobject_cast<QVXPhotoTags*>(root.getQVXPhotoTags()), nullptr);
    EXPECT_NE(qobject_cast<QVXPhotoAddresses*>(root.getQVXPhotoAddresses()), nullptr);
    EXPECT_NE(qobject_cast<QVXPeople*>(root.getQVXPeople()), nullptr);
    EXPECT_NE(qobject_cast<QVXPeoples*>(root.getQVXPeoples()), nullptr);
    EXPECT_NE(qobject_cast<QVXPeopleGroups*>(root.getQVXPeopleGroups()), nullptr);
    EXPECT_NE(qobject_cast<CQVXImageFaceInfo*>(root.getQVXImageFaceInfo()), nullptr);
    EXPECT_EQ(root.getQVXPhotoAlbums(), nullptr);
    EXPECT_EQ(root.getQVXUPnPServers(), nullptr);
    // There is no fixture to do this, and it must come before the factory goes out of scope. The
    // checks above are EXPECT and not ASSERT, so a failed one does not skip it.
    root.UnInitialize();
    EXPECT_TRUE(AllNull(root));
}

}  // namespace
