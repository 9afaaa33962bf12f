// Photo albums and online albums: loading with the repair of stale member rows (and, for photo
// albums, the removal of rows whose photo has left the library for good), the first save, the
// update of columns and member rows, the trash can and the removal of a photo from every album.
#include "library/collections/photo_albums.h"
#include "library/collections/photo_online_albums.h"
#include "tests/library/collections/collections_test_support.h"

#include <QPointer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace collectionstest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Cancels a load after a set number of questions: each call lowers the counter first and then
// tests it. CancelAfter(1) goes from 1 to 0 and cancels at the very first question; CancelAfter(3)
// answers false, false, true. Once it has said yes it goes on saying yes, because the counter only
// falls.
class CancelAfter : public CIsLoadCancled {
public:
    explicit CancelAfter(int asks) : m_left(asks) {}
    bool isLoadCancled() override { return --m_left <= 0; }

private:
    int m_left;
};

// Writes the album row with plain SQL, so that a load can be tested without relying on the save
// code. The name is derived from the id (id 1 gives "Album 1"), and a later test compares against
// it. The GUID goes into the statement unescaped, so it must hold no single quote. A failing
// ASSERT leaves only this helper; the calling test runs on.
void InsertAlbumRow(SQLiteDatabase& info, int id, const QString& guid, bool inTrash = false)
{
    ASSERT_TRUE(Exec(info, QStringLiteral("insert into %1(id, name, albumGUID, fIsDeleted, albumRating) "
                                          "values(%2, 'Album %2', '%3', %4, 3)")
                               .arg(info.getTableName())
                               .arg(id)
                               .arg(guid)
                               .arg(inTrash ? 1 : 0)));
}

// The row is tied to its album by the GUID text alone, so rows can be inserted for an album that
// has no album row. Nothing here checks that path and id belong to the same photo, which is how
// the tests build stale, moved and lost members. The file id is quoted and so handed to SQLite as
// text.
void InsertMemberRow(SQLiteDatabase& list, int id, const QString& guid, const QString& path, int fileId)
{
    ASSERT_TRUE(Exec(list, QStringLiteral("insert into %1(id, albumGUID, fullPath, fileID) values(%2, '%3', '%4', '%5')")
                               .arg(list.getTableName())
                               .arg(id)
                               .arg(guid, path)
                               .arg(fileId)));
}

// The member rows of the list table as "rowId path fileID", by row id.
std::vector<std::string> MemberRows(SQLiteDatabase& list)
{
    std::vector<std::string> rows;
    // Reading the file id through toInt() makes a number and its text form compare alike. Ordering
    // by row id gives a fixed sequence, so the tests can use ElementsAre and also notice a row
    // that was deleted and inserted again under a new id.
    for (const QVariantList& row : Rows(list, QStringLiteral("select id, fullPath, fileID from %1 order by id")
                                                  .arg(list.getTableName())))
        rows.push_back(QStringLiteral("%1 %2 %3").arg(row[0].toInt()).arg(row[1].toString()).arg(row[2].toInt()).toStdString());
    return rows;
}

// Lists the paths in the album's current order, so a comparison with ElementsAre checks the
// sorting as well as the membership.
std::vector<std::string> Paths(QVXPhotoAlbum& album)
{
    std::vector<std::string> paths;
    for (int i = 0; i < album.getPhotoFilesCount(); ++i)
        paths.push_back(album.getPhotoFile(i)->dbImageInfo.fullPath.toStdString());
    return paths;
}

// The first save of an album inside the album collection's own transaction (`begin`, `save`,
// `end`, with `heldCount` the albums the collection holds): both tables go through the file's one
// connection, so the member rows wait for no lock and are in the file once committed; a refused
// member row undoes the whole save, which reports it and stores nothing.
template <class Save, class Count>
void CheckFirstSaveInATransaction(SQLiteDatabase& info, SQLiteDatabase& list, int members,
                                  const std::function<void()>& begin, const std::function<void()>& end, Save save,
                                  Count heldCount)
{
    // The callbacks let photo albums and online albums share this check, although their
    // collections have no common type here. `save` must build an album with `members` photos under
    // the given GUID and return the result of the collection's save.
    begin();
    EXPECT_TRUE(save(QStringLiteral("{kept}")));
    end();
    // Read only after end(), since the rows count as stored once the transaction is committed. The
    // exact match also demands that there is one album row and no other.
    EXPECT_EQ(RowsOfFile(info, QStringLiteral("select albumGUID from %1").arg(info.getTableName())),
              (QVector<QVariantList>{{"{kept}"}}));
    EXPECT_EQ(RowsOfFile(list, QStringLiteral("select count(*) from %1 where albumGUID='{kept}'")
                                   .arg(list.getTableName())),
              (QVector<QVariantList>{{members}}));
    EXPECT_EQ(heldCount(), 1);

    // Only the member table is told to refuse. The album's own row could still be written, so the
    // second save fails halfway, which is the case where a leftover album row could appear.
    RefuseWrites(list);
    begin();
    EXPECT_FALSE(save(QStringLiteral("{refused}")));
    end();
    // Writes are allowed again only after end(), so the refusal covers the whole transaction,
    // including its close.
    AllowWrites(list);
    // "{refused}" must be missing although its own table accepted writes: the album row has to be
    // undone together with the members. The held count stays at 1 for the same reason, as the
    // collection may not show an album that the file lacks.
    EXPECT_EQ(RowsOfFile(info, QStringLiteral("select albumGUID from %1").arg(info.getTableName())),
              (QVector<QVariantList>{{"{kept}"}}));
    EXPECT_EQ(heldCount(), 1);
}

