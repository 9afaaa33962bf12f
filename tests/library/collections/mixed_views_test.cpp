// The mixed views: the photo object view keeps arrival order over four kinds of items; the video
// object view sorts playlists apart from files.
#include "library/collections/photo_album.h"
#include "library/collections/photo_objects_sort.h"
#include "library/collections/photo_online_album.h"
#include "library/collections/video_objs_sort.h"
#include "library/collections/video_playlist.h"
#include "tests/library/collections/views_test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using viewstest::Held;

namespace {

// The file, the online file and the album share id 4, so a lookup that compared ids without the
// kind would hit the wrong entry.
TEST(PhotoObjectViewTest, KindsInArrivalOrderAndRemovalOfEveryEntryOfAnItem)
{
    Held<QVXPhotoFile> files;
    Held<QVXPhotoOnlineFile> onlineFiles;
    QVXPhotoAlbum album(nullptr);
    QVXPhotoOnlineAlbum onlineAlbum(nullptr);
    QVXPhotoFile* file = files.add();
    file->dbImageInfo.id = 4;
    QVXPhotoOnlineFile* onlineFile = onlineFiles.add();
    onlineFile->dbOnlineImageInfo.id = 4;  // the same id in another kind
    album.dbAlbumInfo.id = 4;

    QVXPhotoObjectsSort view;
    QSignalSpy added(&view, &QVXPhotoObjectsSort::photoObjectAdded);
    view.addPhotoFile(0, file);
    // Index 0 is passed each time, yet the entries are expected one after the other: the view does
    // not place them by this argument.
    view.addPhotoAlbum(0, &album);
    view.addPhotoOnlineFile(0, onlineFile);
    view.addPhotoOnlineAlbum(0, &onlineAlbum);
    // The same file again gets an entry of its own, which makes five entries from four items.
    view.addPhotoFile(0, file);
    ASSERT_EQ(view.photoObjectsCount(), 5);
    EXPECT_EQ(added.count(), 5);
    // Each pair is (is a file, is online), in the order of the add calls above: file, album,
    // online file, online album, file.
    const std::pair<bool, bool> kinds[] = {{true, false}, {false, false}, {true, true}, {false, true}, {true, false}};
    for (int i = 0; i < 5; ++i) {
        QVXViewPhotoObject* entry = view.getQVXViewPhotoObject(i);
        EXPECT_EQ(std::pair(entry->isFile(), entry->isOnline()), kinds[i]) << i;
    }
    EXPECT_EQ(view.getQVXViewPhotoObject(2)->getQVXPhotoOnlineFile(), onlineFile);

    QSignalSpy updated(&view, &QVXPhotoObjectsSort::photoObjectUpdated);
    // Index 9 lies beyond the five entries. The update must still reach entry 1, so the album is
    // found by what it is and not by the index.
    view.updatePhotoAlbum(9, &album);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated[0][0].value<QVXViewPhotoObject*>(), view.getQVXViewPhotoObject(1));

    QVXViewPhotoObject* last = view.getQVXViewPhotoObject(4);
    last->setSelect(true);
    // The index counts selected entries only, so 0 names the entry that stands at position 4 in
    // the view.
    EXPECT_EQ(view.getSelectedObject(0), last);
    QSignalSpy deleted(&view, &QVXPhotoObjectsSort::photoObjectDeleted);
    // A copy at another address with the same id shows that removal matches by id. It takes
    // entries 0 and 4, so 5 - 2 = 3 remain.
    QVXPhotoFile sameRow = *file;
    view.deletePhotoFile(&sameRow);
    EXPECT_EQ(deleted.count(), 2);
    EXPECT_EQ(view.photoObjectsCount(), 3) << "entries of other kinds with the same id stay";
    // Asking also clears the flag: this call answers true, and the next one answers false because
    // the removal in between does not set it again.
    EXPECT_TRUE(view.ifNeedUpdate());
    view.deletePhotoObjectByIndex(0);
    EXPECT_FALSE(view.ifNeedUpdate()) << "removals leave the flag";
}

