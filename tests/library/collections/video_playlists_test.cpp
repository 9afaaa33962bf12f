// Video playlists: their order across saves and loads, replacing the entries all or nothing,
// removing one entry of a video listed twice, the mosaic picture, the duration, and the collection's
// loads, trash can and removal for good.
#include "library/collections/video_playlists.h"
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;

namespace {

class PlaylistsTest : public testsupport::TempHomeTest {
protected:
    PlaylistsTest()
    {
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int n = 0; n < 3; ++n) {
            DBVideoInfo v;
            v.fullPath = QStringLiteral("/v/%1.mp4").arg(n);
            v.duration = 1000 * (n + 1);
            v.thumbnail = BmpBytes(40, 30, colours[n]);
            QVXVideoFiles scratch;
            scratch._savePhotoFileToDB(v);
        }
        videos.loadImageInfoFromDatabase();
    }

    QVXVideoFile* video(int n) { return videos.getPhotoFile(n); }

    // The entries' videos by path number and their row ids.
    static std::vector<int> Order(QVXVideoPlaylist& playlist)
    {
        std::vector<int> order;
        for (int i = 0; i < playlist.getPhotoFilesCount(); ++i)
            order.push_back(playlist.getPhotoFile(i)->videoInfo.fullPath.mid(3, 1).toInt());
        return order;
    }
    static std::vector<int> EntryIds(QVXVideoPlaylist& playlist)
    {
        std::vector<int> ids;
        QVXVideoFilesSort& entries = *playlist.getQVXPhotoFilesSort();
        for (int i = 0; i < entries.photoFilesCount(); ++i) ids.push_back(entries.getQVXViewPhotoFile(i)->GetID());
        return ids;
    }
    void append(QVXVideoPlaylist& playlist, std::initializer_list<int> numbers)
    {
        for (int n : numbers) playlist.getQVXPhotoFilesSort()->addPhotoFile(-1, video(n));
    }
    // Moves the entry at `from` to stand at `to`, as the host reorders a playlist (the view moves
    // selected entries in front of the entry at the index it is given).
    static void Move(QVXVideoPlaylist& playlist, int from, int to)
    {
        QVXVideoFilesSort& entries = *playlist.getQVXPhotoFilesSort();
        entries.getQVXViewPhotoFile(from)->setSelected(true);
        entries.moveSelectedPhotoFilesToIndex(to > from ? to + 1 : to);
        entries.getQVXViewPhotoFile(to)->setSelected(false);
    }

    storagetest::OpenSide videoSide{false};
    VideoPlayListDB& table = *getDatabaseService()->getVideoPlayListDB();
    VideoPlayListMappingDB& mapping = *getDatabaseService()->getVideoPlayListMappingDB();
    QVXVideoFiles videos;
};