// Gives each test a library of three stored photos but no albums. The references to the two album
// tables are set before the constructor body runs, and every test adds the rows it needs through
// them.
class PhotoAlbumsTest : public CollectionsTest {
protected:
    PhotoAlbumsTest()
    {
        for (int n = 1; n <= 3; ++n) {
            photos[n - 1] = PhotoRecord(n);
            StorePhoto(photos[n - 1]);
        }
    }

    // Photos are numbered from 1 in the tests and from 0 in the array: path(1) is photos[0]. Valid
    // numbers are 1 to 3.
    QString path(int n) const { return photos[n - 1].fullPath; }
    int id(int n) const { return photos[n - 1].id; }

    AlbumInfoDB& info = *service.getAlbumInfoDB();
    AlbumFileListDB& list = *service.getAlbumFileListDB();
    std::array<DBImageInfo, 3> photos;
};

// Separates three reasons why a member may not match: a wrong id is repaired, a photo in the trash
// can is hidden but keeps its row, and a photo with no record at all loses its row.
TEST_F(PhotoAlbumsTest, LibraryLoadRepairsStaleIdsRemovesLostPhotosAndKeepsTrashedOnes)
{
    // Album A: photo 1 as stored, photo 2 under a stale id, photo 3 (about to go to the trash can),
    // and a photo that is no longer in the library at all. Album B holds only the lost photo.
    InsertAlbumRow(info, 1, QStringLiteral("{A}"));
    InsertMemberRow(list, 10, QStringLiteral("{A}"), path(1), id(1));
    InsertMemberRow(list, 11, QStringLiteral("{A}"), path(2), 999);
    InsertMemberRow(list, 12, QStringLiteral("{A}"), path(3), id(3));
    InsertMemberRow(list, 13, QStringLiteral("{A}"), QStringLiteral("/gone.jpg"), 998);
    InsertAlbumRow(info, 2, QStringLiteral("{B}"));
    InsertMemberRow(list, 20, QStringLiteral("{B}"), QStringLiteral("/gone.jpg"), 998);

    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    QVXPhotoFile* third = library.findPhotoFileByID(id(3));
    // This has to come before the album load. Photo 3 is then out of the loaded collection while
    // its record still exists, and the album load must tell that apart from a photo that is really
    // lost.
    ASSERT_TRUE(library.sendPhotoFileToTrashcan(third));

    QVXPhotoAlbums albums(&library);
    QSignalSpy added(&albums, &QVXPhotoAlbums::photoAlbumAdded);
    albums.loadAlbumsFromDatabase(nullptr);
    ASSERT_EQ(albums.photoAlbumsCount(), 1);  // B holds no photo of the library
    EXPECT_EQ(added.count(), 1);
    // Photo 2 is shown although its row carried id 999, because its path still matches. Photo 3 is
    // left out while it is in the trash can.
    EXPECT_THAT(Paths(*albums.getAlbum(0)), ElementsAre(path(1).toStdString(), path(2).toStdString()));
    // Row 11 now holds the real id of photo 2 in place of 999. Rows 13 and 20, both for
    // "/gone.jpg", are deleted, the second one even though its album is not listed. Row 12 is
    // untouched.
    EXPECT_THAT(MemberRows(list),
                ElementsAre(QStringLiteral("10 %1 %2").arg(path(1)).arg(id(1)).toStdString(),
                            QStringLiteral("11 %1 %2").arg(path(2)).arg(id(2)).toStdString(),
                            QStringLiteral("12 %1 %2").arg(path(3)).arg(id(3)).toStdString()));

    // Back from the trash can, the photo is in the album again at the next load.
    QVXPhotoFiles trash;
    trash.loadDeletedImageInfoFromDatabase();
    ASSERT_TRUE(trash.restorePhotoFileToLib(trash.findPhotoFileByID(id(3))));
    // A new photo collection and a new album collection are loaded, so the result comes from the
    // tables and not from lists filled before the restore. Photo 3 can only reappear because row
    // 12 was kept.
    QVXPhotoFiles restored;
    restored.loadImageInfoFromDatabase(nullptr);
    QVXPhotoAlbums reloaded(&restored);
    reloaded.loadAlbumsFromDatabase(nullptr);
    ASSERT_EQ(reloaded.photoAlbumsCount(), 1);
    EXPECT_THAT(Paths(*reloaded.getAlbum(0)),
                ElementsAre(path(1).toStdString(), path(2).toStdString(), path(3).toStdString()));
}

