/*
 * Keeps the playlists in memory as copies of what callers pass in and matches them to the caller's
 * objects by record id. The methods that touch the database run their statements first and then
 * change the list, which sends the signal. Loading reads the playlist rows, builds each playlist
 * with its entries and stores it through the same method as a new one, so loaded playlists are
 * announced too. The library and the trash can are loaded by one routine that differs in the trash
 * mark it selects.
 */
#include "library/collections/video_playlists.h"

#include "library/collections/album_head_columns.h"
#include "library/collections/collection_factory.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

#include <QSqlQuery>

namespace {

// Runs during static initialisation, so the pointer type is known by name before a queued signal
// has to carry it.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXVideoPlaylist*>("QVXVideoPlaylist*");

// Also runs at start-up: it gives the factory a maker that builds this collection from a video
// collection.
const CollectionRegistration registration([](CollectionFactory& factory) {
    factory.videoPlaylists = MakerOf<QVXVideoPlaylists, QVXVideoFiles*>();
});

VideoPlayListDB& PlaylistTable()
{
    return *getDatabaseService()->getVideoPlayListDB();
}

}  // namespace

QVXVideoPlaylists::QVXVideoPlaylists(QVXVideoFiles* videoFiles, QObject* parent)
    : QObject(parent), m_videoFiles(videoFiles)
{
}

QVXVideoPlaylists::~QVXVideoPlaylists() = default;

int QVXVideoPlaylists::photoAlbumsCount()
{
    return m_playlists.count();
}

QVXVideoPlaylist* QVXVideoPlaylists::getAlbum(int index)
{
    return m_playlists.at(index);
}

QVXVideoPlaylist* QVXVideoPlaylists::findPhotoAlbumByID(int id)
{
    return m_playlists.findById(id);
}

// The caller keeps its own object. The copy is constructed on this collection's videos and so
// follows their updates by itself, whatever the argument was connected to.
bool QVXVideoPlaylists::addPhotoAlbum(QVXVideoPlaylist* playlist)
{
    if (!playlist) return false;
    // With nothrow a failed allocation of the object gives null, which the next line turns into
    // false.
    auto copy = std::unique_ptr<QVXVideoPlaylist>(new (std::nothrow) QVXVideoPlaylist(m_videoFiles));
    if (!copy) return false;
    *copy = *playlist;
    m_playlists.append(std::move(copy), [this](auto placed) { emit photoAlbumAdded(placed.index, placed.album); });
    return true;
}

// The signal carries the stored playlist, not the argument. True also when no playlist with that
// id is stored; nothing is announced then.
bool QVXVideoPlaylists::updatePhotoAlbum(QVXVideoPlaylist* playlist)
{
    if (!playlist) return false;
    const auto placed = m_playlists.assignTo(*playlist);
    if (placed.album) emit photoAlbumUpdated(placed.index, getAlbum(placed.index));
    return true;
}

// The signal carries the caller's object, since the stored copy has left the list; receivers have
// to match it by record id, as the playlists view does. True also for a null playlist or one not
// held.
bool QVXVideoPlaylists::deletePhotoAlbum(QVXVideoPlaylist* playlist)
{
    if (playlist) m_playlists.removeFirstWithId(playlist->recordId(), [&](bool removed) {
        if (removed) emit photoAlbumDeleted(playlist);
    });
    return true;
}

void QVXVideoPlaylists::lockBuffer()
{
    m_playlists.mutex().lock();
}

void QVXVideoPlaylists::unlockBuffer()
{
    m_playlists.mutex().unlock();
}

// Hands out pointers to the stored playlists, not copies.
void QVXVideoPlaylists::copyBuffer(QVector<QVXVideoPlaylist*>& buffer)
{
    buffer = m_playlists.albumsUnlocked();
}

// The records are collected and the query finished before any entries are read, so no select on
// the playlist table stays open while each playlist runs its own query on the mapping table.
void QVXVideoPlaylists::loadRows(bool inTrash)
{
    VideoPlayListDB& table = PlaylistTable();
    QVector<DBVideoPlayListInfo> records;
    QSqlQuery rows = collections::Select(
        table, collections::OnTable(table, "select * from %1 where fIsDeleted=%2 ").arg(inTrash ? 1 : 0));
    while (rows.next()) {
        DBVideoPlayListInfo record;
        collections::ReadAlbumHeadColumns(rows, record);
        // Read by position, after the head columns shared by albums; it depends on the column
        // order of the table.
        record.rating = rows.value(8).toInt();
        records.append(record);
    }
    rows.finish();
    for (const DBVideoPlayListInfo& record : records) {
        // The trash can may be loaded repeatedly, so playlists already held are passed over. The
        // library load needs no such test because m_isLoaded lets it run once.
        if (inTrash && findPhotoAlbumByID(record.id)) continue;
        auto playlist = std::unique_ptr<QVXVideoPlaylist>(new (std::nothrow) QVXVideoPlaylist(m_videoFiles));
        // Playlists stored before this point stay.
        if (!playlist) break;
        playlist->dbVideoPlayListInfo = record;
        playlist->loadAlbumInfoFromDatabase(m_videoFiles);
        // Stores a copy; the one built here is destroyed at the end of the round.
        addPhotoAlbum(playlist.get());
    }
}

