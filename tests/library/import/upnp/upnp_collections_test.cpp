// The UPnP collections and their sorted views, fed directly (no network).
#include "library/import/upnp_files.h"
#include "library/import/upnp_servers.h"
#include "library/import/upnp_sort_views.h"
#include "tests/library/import/upnp/upnp_test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>

#include <malloc.h>

namespace {

QVXUPnPFile File(const QString& name, const QString& id = {})
{
    QVXUPnPFile file;
    file.info.name = name;
    file.info.id = id.isEmpty() ? name : id;
    file.info.url = QStringLiteral("http://h/") + file.info.id + QStringLiteral(".jpg");
    return file;
}

TEST(UPnPFiles, KeepsNameOrderAndRefusesTheSameFile)
{
    QVXUPnPFiles files(nullptr, MEDIA_ITEM_VIDEO);
    QSignalSpy added(&files, &QVXUPnPFiles::photoFileAdded);
    for (const char* name : {"b", "A", "c"}) {
        // Lives for one turn of the loop, so the collection has to keep a copy of its own.
        QVXUPnPFile file = File(QString::fromLatin1(name));
        EXPECT_TRUE(files.addPhotoFile(&file));
    }
    EXPECT_EQ(upnptest::Names(files), (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    ASSERT_EQ(added.count(), 3);
    // The signal carries the index at the time of insertion: "b" goes to 0 in the empty list, "A"
    // to 0 in front of it, and "c" to 2 at the end.
    EXPECT_EQ(added[0][0].toInt(), 0);
    EXPECT_EQ(added[1][0].toInt(), 0);
    EXPECT_EQ(added[2][0].toInt(), 2);

    // Either match is enough for a refusal: this one repeats the id of "b" with a new URL, the
    // next one the URL of "c" with a new id. A refused file is not announced, so the count stays
    // at 3.
    QVXUPnPFile sameId = File(QStringLiteral("other"), QStringLiteral("b"));
    sameId.info.url = QStringLiteral("http://h/new.jpg");
    QVXUPnPFile sameUrl = File(QStringLiteral("other"), QStringLiteral("new"));
    sameUrl.info.url = QStringLiteral("http://h/c.jpg");
    EXPECT_FALSE(files.addPhotoFile(&sameId));
    EXPECT_FALSE(files.addPhotoFile(&sameUrl));
    EXPECT_EQ(added.count(), 3);

    // An update copies over the item of the same id; one without a match is announced as (-1, null).
    QSignalSpy updated(&files, &QVXUPnPFiles::photoFileUpdated);
    QVXUPnPFile change = File(QStringLiteral("b"));
    change.info.isDone = true;
    files.updatePhotoFile(&change);
    QVXUPnPFile stranger = File(QStringLiteral("zz"));
    files.updatePhotoFile(&stranger);
    ASSERT_EQ(updated.count(), 2);
    // "b" stands at 1, behind "A".
    EXPECT_EQ(updated[0][0].toInt(), 1);
    EXPECT_TRUE(files.getPhotoFile(1)->info.isDone);
    EXPECT_EQ(updated[1][0].toInt(), -1);
    EXPECT_EQ(updated[1][1].value<QVXUPnPFile*>(), nullptr);

    // A removed item lives on for the views that still point to it.
    QVXUPnPFile* listed = files.getPhotoFile(0);
    QVXUPnPFilesSort view;
    view.addPhotoFile(0, listed);
    QSignalSpy deleted(&files, &QVXUPnPFiles::photoFileDeleted);
    files.deletePhotoFile(listed);
    EXPECT_EQ(files.photoFilesCount(), 2);
    EXPECT_EQ(view.getQVXPhotoFile(0)->info.name, QStringLiteral("A"));
    EXPECT_EQ(deleted.count(), 1);
}

TEST(UPnPFiles, ItemsOfTwoServersWithTheSameIdStayApart)
{
    // Boxes of one make number their items alike ("64$0").
    QVXUPnPFiles files(nullptr, MEDIA_ITEM_VIDEO);
    // Both items have the id 64$0 and differ in server handle and URL. An item is told apart by
    // handle and id together.
    QVXUPnPFile first = File(QStringLiteral("first"), QStringLiteral("64$0"));
    first.info.serverHandle = 1;
    QVXUPnPFile second = File(QStringLiteral("second"), QStringLiteral("64$0"));
    second.info.serverHandle = 2;
    second.info.url = QStringLiteral("http://other/64.mp4");
    ASSERT_TRUE(files.addPhotoFile(&first));
    ASSERT_TRUE(files.addPhotoFile(&second));
    // Has a URL not seen before, but the handle and id of the first item, and that is enough to
    // refuse it.
    QVXUPnPFile again = first;
    again.info.url = QStringLiteral("http://h/moved.mp4");
    EXPECT_FALSE(files.addPhotoFile(&again));  // the same item of the same server

    QVXUPnPFilesSort view;
    for (int i = 0; i < files.photoFilesCount(); ++i) view.addPhotoFile(i, files.getPhotoFile(i));
    // "first" stands ahead of "second" in the list, so a search by id alone would find and mark
    // the wrong one.
    QVXUPnPFile done = second;
    done.info.isDone = true;
    files.updatePhotoFile(&done);
    EXPECT_FALSE(upnptest::ItemNamed(files, QStringLiteral("first"))->info.isDone);
    EXPECT_TRUE(upnptest::ItemNamed(files, QStringLiteral("second"))->info.isDone);

    // The argument is the test's own object and not the listed one, so the item has to be found by
    // handle and id, not by address. The same holds for the collection's delete below.
    view.deletePhotoFile(&second);
    ASSERT_EQ(view.photoFilesCount(), 1);
    EXPECT_EQ(view.getQVXPhotoFile(0)->info.name, QStringLiteral("first"));
    files.deletePhotoFile(&second);
    EXPECT_EQ(upnptest::Names(files), QStringList{QStringLiteral("first")});
}

TEST(UPnPFiles, CancelledItemsAreFreedOnceNoViewHoldsThem)
{
    QVXUPnPFiles files(nullptr, MEDIA_ITEM_VIDEO);
    QVXUPnPFilesSort view;
    // The view follows the collection through these two signals alone: an added item is passed on
    // with its index, and a cancel empties the view.
    QObject::connect(&files, &QVXUPnPFiles::photoFileAdded, &view, &QVXUPnPFilesSort::addPhotoFile);
    QObject::connect(&files, &QVXUPnPFiles::signal_clear, &view, &QVXUPnPFilesSort::slot_clear);
    // Bytes that malloc has handed out and not got back, for the whole process.
    const auto heapInUse = [] { return qint64(mallinfo2().uordblks); };
    qint64 afterFirstRound = 0;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 12000; ++i) {
            QVXUPnPFile file = File(QStringLiteral("item %1 of round %2").arg(i).arg(round));
            // Long texts of its own give every item weight on the heap, so items that stay behind
            // show in the measurement.
            file.info.resourceInfo = QStringLiteral("http-get:*:video/mp4:DLNA.ORG_PN=AVC_MP4_MP_SD");
            files.addPhotoFile(&file);
        }
        ASSERT_EQ(view.photoFilesCount(), 12000);
        files.CancelLoadingUPnPFiles();
        ASSERT_EQ(view.photoFilesCount(), 0);
        // The baseline is taken after one full round, so memory that is allocated once and then
        // kept does not count as growth.
        if (round == 0) afterFirstRound = heapInUse();
    }
    // 4 MiB over the nine later rounds, which is 108000 items: as little as 39 bytes left behind
    // per item would go over it.
    EXPECT_LT(heapInUse() - afterFirstRound, qint64(4) << 20);

    // A view that has not let go yet still reads its items after the cancel.
    QVXUPnPFile kept = File(QStringLiteral("kept"));
    files.addPhotoFile(&kept);
    QVXUPnPFilesSort slow;
    // Not connected to the collection, so the clear signal does not reach this view and it keeps
    // its item.
    slow.addPhotoFile(0, files.getPhotoFile(0));
    files.CancelLoadingUPnPFiles();
    EXPECT_EQ(slow.getQVXPhotoFile(0)->info.name, QStringLiteral("kept"));
}

TEST(UPnPFiles, HandsOutUndoneItemsFromTheFirstShownOne)
{
    QVXUPnPFiles files(nullptr, MEDIA_ITEM_VIDEO);
    // Items 0 to 6 are undone and 7 to 9 done. With single digits the name order is the same as
    // the number order, so an index equals the number in the name.
    for (int i = 0; i < 10; ++i) {
        QVXUPnPFile file = File(QStringLiteral("item%1").arg(i));
        file.info.isDone = i >= 7;
        files.addPhotoFile(&file);
    }
    // From 7 on everything is done, so the search wraps round to the start and finds item0.
    files.SetFirstShowIndex(7);
    const std::unique_ptr<QVXUPnPFile> first = files.GetNextFileToDO();
    EXPECT_EQ(first->info.name, QStringLiteral("item0"));
    // item3 is itself undone, so the search ends where it begins.
    files.SetFirstShowIndex(3);
    EXPECT_EQ(files.GetNextFileToDO()->info.name, QStringLiteral("item3"));
    // Items out with the worker are not given out again while their results are on the way.
    files.SetFirstShowIndex(-5);
    EXPECT_EQ(files.GetNextFileToDO()->info.name, QStringLiteral("item1"));
    // The caller owns the object it was handed, which is separate from the listed one; the mark
    // reaches the list through updatePhotoFile().
    first->info.isDone = true;
    files.updatePhotoFile(first.get());
    EXPECT_TRUE(files.getPhotoFile(0)->info.isDone);
    for (int i = 0; i < 10; ++i) files.getPhotoFile(i)->info.isDone = true;
    // With nothing left to do the result is null, which a caller must check for.
    EXPECT_EQ(files.GetNextFileToDO(), nullptr);
}

TEST(UPnPFiles, PictureCollectionsOnlyHaveAPrivateFolderAndAWorker)
{
    QVXUPnPFiles pictures(nullptr, MEDIA_ITEM_IMAGE);
    QVXUPnPFiles other(nullptr, MEDIA_ITEM_IMAGE);
    EXPECT_TRUE(QFileInfo(pictures.tempFolder()).fileName().startsWith(QLatin1String("QVXImage-")));
    EXPECT_NE(pictures.tempFolder(), other.tempFolder());
    // The permission bits for reading by the group or by others and for writing by others must be
    // off.
    EXPECT_EQ(QFile::permissions(pictures.tempFolder()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    const QString folder = pictures.tempFolder();
    QSignalSpy cleared(&pictures, &QVXUPnPFiles::signal_clear);
    pictures.CancelLoadingUPnPFiles();  // stops the worker
    pictures.LoadUPnPFileList(nullptr, "0");  // starts it again; the agent refuses the browse
    // One clear signal for the cancel and the new load together.
    EXPECT_EQ(cleared.count(), 1);
    QVXUPnPFiles videos(nullptr, MEDIA_ITEM_VIDEO);
    EXPECT_TRUE(QFileInfo(videos.tempFolder()).fileName().startsWith(QLatin1String("QVXVideo-")));
    {
        // Destroyed at the end of the block. Neither that nor the stop and restart of the worker
        // may take away the first collection's folder, which is checked last.
        QVXUPnPFiles gone(nullptr, MEDIA_ITEM_AUDIO);
        EXPECT_TRUE(QFileInfo(gone.tempFolder()).fileName().startsWith(QLatin1String("QVXMusic-")));
    }
    EXPECT_TRUE(QFileInfo::exists(folder));
}

TEST(UPnPServers, ListsServersAndKeepsRemovedOnesAlive)
{
    QVXUPnPServers servers;
    QSignalSpy added(&servers, &QVXUPnPServers::photoFileAdded);
    QSignalSpy deleted(&servers, &QVXUPnPServers::photoFileDeleted);
    QVXUPnPServer server;
    // A plain number made into a pointer; the test uses it as a key for the lookup below.
    server.serverInfo.handle = reinterpret_cast<void*>(std::uintptr_t(4));
    server.serverInfo.name = QStringLiteral("One");
    servers.addPhotoFile(&server);
    // Unlike the file collections, the server list takes the same entry twice, and the second one
    // lands at index 1.
    servers.addPhotoFile(&server);  // listed twice, as reported
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added[1][0].toInt(), 1);
    // Used again after the delete below, so the list must not free a server when it drops it.
    QVXUPnPServer* listed = servers.getServerByHandle(server.serverInfo.handle);
    servers.deletePhotoFile(listed);
    EXPECT_EQ(servers.photoFilesCount(), 1);
    EXPECT_EQ(listed->serverInfo.name, QStringLiteral("One"));
    EXPECT_EQ(deleted.count(), 1);
    QSignalSpy updated(&servers, &QVXUPnPServers::photoFileUpdated);
    QVXUPnPServer unknown;
    servers.updatePhotoFile(&unknown);
    // A server that is not listed is announced with index -1 instead of being added.
    EXPECT_EQ(updated[0][0].toInt(), -1);
}

// ---- sorted views

class UPnPViews : public ::testing::Test {
protected:
    // The id comes from the running count, so two items of the same name remain different items:
    // the two called "b" in the first test get id0 and id3.
    QVXUPnPFile* item(const QString& name)
    {
        m_items.push_back(File(name, QStringLiteral("id%1").arg(m_items.size())));
        return &m_items.back();
    }

    static QStringList Names(QVXUPnPFilesSort& view)
    {
        QStringList names;
        for (int i = 0; i < view.photoFilesCount(); ++i) names << view.getQVXPhotoFile(i)->info.name;
        return names;
    }

    // The views hold pointers to these items. A deque leaves its elements in place when one is
    // added at the end, while a vector could move them and leave the pointers dangling.
    std::deque<QVXUPnPFile> m_items;
};

TEST_F(UPnPViews, InsertsAtSortedPlacesWithEqualKeysBeforeTheLast)
{
    QVXUPnPFilesSort view;
    view.sortBy(UPnPFilesSortFileName, Qt::AscendingOrder, false);
    QVXUPnPFile* firstB = item(QStringLiteral("b"));
    // Index -1 names no place, so the view works one out from its sort key.
    view.addPhotoFile(-1, firstB);
    view.addPhotoFile(-1, item(QStringLiteral("a")));
    view.addPhotoFile(-1, item(QStringLiteral("c")));
    QVXUPnPFile* secondB = item(QStringLiteral("b"));
    view.addPhotoFile(-1, secondB);
    EXPECT_EQ(Names(view), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("c")}));
    // The new "b" goes in front of the equal one that was there: the second stands at 1 and the
    // first at 2.
    EXPECT_EQ(view.getQVXPhotoFile(1), secondB);
    EXPECT_EQ(view.getQVXPhotoFile(2), firstB);