// Guards against data loss: a photo missing from the loaded collection is no proof that it has
// left the library. Member rows may go only when the photo has no record in the table either.
TEST_F(PhotoAlbumsTest, NoRowIsRemovedWhenThePhotosAreNotLoadedOrTheAlbumLoadIsRepeated)
{
    InsertAlbumRow(info, 1, QStringLiteral("{A}"));
    InsertMemberRow(list, 10, QStringLiteral("{A}"), path(1), id(1));
    InsertAlbumRow(info, 2, QStringLiteral("{B}"));
    InsertMemberRow(list, 20, QStringLiteral("{B}"), path(2), id(2));

    // This collection is never loaded, so no member can be matched and both albums are left out.
    // Their rows must survive; the row count further down covers this load too.
    QVXPhotoFiles empty;
    QVXPhotoAlbums againstEmpty(&empty);
    againstEmpty.loadAlbumsFromDatabase(nullptr);
    EXPECT_EQ(againstEmpty.photoAlbumsCount(), 0);

    // A photo load cancelled after the first photo: the others are still in "ImageInfo".
    QVXPhotoFiles partial;
    // The load asks after it has taken a photo, so cancelling at the first question leaves exactly
    // one photo in the collection. The ASSERT below makes sure of this, as the rest of the test
    // depends on it.
    CancelAfter afterOne(1);
    partial.loadImageInfoFromDatabase(&afterOne);
    ASSERT_EQ(partial.photoFilesCount(), 1);
    QVXPhotoAlbums albums(&partial);
    albums.loadAlbumsFromDatabase(nullptr);
    // Only one of the two albums finds its photo in the partial collection. The other is not
    // listed, yet both member rows are still there.
    EXPECT_EQ(albums.photoAlbumsCount(), 1);
    EXPECT_EQ(MemberRows(list).size(), 2u);

    // Loaded once per collection.
    albums.loadAlbumsFromDatabase(nullptr);
    // A second load that added the albums again would give 2 here.
    EXPECT_EQ(albums.photoAlbumsCount(), 1);
}

TEST_F(PhotoAlbumsTest, IdOnlyLoadTakesPhotosByIdAndListsNothingOtherwisePhotosAreFoundByPathThenId)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    // Each row fails in its own way: the first matches by path only, the second by id only, the
    // third by neither. No album row is needed, because the album is loaded directly by its GUID.
    InsertMemberRow(list, 10, QStringLiteral("{A}"), path(1), 999);                     // stale id
    InsertMemberRow(list, 11, QStringLiteral("{A}"), QStringLiteral("/other.jpg"), id(2));  // other path
    InsertMemberRow(list, 12, QStringLiteral("{A}"), QStringLiteral("/gone.jpg"), 998);

    struct Case {
        bool idOnly;
        std::vector<std::string> shown;
        int updates;
        int deletes;
    };
    // By id only, 999 and 998 find nothing and just the second row yields a photo; nothing is
    // listed for repair, since paths are not compared. In the full load the first row needs a new
    // id and the second a new path, which makes 2 updates, and the third row is the 1 delete.
    const Case cases[] = {
        {true, {path(2).toStdString()}, 0, 0},
        // The row of another path finds photo 2 by its id: it moved, and the row follows it.
        {false, {path(1).toStdString(), path(2).toStdString()}, 2, 1},
    };
    for (const Case& c : cases) {
        QVXPhotoAlbum album(&library);
        // Gives "{A}", the spelling used in the member rows.
        album.dbAlbumInfo.albumGUID = QStringLiteral("{a}").toUpper();
        album.loadAlbumInfoFromDatabase(&library, c.idOnly, nullptr);
        // The flag is printed with a failure, so that it shows which of the two cases broke.
        EXPECT_EQ(Paths(album), c.shown) << c.idOnly;
        EXPECT_EQ(album.returnUpdateList().size(), c.updates) << c.idOnly;
        EXPECT_EQ(album.returnDelList().size(), c.deletes) << c.idOnly;
    }
}