// The fixture owns the videos and playlists while the views refer to them. Views are locals of a
// test and so are destroyed before the items.
class VideoObjViewTest : public ::testing::Test {
protected:
    QVXVideoFile* video(const char* name, const char* format, int id)
    {
        QVXVideoFile* file = files.add();
        file->videoInfo.name = QString::fromLatin1(name);
        file->videoInfo.format = QString::fromLatin1(format);
        file->videoInfo.id = id;
        return file;
    }
    QVXVideoPlaylist* playlist(const char* name, int id)
    {
        // Holding each playlist by pointer keeps its address fixed when the vector grows, so
        // pointers handed out earlier stay valid.
        playlists.push_back(std::make_unique<QVXVideoPlaylist>(nullptr));
        playlists.back()->dbVideoPlayListInfo.name = QString::fromLatin1(name);
        playlists.back()->dbVideoPlayListInfo.id = id;
        return playlists.back().get();
    }
    // Playlists are written in brackets, so one string shows both the order and the kind of the
    // entries.
    static std::string Names(QVXVideoObjsSort& view)
    {
        return viewstest::NamesOf(view.photoFilesCount(), [&](int i) {
            QVXViewVideoObj* entry = view.getQVXPhotoFile(i);
            return entry->IsFile() ? entry->getQVXPhotoFile()->videoInfo.name
                                   : QStringLiteral("[%1]").arg(entry->getQVXPhotoPlaylist()->dbVideoPlayListInfo.name);
        });
    }
    // Ids repeat across the kinds (delta and beta are 1, alpha and gamma are 2), and neither names
    // nor formats arrive sorted, so a sort has something to move.
    void fill(QVXVideoObjsSort& view)
    {
        view.addPhotoFile(0, video("delta", "avi", 1));
        view.addPhotoAlbum(0, playlist("beta", 1));
        view.addPhotoFile(0, video("alpha", "wmv", 2));
        view.addPhotoAlbum(0, playlist("gamma", 2));
        view.addPhotoFile(0, video("charlie", "mp4", 3));
    }
    Held<QVXVideoFile> files;
    std::vector<std::unique_ptr<QVXVideoPlaylist>> playlists;
};

TEST_F(VideoObjViewTest, PlaylistsStandApartFromFiles)
{
    struct Case {
        int type;
        Qt::SortOrder order;
        const char* expected;
    };
    // For type 2 the names decide within each kind, and descending order turns the whole list
    // round, playlists included. For type 12 the files follow their formats: avi, mp4, wmv gives
    // delta, charlie, alpha. For type 3 the expected order is the one fill used, with the kinds
    // mixed.
    const Case cases[] = {
        {2, Qt::AscendingOrder, "[beta] [gamma] alpha charlie delta"},
        {2, Qt::DescendingOrder, "delta charlie alpha [gamma] [beta]"},
        {12, Qt::AscendingOrder, "[beta] [gamma] delta charlie alpha"},
        {3, Qt::AscendingOrder, "delta [beta] alpha [gamma] charlie"},
    };
    for (const Case& c : cases) {
        QVXVideoObjsSort sorted;
        fill(sorted);
        sorted.sortBy(c.type, c.order, false);
        EXPECT_EQ(Names(sorted), c.expected) << "sorting by " << c.type;
        // The second view gets its sort type first and its entries afterwards, so each entry must
        // find its place on insertion.
        QVXVideoObjsSort inserted(nullptr, 7);
        inserted.sortBy(c.type, c.order, false);
        fill(inserted);
        // The order after insertion is compared for type 2 only; for the other types this view
        // checks just that the user data survives.
        if (c.type == 2) {
            EXPECT_EQ(Names(inserted), c.expected) << "inserting by " << c.type;
        }
        EXPECT_EQ(inserted.getUserData(), 7);
    }
}

TEST_F(VideoObjViewTest, NoticesFindTheEntryOfTheirKindAndAssignmentRefills)
{
    QVXVideoObjsSort view;
    fill(view);
    QSignalSpy updated(&view, &QVXVideoObjsSort::photoFileUpdated);
    // The playlist gamma also has id 2 and stands right behind alpha, so the update must match the
    // kind as well as the id.
    QVXVideoFile sameRow = *view.getQVXPhotoFile(2)->getQVXPhotoFile();  // alpha, id 2
    view.updatePhotoFile(0, &sameRow);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated[0][0].value<QVXViewVideoObj*>(), view.getQVXPhotoFile(2));

    QSignalSpy deleted(&view, &QVXVideoObjsSort::photoFileDeleted);
    // Alpha shares id 2 with the removed playlist and must stay.
    view.deletePhotoAlbum(view.getQVXPhotoFile(3)->getQVXPhotoPlaylist());  // gamma, id 2
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(Names(view), "delta [beta] alpha charlie");

    QVXVideoObjsSort copy;
    copy.sortBy(2, Qt::AscendingOrder, false);
    // Assignment takes over the entries but keeps the target's own sort type: the source is in
    // arrival order, while the copy comes out with the playlist first and the files by name.
    copy = view;
    EXPECT_EQ(Names(copy), "[beta] alpha charlie delta");
    EXPECT_EQ(copy.getSortType(), 2);
    copy.clearPhotoFiles();
    EXPECT_EQ(copy.photoFilesCount(), 0);
}

}  // namespace