    QVXUPnPFilesSort unsorted;
    // No key was set, so the items stay in the order they came.
    for (const char* name : {"z", "y", "x"}) unsorted.addPhotoFile(-1, item(QString::fromLatin1(name)));
    EXPECT_EQ(Names(unsorted), (QStringList{QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("x")}));

    // Descending by duration; a key the view does not know puts new items in front.
    QVXUPnPFilesSort byDuration;
    byDuration.sortBy(UPnPFilesSortDuration, Qt::DescendingOrder, false);
    // The values show that numbers are compared: as text, descending order would give 50, 5, 20
    // instead of 50, 20, 5.
    for (int seconds : {5, 50, 20}) {
        QVXUPnPFile* file = item(QString::number(seconds));
        file->info.duration = seconds;
        byDuration.addPhotoFile(-1, file);
    }
    EXPECT_EQ(Names(byDuration), (QStringList{QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("5")}));
    byDuration.sortBy(42, Qt::AscendingOrder, false);
    byDuration.addPhotoFile(-1, item(QStringLiteral("front")));
    EXPECT_EQ(byDuration.getQVXPhotoFile(0)->info.name, QStringLiteral("front"));
}

TEST_F(UPnPViews, ASortRequestForTheCurrentKeyIsOnlyAnnouncedWhenForced)
{
    QVXUPnPFilesSort view;
    QSignalSpy reset(&view, &QVXUPnPFilesSort::resetModel);
    // The first request changes the key and is announced, the second changes nothing and is not,
    // and the forced one is announced although nothing changed. That makes 1 and then 2 signals.
    view.sortBy(UPnPFilesSortFileName, Qt::AscendingOrder, false);
    view.sortBy(UPnPFilesSortFileName, Qt::AscendingOrder, false);
    EXPECT_EQ(reset.count(), 1);
    view.sortBy(UPnPFilesSortFileName, Qt::AscendingOrder, true);
    EXPECT_EQ(reset.count(), 2);
    view.slot_clear();
    // Clearing the view also forgets its sort key.
    EXPECT_EQ(view.getSortType(), 0);
}