TEST_F(PhotoAlbumsTest, FirstSaveUpdateAndMemberSync)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    QVXPhotoAlbums albums(&library);

    QVXPhotoAlbum mine(&library);
    mine.dbAlbumInfo.name = QStringLiteral("Summer");
    mine.dbAlbumInfo.albumGUID = QStringLiteral("{S}");
    QVXPhotoFilesSort& minePhotos = *mine.getQVXPhotoFilesSort();
    // With -1 as the position the photos keep the order in which they are added. The test relies
    // on this later, when it takes index 0 to be photo 1 and the second stored row to be that of
    // photo 2.
    minePhotos.addPhotoFile(-1, library.findPhotoFileByID(id(1)));
    minePhotos.addPhotoFile(-1, library.findPhotoFileByID(id(2)));
    ASSERT_TRUE(albums.addPhotoAlbumToDB(&mine));
    // The save writes the new row id back into the caller's album. The later update needs it, and
    // the album held by the collection must carry the same id.
    ASSERT_GT(mine.dbAlbumInfo.id, 0);
    ASSERT_EQ(albums.photoAlbumsCount(), 1);
    EXPECT_EQ(albums.getAlbum(0)->dbAlbumInfo.id, mine.dbAlbumInfo.id);
    const std::vector<std::string> firstRows = MemberRows(list);
    ASSERT_EQ(firstRows.size(), 2u);

    // Photo 1 leaves, photo 3 joins; name, rating and slide-show settings change.
    minePhotos.deletePhotoFileByIndex(0);
    minePhotos.addPhotoFile(-1, library.findPhotoFileByID(id(3)));
    mine.dbAlbumInfo.name = QStringLiteral("Autumn");
    mine.dbAlbumInfo.albumRating = 5;
    mine.dbAlbumInfo.ssDuration = 7;
    mine.dbAlbumInfo.ssFIsShuffled = true;
    mine.dbAlbumInfo.ssMusicFullPathList = QStringLiteral("/m/a.mp3");
    // No flag passed below covers the description, so the change must stay in memory; the column
    // is expected to be empty afterwards.
    mine.dbAlbumInfo.description = QStringLiteral("not written");
    QSignalSpy updated(&albums, &QVXPhotoAlbums::photoAlbumUpdated);
    ASSERT_TRUE(albums.updatePhotoAlbumToDB(
        &mine, AlbumUpdate::Name | AlbumUpdate::Rating | AlbumUpdate::SlideShow | AlbumUpdate::Members));
    EXPECT_EQ(updated.count(), 1);
    const auto row = Rows(info, QStringLiteral("select name, description, albumRating, ssDuration, ssFIsShuffled, "
                                               "ssMusicFullPathList from AlbumInfo"));
    ASSERT_EQ(row.size(), 1);
    // The row shows that each flag writes its own columns: the slide-show flag covers duration,
    // shuffle and music together, and the shuffle setting true is stored as 1.
    EXPECT_EQ(row[0], (QVariantList{QStringLiteral("Autumn"), QString(), 5, 7, 1, QStringLiteral("/m/a.mp3")}));
    // Photo 2 keeps its row (and its id); photo 3 gets a new one.
    const std::vector<std::string> rows = MemberRows(list);
    ASSERT_EQ(rows.size(), 2u);
    // The whole old row is compared, id included. Deleting all members and inserting them again
    // would store the same photos but fail here, because photo 2 would get a new row id.
    EXPECT_EQ(rows[0], firstRows[1]);
    EXPECT_THAT(rows[1], ::testing::HasSubstr(path(3).toStdString()));

    // Members alone write no album row.
    EXPECT_FALSE(mine.updatePhotoAlbumToDatabase(&mine, AlbumUpdate::Members));
}

TEST_F(PhotoAlbumsTest, FirstSaveInsideTheCollectionsTransactionKeepsEveryMemberRowOrNone)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    QVXPhotoAlbums albums(&library);
    CheckFirstSaveInATransaction(
        info, list, 3, [&] { albums.beginTransaction(); }, [&] { albums.endTransaction(); },
        [&](const QString& guid) {
            // The album is local to the callback and is gone when it returns. The collection must
            // therefore keep a copy of its own, which the held count confirms after the save.
            QVXPhotoAlbum album(&library);
            album.dbAlbumInfo.albumGUID = guid;
            for (int n = 1; n <= 3; ++n) album.getQVXPhotoFilesSort()->addPhotoFile(-1, library.findPhotoFileByID(id(n)));
            return albums.addPhotoAlbumToDB(&album);
        },
        [&] { return albums.photoAlbumsCount(); });
}

// A photo whose path changed while its id stayed (moved by the folder scanner, or edited while
// the album's rows were not rewritten) stays in its albums: the load gives the row the new path.
TEST_F(PhotoAlbumsTest, LibraryLoadKeepsAMovedPhotoAndGivesItsRowTheNewPath)
{
    InsertAlbumRow(info, 1, QStringLiteral("{A}"));
    // The reverse of a stale id: the id is right and the path is old. A load that trusted the path
    // alone would take the photo for lost and delete the row.
    InsertMemberRow(list, 10, QStringLiteral("{A}"), QStringLiteral("/before/move.jpg"), id(1));
    InsertMemberRow(list, 11, QStringLiteral("{A}"), path(2), id(2));
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    QVXPhotoAlbums albums(&library);
    albums.loadAlbumsFromDatabase(nullptr);
    ASSERT_EQ(albums.photoAlbumsCount(), 1);
    EXPECT_THAT(Paths(*albums.getAlbum(0)), ElementsAre(path(1).toStdString(), path(2).toStdString()));
    // Row 10 keeps its row id and file id and gets only the new path, so it is updated in place.
    // The file id is compared as text here, unlike in MemberRows.
    EXPECT_EQ(RowsOfFile(list, QStringLiteral("select id, fullPath, fileID from AlbumFileList order by id")),
              (QVector<QVariantList>{{10, path(1), QString::number(id(1))}, {11, path(2), QString::number(id(2))}}));
}