void QVXVideoPlaylists::loadAlbumsFromDatabase()
{
    if (m_isLoaded) return;
    loadRows(false);
    m_isLoaded = true;
}

void QVXVideoPlaylists::loadTrashCan()
{
    loadRows(true);
}

// The rows are written first because that fills in the id, the GUID and the entry ids, which the
// stored copy must carry to be found and updated later. A null playlist counts as nothing to do
// and gives true.
bool QVXVideoPlaylists::addPhotoAlbumToDB(QVXVideoPlaylist* playlist)
{
    if (!playlist) return true;
    return playlist->saveNewAlbumToDatabase() && addPhotoAlbum(playlist);
}

bool QVXVideoPlaylists::updatePhotoAlbumToDB(QVXVideoPlaylist* playlist, QVPlaylistUpdateFlag flags)
{
    if (!playlist) return true;
    // The playlist is both the object and the argument, so the old entry rows are deleted by the
    // same GUID under which the new ones are written. It must come before updatePhotoAlbum, which
    // then copies the new entry ids into the stored playlist.
    playlist->updatePhotoAlbumToDatabase(playlist, flags);
    return updatePhotoAlbum(playlist);
}

// The statement arrives with its table name filled in and one marker left: in "update %1 set
// fIsDeleted=1 where id=%2" the id takes the place of %2. A null playlist gives false without
// running anything.
bool QVXVideoPlaylists::runOnRow(const QString& statement, QVXVideoPlaylist* playlist)
{
    return playlist && collections::Execute(PlaylistTable(), statement.arg(playlist->recordId()));
}

bool QVXVideoPlaylists::sendPhotoAlbumToTrashcan(QVXVideoPlaylist* playlist)
{
    if (!runOnRow(collections::OnTable(PlaylistTable(), "update %1 set fIsDeleted=1 where id=%2"), playlist))
        return false;
    deletePhotoAlbum(playlist);
    return true;
}

bool QVXVideoPlaylists::RestorePhotoAlbumFromTrashcan(QVXVideoPlaylist* playlist)
{
    if (!runOnRow(collections::OnTable(PlaylistTable(), "update %1 set fIsDeleted=0 where fIsDeleted=1 and id=%2"),
                  playlist))
        return false;
    // Takes the playlist out here without adding it to another collection; that is left to the
    // caller. The mark in the caller's record is cleared afterwards, so directly connected
    // receivers of the removal still see it as it was.
    deletePhotoAlbum(playlist);
    playlist->dbVideoPlayListInfo.fIsDeleted = false;
    return true;
}

// The trash mark is part of the lookup: a playlist that has meanwhile moved into or out of the
// trash is not found, the transaction is given up and the list stays as it is.
bool QVXVideoPlaylists::EmptyPhotoAlbum(QVXVideoPlaylist* playlist, bool inTrashCan)
{
    if (!playlist) return false;
    VideoPlayListDB& table = PlaylistTable();
    VideoPlayListMappingDB& mapping = *getDatabaseService()->getVideoPlayListMappingDB();
    const int id = playlist->recordId();
    // The row of that id and trash mark, and the entries of its GUID as stored, go together or not
    // at all; both tables lie in the file of the thread's "VideoPlayList" connection.
    const bool emptied = collections::AllOrNothing(table, [&] {
        QSqlQuery row = collections::Select(
            table, collections::OnTable(table, "select albumGUID from %1 where fIsDeleted=%2 and id=%3")
                       .arg(inTrashCan ? 1 : 0)
                       .arg(id));
        if (!row.next()) return false;
        const QString albumGUID = row.value(0).toString();
        // Ends the select before the deletes run on the same connection.
        row.finish();
        const QString deleteRow = collections::OnTable(table, "delete from %1 where id=%2").arg(id);
        const QString deleteEntries = collections::OnTable(mapping, "delete from %1 where albumGUID=?");
        // Both deletes run through the playlist table's connection, the one the transaction is
        // open on, so they are undone together. A count of 0 means the row is gone and fails the
        // whole step.
        return collections::ExecuteCounting(table, deleteRow) > 0 &&
               collections::Execute(table, deleteEntries, {albumGUID});
    });
    if (!emptied) return false;
    // Must come before deletePhotoAlbum, after which the stored playlist can no longer be found by
    // its id.
    if (QVXVideoPlaylist* stored = findPhotoAlbumByID(id)) stored->getQVXPhotoFilesSort()->clearPhotoFiles();
    deletePhotoAlbum(playlist);
    return true;
}

// QImage shares its pixels until one side changes them, so the caller may go on drawing on its own
// image without altering the background.
void QVXVideoPlaylists::SetPlaylistBackground(QImage& background)
{
    QVXVideoPlaylist::playlistBackground() = background;
}