TEST_F(PlaylistsTest, OrderSurvivesSaveReorderAndReload)
{
    QVXVideoPlaylists playlists(&videos);
    QVXVideoPlaylist mine(&videos);
    mine.dbVideoPlayListInfo.name = QStringLiteral("Evening");
    append(mine, {2, 0, 1, 2});
    ASSERT_TRUE(playlists.addPhotoAlbumToDB(&mine));
    EXPECT_TRUE(mine.dbVideoPlayListInfo.albumGUID.startsWith(QLatin1Char('{')));
    EXPECT_TRUE(mine.dbVideoPlayListInfo.createTime.isValid());
    EXPECT_GT(mine.dbVideoPlayListInfo.id, 0);
    EXPECT_EQ(playlists.getAlbum(0)->dbVideoPlayListInfo.albumGUID, mine.dbVideoPlayListInfo.albumGUID);
    EXPECT_EQ(mine.getDuration(), 3000 + 1000 + 2000 + 3000);

    QVXVideoPlaylists loaded(&videos);
    loaded.loadAlbumsFromDatabase();
    ASSERT_EQ(loaded.photoAlbumsCount(), 1);
    EXPECT_THAT(Order(*loaded.getAlbum(0)), ElementsAre(2, 0, 1, 2));
    EXPECT_EQ(EntryIds(*loaded.getAlbum(0)), EntryIds(mine));
    std::vector<int> places;
    QVXVideoFilesSort& loadedEntries = *loaded.getAlbum(0)->getQVXPhotoFilesSort();
    for (int i = 0; i < loadedEntries.photoFilesCount(); ++i)
        places.push_back(loadedEntries.getQVXViewPhotoFile(i)->GetCustomID());
    EXPECT_THAT(places, ElementsAre(1, 2, 3, 4));

    // Reordered and written anew: the entries get new rows in the new order.
    Move(mine, 3, 0);
    mine.dbVideoPlayListInfo.name = QStringLiteral("Night");
    ASSERT_TRUE(playlists.updatePhotoAlbumToDB(&mine, PlaylistUpdate::Name | PlaylistUpdate::Entries));
    EXPECT_EQ(playlists.getAlbum(0)->dbVideoPlayListInfo.name, QStringLiteral("Night"));
    std::vector<int> rowIds;
    for (const QVariantList& row : Rows(mapping, QStringLiteral("select id from VideoPlayListMapping order by id")))
        rowIds.push_back(row[0].toInt());
    EXPECT_EQ(EntryIds(mine), rowIds);
    QVXVideoPlaylists reloaded(&videos);
    reloaded.loadAlbumsFromDatabase();
    EXPECT_THAT(Order(*reloaded.getAlbum(0)), ElementsAre(2, 2, 0, 1));
    EXPECT_EQ(reloaded.getAlbum(0)->dbVideoPlayListInfo.name, QStringLiteral("Night"));
    EXPECT_FALSE(mine.updatePhotoAlbumToDatabase(&mine, PlaylistUpdate::Entries));
}

TEST_F(PlaylistsTest, RemovingOneOfTwoEntriesOfAVideoRemovesOnlyThatOne)
{
    QVXVideoPlaylist mine(&videos);
    append(mine, {1, 0, 1});
    mine.saveNewAlbumToDatabase();
    const std::vector<int> ids = EntryIds(mine);

    EXPECT_TRUE(mine.RemovePhotoFile(mine.getQVXPhotoFilesSort()->getQVXViewPhotoFile(2)));
    EXPECT_THAT(Order(mine), ElementsAre(1, 0));
    EXPECT_EQ(CountRows(mapping), 2);

    QVXVideoPlaylist loaded(&videos);
    loaded.dbVideoPlayListInfo.albumGUID = mine.dbVideoPlayListInfo.albumGUID;
    loaded.loadAlbumInfoFromDatabase(&videos);
    EXPECT_THAT(Order(loaded), ElementsAre(1, 0));

    // A video leaving the collection leaves the playlist with all its entries.
    ASSERT_TRUE(videos.sendPhotoFileToTrashcan(video(1)));
    EXPECT_THAT(Order(loaded), ElementsAre(0));
}