// An album taken out of the collection is freed once the notices queued before are delivered.
TEST_F(PhotoAlbumsTest, ARemovedAlbumIsFreedOnceTheQueuedNoticesAreDelivered)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    QVXPhotoAlbums albums(&library);
    QVXPhotoAlbum mine(&library);
    // The id is set by hand because addPhotoAlbum is used here without a save to the tables.
    mine.dbAlbumInfo.id = 4;
    ASSERT_TRUE(albums.addPhotoAlbum(&mine));
    // A QPointer turns null when its object is destroyed, so it can show the moment of deletion
    // without touching freed memory.
    QPointer<QVXPhotoAlbum> stored = albums.getAlbum(0);
    ASSERT_TRUE(albums.deletePhotoAlbum(stored));
    // The album must outlive the call that removes it, since a queued notice may still carry its
    // pointer. With an immediate delete, `stored` would already be null here.
    EXPECT_EQ(stored->dbAlbumInfo.id, 4) << "still readable";
    EXPECT_TRUE(WaitFor([&] { return stored.isNull(); }));
}

TEST_F(PhotoAlbumsTest, TrashCanRestoreAndRemovalForGood)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    InsertAlbumRow(info, 1, QStringLiteral("{A}"));
    InsertMemberRow(list, 10, QStringLiteral("{A}"), path(1), id(1));
    QVXPhotoAlbums albums(&library);
    albums.loadAlbumsFromDatabase(nullptr);
    ASSERT_EQ(albums.photoAlbumsCount(), 1);

    QSignalSpy deleted(&albums, &QVXPhotoAlbums::photoAlbumDeleted);
    ASSERT_TRUE(albums.sendPhotoAlbumToTrashcan(albums.getAlbum(0)));
    EXPECT_EQ(albums.photoAlbumsCount(), 0);
    EXPECT_EQ(deleted.count(), 1);

    // The trash can is a collection of its own, filled by the load for deleted albums. That the
    // album still has 1 photo shows that its member rows survived the move.
    QVXPhotoAlbums trash(&library);
    trash.loadDeletedAlbumsFromDatabase();
    ASSERT_EQ(trash.photoAlbumsCount(), 1);
    EXPECT_EQ(trash.getAlbum(0)->getPhotoFilesCount(), 1);
    ASSERT_TRUE(trash.restorePhotoAlbumToLib(trash.getAlbum(0)));
    EXPECT_EQ(CountRows(info, QStringLiteral("where fIsDeleted=0")), 1);

    // A collection loads its albums once, so the restored album is read through a new one.
    QVXPhotoAlbums again(&library);
    again.loadAlbumsFromDatabase(nullptr);
    ASSERT_TRUE(again.deletePhotoAlbumFromDB(again.getAlbum(0)));
    EXPECT_EQ(CountRows(info), 0);
    // Removal for good takes the member rows along with the album row, in contrast to the trash
    // can.
    EXPECT_EQ(CountRows(list), 0);
}

TEST_F(PhotoAlbumsTest, RemovingAPhotoFromEveryAlbumDeletesTheAlbumsLeftEmpty)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    InsertAlbumRow(info, 1, QStringLiteral("{A}"));
    InsertMemberRow(list, 10, QStringLiteral("{A}"), path(1), id(1));
    InsertAlbumRow(info, 2, QStringLiteral("{B}"));
    InsertMemberRow(list, 20, QStringLiteral("{B}"), path(1), id(1));
    InsertMemberRow(list, 21, QStringLiteral("{B}"), path(2), id(2));
    QVXPhotoAlbums albums(&library);
    albums.loadAlbumsFromDatabase(nullptr);
    ASSERT_EQ(albums.photoAlbumsCount(), 2);

    QString gone = path(1);
    // Album A holds nothing but photo 1, so it goes completely, album row included. Album B loses
    // row 20 and lives on with row 21.
    EXPECT_TRUE(albums.delRecordFromAlbFileListDB(gone));
    ASSERT_EQ(albums.photoAlbumsCount(), 1);
    EXPECT_EQ(albums.getAlbum(0)->dbAlbumInfo.albumGUID, QStringLiteral("{B}"));
    EXPECT_EQ(CountRows(info), 1);
    EXPECT_THAT(MemberRows(list), ElementsAre(QStringLiteral("21 %1 %2").arg(path(2)).arg(id(2)).toStdString()));
    QString otherCase = QStringLiteral("{b}");
    // The search by GUID ignores upper and lower case: "{b}" finds the album stored as "{B}".
    EXPECT_EQ(albums.getAlbum(otherCase), albums.getAlbum(0));
}