TEST_F(UPnPViews, FocusAndSelection)
{
    QVXUPnPFilesSort view;
    for (int i = 0; i < 6; ++i) view.addPhotoFile(-1, item(QString::number(i)));
    view.getQVXViewPhotoFile(1)->setFocus(true);
    EXPECT_EQ(view.getFocusIndex(), -1);  // a new view searches for no mark
    view.setFocusIndex(3);
    EXPECT_EQ(view.getFocusIndex(), 3);
    // When the focused item goes, the focus falls back to the first item, not to the neighbour
    // that moves up to index 3.
    view.deletePhotoFile(view.getQVXPhotoFile(3));
    EXPECT_EQ(view.getFocusIndex(), 0);

    // Five items are left after the delete, so index 4 is now the last one, named "5".
    view.getQVXViewPhotoFile(2)->setSelected(true);
    view.getQVXViewPhotoFile(4)->setSelected(true);
    EXPECT_EQ(view.getSelectedPhotoFilesCount(), 2);
    EXPECT_EQ(view.getAllSelectedIndex(), (QList<int>{2, 4}));
    // Counts among the selected items, not in the view: 0 is the one at view index 2, and 2 is
    // past the two selected ones and gives null.
    EXPECT_EQ(view.getSelectedObject(0), view.getQVXPhotoFile(2));
    EXPECT_EQ(view.getSelectedObject(2), nullptr);
    // Sets the walk back to its start. Each call then gives the next selected item in view order,
    // and null once they are used up.
    view.resetSelectedEnum();
    EXPECT_EQ(view.getNextSelectedPhotoFile(), view.getQVXPhotoFile(2));
    EXPECT_EQ(view.getNextSelectedPhotoFile(), view.getQVXPhotoFile(4));
    EXPECT_EQ(view.getNextSelectedPhotoFile(), nullptr);
}