TEST_F(PlaylistsTest, UnsavedEntriesAreRemovedByThemselvesAndUpdatesReachOnlyHeldVideos)
{
    QVXVideoPlaylist mine(&videos);
    append(mine, {0, 1, 0});
    QVXVideoFilesSort& entries = *mine.getQVXPhotoFilesSort();

    // No entry has a row yet: the one asked for goes, not the first of them.
    EXPECT_TRUE(mine.RemovePhotoFile(entries.getQVXViewPhotoFile(1)));
    EXPECT_THAT(Order(mine), ElementsAre(0, 0));
    EXPECT_FALSE(mine.RemovePhotoFile(nullptr));

    QSignalSpy updated(&entries, &QVXVideoFilesSort::photoFileUpdated);
    ASSERT_TRUE(videos.updatePhotoFile(video(1)));
    EXPECT_EQ(updated.count(), 0);
    ASSERT_TRUE(videos.updatePhotoFile(video(0)));
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(PlaylistsTest, ReplacingTheEntriesIsAllOrNothing)
{
    QVXVideoPlaylist mine(&videos);
    append(mine, {0, 1});
    mine.saveNewAlbumToDatabase();
    const std::vector<int> ids = EntryIds(mine);

    // The second new row is refused: the old rows stay, and so do the entries' ids.
    ASSERT_TRUE(Exec(mapping, QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON VideoPlayListMapping "
                                             "WHEN NEW.fileID = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                  .arg(video(0)->videoInfo.id)));
    Move(mine, 0, 1);
    mine.updatePhotoAlbumToDatabase(&mine, PlaylistUpdate::Entries);
    EXPECT_EQ(Rows(mapping, QStringLiteral("select id from VideoPlayListMapping order by id")),
              (QVector<QVariantList>{{ids[0]}, {ids[1]}}));
    EXPECT_THAT(EntryIds(mine), ElementsAre(ids[1], ids[0]));
    ASSERT_TRUE(Exec(mapping, QStringLiteral("DROP TRIGGER refuse_second")));

    // Inside a caller's transaction the replacement is the caller's to keep or undo.
    QSqlDatabase db = mapping.getDatabase();
    ASSERT_TRUE(db.transaction());
    mine.updatePhotoAlbumToDatabase(&mine, PlaylistUpdate::Entries);
    EXPECT_EQ(CountRows(mapping), 2);
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(Rows(mapping, QStringLiteral("select id from VideoPlayListMapping order by id")),
              (QVector<QVariantList>{{ids[0]}, {ids[1]}}));
}

TEST_F(PlaylistsTest, ThumbnailIsTheStoredPictureOrAMosaicOfTheFirstFourVideos)
{
    QImage background(300, 240, QImage::Format_RGB32);
    background.fill(Qt::white);
    QVXVideoPlaylists::SetPlaylistBackground(background);

    QVXVideoPlaylist mine(&videos);
    EXPECT_TRUE(mine.getThumbnail().isNull());
    append(mine, {1});
    EXPECT_EQ(mine.getThumbnail().size(), QSize(40, 30));

    QVXVideoFile noThumbnail = *video(2);
    noThumbnail.videoInfo.thumbnail.clear();
    mine.getQVXPhotoFilesSort()->addPhotoFile(-1, &noThumbnail);
    append(mine, {0});
    const QPixmap mosaic = mine.getThumbnail();
    const QImage image = mosaic.toImage();
    ASSERT_EQ(image.size(), QSize(300, 240));
    EXPECT_EQ(image.pixelColor(75, 60), QColor(0, 255, 0));    // video 1, fitted into its cell
    EXPECT_EQ(image.pixelColor(225, 60), QColor(Qt::white));   // no thumbnail: the cell stays
    EXPECT_EQ(image.pixelColor(75, 180), QColor(255, 0, 0));   // video 0
    EXPECT_EQ(image.pixelColor(225, 180), QColor(Qt::white));  // no fourth video
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));      // the fitted picture is centred
    EXPECT_EQ(mine.getThumbnail().cacheKey(), mosaic.cacheKey());

    mine.dbVideoPlayListInfo.thumbnail = BmpBytes(7, 5, qRgb(1, 1, 1));
    EXPECT_EQ(mine.getThumbnail().size(), QSize(7, 5));
    QImage none;
    QVXVideoPlaylists::SetPlaylistBackground(none);
}

TEST_F(PlaylistsTest, TrashCanRestoreAndRemovalForGood)
{
    QVXVideoPlaylists playlists(&videos);
    QVXVideoPlaylist mine(&videos);
    append(mine, {0});
    playlists.addPhotoAlbumToDB(&mine);
    QVXVideoPlaylist empty(&videos);
    playlists.addPhotoAlbumToDB(&empty);

    QVXVideoPlaylists library(&videos);
    library.loadAlbumsFromDatabase();
    library.loadAlbumsFromDatabase();
    ASSERT_EQ(library.photoAlbumsCount(), 2);  // a playlist without entries is loaded too

    QSignalSpy deleted(&library, &QVXVideoPlaylists::photoAlbumDeleted);
    ASSERT_TRUE(library.sendPhotoAlbumToTrashcan(library.getAlbum(0)));
    EXPECT_EQ(deleted.count(), 1);
    QVXVideoPlaylist unknown(&videos);
    unknown.dbVideoPlayListInfo.id = 999;
    EXPECT_TRUE(library.deletePhotoAlbum(&unknown));
    EXPECT_EQ(deleted.count(), 1);

    QVXVideoPlaylists trash(&videos);
    trash.loadTrashCan();
    trash.loadTrashCan();
    ASSERT_EQ(trash.photoAlbumsCount(), 1);
    EXPECT_EQ(trash.getAlbum(0)->getPhotoFilesCount(), 1);
    ASSERT_TRUE(trash.EmptyPhotoAlbum(trash.getAlbum(0), true));
    EXPECT_EQ(trash.photoAlbumsCount(), 0);
    EXPECT_EQ(CountRows(table), 1);
    EXPECT_EQ(CountRows(mapping), 0);

    ASSERT_TRUE(library.sendPhotoAlbumToTrashcan(library.getAlbum(0)));
    QVXVideoPlaylists trash2(&videos);
    trash2.loadTrashCan();
    QVXVideoPlaylist* held = trash2.getAlbum(0);
    held->dbVideoPlayListInfo.fIsDeleted = true;
    ASSERT_TRUE(trash2.RestorePhotoAlbumFromTrashcan(held));
    EXPECT_FALSE(held->dbVideoPlayListInfo.fIsDeleted);
    EXPECT_EQ(CountRows(table, QStringLiteral("where fIsDeleted=0")), 1);
}

// Deleting a playlist for good takes its row and its entry rows, found by its id and GUID, also
// through a collection that does not hold it; a trash mark that does not match deletes nothing,
// keeps the entries and the playlist, and says so.
TEST_F(PlaylistsTest, EmptyingAPlaylistTakesItsRowAndEntriesOrNothing)
{
    QVXVideoPlaylists playlists(&videos);
    QVXVideoPlaylist first(&videos);
    append(first, {0, 1});
    ASSERT_TRUE(playlists.addPhotoAlbumToDB(&first));
    QVXVideoPlaylist second(&videos);
    append(second, {1});
    ASSERT_TRUE(playlists.addPhotoAlbumToDB(&second));
    const QString entries = QStringLiteral("select albumGUID, count(*) from VideoPlayListMapping group by albumGUID "
                                           "order by min(id)");

    QVXVideoPlaylist* held = playlists.findPhotoAlbumByID(first.dbVideoPlayListInfo.id);
    EXPECT_FALSE(playlists.EmptyPhotoAlbum(held, true));  // it is in the library, not the trash can
    EXPECT_EQ(RowsOfFile(table, QStringLiteral("select count(*) from VideoPlayList")), (QVector<QVariantList>{{2}}));
    EXPECT_EQ(RowsOfFile(mapping, entries), (QVector<QVariantList>{{first.dbVideoPlayListInfo.albumGUID, 2},
                                                                   {second.dbVideoPlayListInfo.albumGUID, 1}}));
    EXPECT_EQ(held->getPhotoFilesCount(), 2);
    EXPECT_EQ(playlists.photoAlbumsCount(), 2);

    QVXVideoPlaylists other(&videos);
    ASSERT_TRUE(other.EmptyPhotoAlbum(&first, false));
    EXPECT_EQ(RowsOfFile(table, QStringLiteral("select id from VideoPlayList")),
              (QVector<QVariantList>{{second.dbVideoPlayListInfo.id}}));
    EXPECT_EQ(RowsOfFile(mapping, entries), (QVector<QVariantList>{{second.dbVideoPlayListInfo.albumGUID, 1}}));
}

}  // namespace