TEST_F(PhotoAlbumsTest, StoredAlbumsFollowUpdatesAndThePhotoCollectionsRemovals)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);
    InsertAlbumRow(info, 1, QStringLiteral("{A}"));
    InsertMemberRow(list, 10, QStringLiteral("{A}"), path(1), id(1));
    InsertMemberRow(list, 11, QStringLiteral("{A}"), path(2), id(2));
    QVXPhotoAlbums albums(&library);
    albums.loadAlbumsFromDatabase(nullptr);
    QVXPhotoAlbum* stored = albums.getAlbum(0);
    ASSERT_NE(stored, nullptr);

    // A photo deleted from the collection leaves the album's list; its row stays.
    library.deletePhotoFile(library.findPhotoFileByID(id(1)));
    EXPECT_THAT(Paths(*stored), ElementsAre(path(2).toStdString()));
    EXPECT_EQ(CountRows(list), 2);

    // No flag: nothing is written, the stored album still takes the caller's values.
    QSignalSpy updated(&albums, &QVXPhotoAlbums::photoAlbumUpdated);
    QVXPhotoAlbum changed(&library);
    // The copy takes over the identity of the stored album, so the update below reaches that album
    // and not an unknown one.
    changed = *stored;
    changed.dbAlbumInfo.name = QStringLiteral("only in memory");
    // The collection reports success with no flag set, whereas the album's own
    // updatePhotoAlbumToDatabase returns false when the flags name no album column.
    EXPECT_TRUE(albums.updatePhotoAlbumToDB(&changed, 0));
    EXPECT_EQ(stored->dbAlbumInfo.name, QStringLiteral("only in memory"));
    EXPECT_EQ(Rows(info, QStringLiteral("select name from AlbumInfo"))[0][0], QStringLiteral("Album 1"));

    // An album the collection does not hold: announced as not found, the list unchanged.
    QSignalSpy deleted(&albums, &QVXPhotoAlbums::photoAlbumDeleted);
    QVXPhotoAlbum unknown(&library);
    unknown.dbAlbumInfo.id = 99;
    EXPECT_TRUE(albums.updatePhotoAlbum(&unknown));
    EXPECT_TRUE(albums.deletePhotoAlbum(&unknown));
    // The first notice comes from the update without flags, the second from the unknown album with
    // id 99. The latter carries index -1 and a null pointer although the call returned true, so
    // receivers must check both before using them.
    ASSERT_EQ(updated.count(), 2);
    EXPECT_EQ(updated.at(1).at(0).toInt(), -1);
    EXPECT_EQ(updated.at(1).at(1).value<QVXPhotoAlbum*>(), nullptr);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(albums.photoAlbumsCount(), 1);
    // With one album held, index 0 is the only valid one. Indexes on either side give null instead
    // of failing.
    EXPECT_EQ(albums.getAlbum(1), nullptr);
    EXPECT_EQ(albums.getAlbum(-1), nullptr);
}

TEST_F(PhotoAlbumsTest, AlbumViewsFollowUpdatesAndStoredCopiesKeepTheHostsOrder)
{
    QVXPhotoFiles library;
    library.loadImageInfoFromDatabase(nullptr);

    // The host orders its album by name, last first; the stored copy takes the photos in that order.
    QVXPhotoAlbum mine(&library);
    mine.dbAlbumInfo.id = 5;
    for (int n = 1; n <= 3; ++n) mine.getQVXPhotoFilesSort()->addPhotoFile(-1, library.findPhotoFileByID(id(n)));
    // The album is sorted before it is added, because the stored copy takes over the order found
    // at that moment: 3, 2, 1.
    mine.getQVXPhotoFilesSort()->sortBy(PhotosSortFileName, Qt::DescendingOrder, false);
    QVXPhotoAlbums albums(&library);
    ASSERT_TRUE(albums.addPhotoAlbum(&mine));
    QVXPhotoAlbum* stored = albums.getAlbum(0);
    EXPECT_THAT(Paths(*stored), ElementsAre(path(3).toStdString(), path(2).toStdString(), path(1).toStdString()));

    // A photo changed in the collection is announced by the album's view, which is to be looked at
    // again.
    QVXPhotoFilesSort& view = *stored->getQVXPhotoFilesSort();
    // The mark is cleared first, so that finding it set later can only come from the photo update.
    view.clearNeedUpdate();
    QSignalSpy updated(&view, &QVXPhotoFilesSort::photoFileUpdated);
    QVXPhotoFile* second = library.findPhotoFileByID(id(2));
    ASSERT_TRUE(library.updatePhotoFile(second));
    ASSERT_EQ(updated.count(), 1);
    // The notice carries the very object held by the library: albums point to the collection's
    // photos and do not copy them.
    EXPECT_EQ(updated.at(0).at(0).value<QVXPhotoFile*>(), second);
    EXPECT_TRUE(view.ifNeedUpdate());

    // Gone from the collection, gone from both albums.
    QSignalSpy deleted(&view, &QVXPhotoFilesSort::photoFileDeleted);
    ASSERT_TRUE(library.deletePhotoFile(second));
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_THAT(Paths(*stored), ElementsAre(path(3).toStdString(), path(1).toStdString()));
    // The host's own album was never part of `albums`, yet it drops the photo too. Each album
    // follows the photo collection directly, and the order of the remaining photos is kept.
    EXPECT_THAT(Paths(mine), ElementsAre(path(3).toStdString(), path(1).toStdString()));
}