TEST_F(UPnPViews, MemoryTrimWalksAroundTheWindow)
{
    QVXUPnPFilesSort view;
    // A single pixel is enough: the pixmap is not null, so a released thumbnail can be told from
    // one still held.
    QPixmap picture(1, 1);
    for (int i = 0; i < 1000; ++i) {
        QVXUPnPFile* file = item(QString::number(i));
        file->setThumbnail(picture);
        view.addPhotoFile(-1, file);
    }
    view.getQVXPhotoFile(500);  // the window's centre
    // Collects the indexes whose thumbnail is gone. Looking at the items counts as access and
    // moves the window, so the centre must be set again before more trimming.
    const auto released = [&] {
        QList<int> indexes;
        for (int i = 0; i < 1000; ++i)
            if (view.getQVXViewPhotoFile(i)->getQVXPhotoFile()->getPixmapSmall().isNull()) indexes << i;
        return indexes;
    };
    // Six calls have to release exactly 0 to 299. The window reaches 200 items to each side of the
    // centre, so 500 - 200 = 300 is the first one kept.
    for (int step = 0; step < 6; ++step) view.saveMemory();
    QList<int> expected;
    for (int i = 0; i < 300; ++i) expected << i;
    EXPECT_EQ(released(), expected);
    view.getQVXPhotoFile(500);  // reading the marks moved the access index: put it back
    // The walk goes on behind the window: 500 + 200 = 700 is still kept, and these calls release
    // 701 to 998.
    for (int step = 0; step < 7; ++step) view.saveMemory();
    for (int i = 701; i < 999; ++i) expected << i;
    EXPECT_EQ(released(), expected);  // 300 to 700 and the last item keep theirs
}