// Unlike the photo fixture, this one starts without photos. A test must call StoreOnlinePhotos
// before it loads the photo collection, or no member will find its photo.
class OnlineAlbumsTest : public CollectionsTest {
protected:
    OnlineImageInfoDB& onlineInfos = *service.getOnlineImageInfoDB();
    OnlineAlbumInfoDB& info = *service.getOnlineAlbumInfoDB();
    OnlineAlbumFileListDB& list = *service.getOnlineAlbumFileListDB();

    // Online photos of these ids, each at "/o/<id>.jpg".
    void StoreOnlinePhotos(std::initializer_list<int> ids)
    {
        for (int n : ids)
            ASSERT_TRUE(Exec(onlineInfos, QStringLiteral("insert into OnlineImageInfo(id, fullPath, fIsDeleted) "
                                                         "values(%1, '/o/%1.jpg', 0)")
                                              .arg(n)));
    }
};

// Online albums repair ids like photo albums do, but they never drop a row because its photo is
// missing.
TEST_F(OnlineAlbumsTest, LibraryLoadRepairsStaleIdsAtOnceAndLeavesLostRows)
{
    StoreOnlinePhotos({1, 2});
    InsertAlbumRow(info, 1, QStringLiteral("{A}"));
    InsertMemberRow(list, 10, QStringLiteral("{A}"), QStringLiteral("/o/1.jpg"), 1);
    InsertMemberRow(list, 11, QStringLiteral("{A}"), QStringLiteral("/o/2.jpg"), 77);
    InsertMemberRow(list, 12, QStringLiteral("{A}"), QStringLiteral("/o/gone.jpg"), 78);
    InsertAlbumRow(info, 2, QStringLiteral("{B}"));
    InsertMemberRow(list, 20, QStringLiteral("{B}"), QStringLiteral("/o/gone.jpg"), 78);
    InsertAlbumRow(info, 3, QStringLiteral("{T}"), true);
    InsertMemberRow(list, 30, QStringLiteral("{T}"), QStringLiteral("/o/1.jpg"), 1);

    QVXPhotoOnlineFiles photos;
    photos.loadOnlineImageInfoFromDatabase(nullptr);
    QVXPhotoOnlineAlbums albums(&photos);
    albums.loadOnlineAlbumsFromDatabase(nullptr);
    // Album B has only a lost photo and album T is in the trash can, so A alone is listed, with 2
    // of its 3 members.
    ASSERT_EQ(albums.photoOnlineAlbumsCount(), 1);
    EXPECT_EQ(albums.getOnlineAlbum(0)->getPhotoOnlineFilesCount(), 2);
    // Only row 11 changes, from 77 to 2. Rows 12 and 20 keep their unknown id 78.
    EXPECT_THAT(MemberRows(list), ElementsAre("10 /o/1.jpg 1", "11 /o/2.jpg 2", "12 /o/gone.jpg 78",
                                              "20 /o/gone.jpg 78", "30 /o/1.jpg 1"));

    QVXPhotoOnlineAlbums trash(&photos);
    trash.loadDeletedOnlineAlbumsFromDatabase();
    // Loading the deleted albums is not limited to once per collection: the single trashed album T
    // is added by each call, which gives 2.
    trash.loadDeletedOnlineAlbumsFromDatabase();
    EXPECT_EQ(trash.photoOnlineAlbumsCount(), 2);
}