TEST(UPnPServerView, RemovesByHandleAndSortsByName)
{
    // Created at full size and not changed afterwards, because the view keeps pointers to the
    // elements.
    std::deque<QVXUPnPServer> servers(3);
    const char* names[] = {"kitchen", "attic", "basement"};
    QVXUPnPServersSort view;
    view.sortBy(ServersSortFileName, Qt::AscendingOrder, false);
    for (int i = 0; i < 3; ++i) {
        servers[i].serverInfo.handle = reinterpret_cast<void*>(std::uintptr_t(i + 1));
        servers[i].serverInfo.name = QString::fromLatin1(names[i]);
        view.addPhotoFile(-1, &servers[i]);
    }
    EXPECT_EQ(view.getQVXPhotoFile(0)->serverInfo.name, QStringLiteral("attic"));
    // Has the handle of "basement" but another address, so the removal has to go by handle.
    QVXUPnPServer copy = servers[2];  // another object of the same server
    QSignalSpy deleted(&view, &QVXUPnPServersSort::photoFileDeleted);
    view.deletePhotoFile(&copy);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(view.photoFilesCount(), 2);
    // Asking also clears the mark: the first call reports the change, and the second finds none.
    EXPECT_TRUE(view.ifNeedUpdate());
    EXPECT_FALSE(view.ifNeedUpdate());
}

}  // namespace