TEST_F(OnlineAlbumsTest, StoredAlbumsViewFollowsTheOnlinePhotoCollection)
{
    StoreOnlinePhotos({1, 2});
    QVXPhotoOnlineFiles photos;
    photos.loadOnlineImageInfoFromDatabase(nullptr);
    QVXPhotoOnlineAlbum mine(&photos);
    for (int n : {1, 2}) mine.getQVXPhotoOnlineFilesSort()->addPhotoOnlineFile(-1, photos.findPhotoOnlineFileByID(n));
    QVXPhotoOnlineAlbums albums(&photos);
    // From here on the collection has its own album, and the test watches the view of that stored
    // album, not the one of `mine`.
    ASSERT_TRUE(albums.addPhotoOnlineAlbum(&mine));
    QVXPhotoOnlineAlbum* stored = albums.getOnlineAlbum(0);
    QVXPhotoOnlineFilesSort& view = *stored->getQVXPhotoOnlineFilesSort();

    QSignalSpy updated(&view, &QVXPhotoOnlineFilesSort::photoOnlineFileUpdated);
    QSignalSpy deleted(&view, &QVXPhotoOnlineFilesSort::photoOnlineFileDeleted);
    QVXPhotoOnlineFile* first = photos.findPhotoOnlineFileByID(1);
    ASSERT_TRUE(photos.updatePhotoOnlineFile(first));
    EXPECT_EQ(updated.count(), 1);
    ASSERT_TRUE(photos.deletePhotoOnlineFile(first));
    EXPECT_EQ(deleted.count(), 1);
    // Photo 2 is now at index 0: the list closes the gap, so indexes taken before a removal are no
    // longer valid.
    ASSERT_EQ(stored->getPhotoOnlineFilesCount(), 1);
    EXPECT_EQ(stored->getPhotoOnlineFile(0)->dbOnlineImageInfo.fullPath, QStringLiteral("/o/2.jpg"));
}

TEST_F(OnlineAlbumsTest, FirstSaveInsideTheCollectionsTransactionKeepsEveryMemberRowOrNone)
{
    StoreOnlinePhotos({1, 2});
    QVXPhotoOnlineFiles photos;
    photos.loadOnlineImageInfoFromDatabase(nullptr);
    QVXPhotoOnlineAlbums albums(&photos);
    // The same check as for photo albums, here with two members per album.
    CheckFirstSaveInATransaction(
        info, list, 2, [&] { albums.beginTransaction(); }, [&] { albums.endTransaction(); },
        [&](const QString& guid) {
            QVXPhotoOnlineAlbum album(&photos);
            album.dbOnlineAlbumInfo.albumGUID = guid;
            for (int n : {1, 2})
                album.getQVXPhotoOnlineFilesSort()->addPhotoOnlineFile(-1, photos.findPhotoOnlineFileByID(n));
            return albums.addPhotoOnlineAlbumToDB(&album);
        },
        [&] { return albums.photoOnlineAlbumsCount(); });
}

TEST_F(OnlineAlbumsTest, FirstSaveUpdateTrashAndRemoval)
{
    StoreOnlinePhotos({5});
    QVXPhotoOnlineFiles photos;
    photos.loadOnlineImageInfoFromDatabase(nullptr);
    QVXPhotoOnlineAlbums albums(&photos);

    QVXPhotoOnlineAlbum mine(&photos);
    mine.dbOnlineAlbumInfo.albumGUID = QStringLiteral("{N}");
    mine.dbOnlineAlbumInfo.albumId = QStringLiteral("remote-1");
    mine.getQVXPhotoOnlineFilesSort()->addPhotoOnlineFile(-1, photos.getPhotoOnlineFile(0));
    ASSERT_TRUE(albums.addPhotoOnlineAlbumToDB(&mine));
    ASSERT_GT(mine.dbOnlineAlbumInfo.id, 0);
    // The first row of an empty member table gets id 1. The other two values come from online
    // photo 5.
    EXPECT_THAT(MemberRows(list), ElementsAre("1 /o/5.jpg 5"));

    mine.dbOnlineAlbumInfo.name = QStringLiteral("Trip");
    mine.dbOnlineAlbumInfo.albumRating = 3;
    mine.dbOnlineAlbumInfo.albumId = QStringLiteral("not written");
    // Called on the album itself and not on the collection. The flags cover name and rating only,
    // so the changed albumId is not written and the column still reads "remote-1".
    EXPECT_TRUE(mine.updatePhotoOnlineAlbumToDatabase(&mine, AlbumUpdate::Name | AlbumUpdate::Rating));
    EXPECT_EQ(Rows(info, QStringLiteral("select name, albumRating, albumId from OnlineAlbumInfo"))[0],
              (QVariantList{QStringLiteral("Trip"), 3, QStringLiteral("remote-1")}));

    ASSERT_TRUE(albums.sendPhotoOnlineAlbumToTrashcan(albums.getOnlineAlbum(0)));
    EXPECT_EQ(albums.photoOnlineAlbumsCount(), 0);
    EXPECT_EQ(CountRows(info, QStringLiteral("where fIsDeleted=1")), 1);
    // The collection no longer holds this album, as the trash can took it out. The deletion
    // therefore has to work from the data in `mine`, which has carried the row id since the first
    // save.
    ASSERT_TRUE(albums.deletePhotoOnlineAlbumFromDB(&mine));
    EXPECT_EQ(CountRows(info), 0);
    EXPECT_EQ(CountRows(list), 0);
    // Deleting an album for good removes its member rows but not the online photo they refer to.
    EXPECT_EQ(CountRows(onlineInfos), 1);
}

}  // namespace
