/*
 * Keeps the stored albums in step with their tables, mostly through the shared album collection it
 * derives from. The database methods write first and then change the list in memory, which
 * announces the change by a signal. The main load gathers the repairs of all albums while it reads
 * and writes them at the end. Removing a photo's path works on the member rows directly and then
 * deletes the albums it has emptied.
 */
#include "library/collections/photo_albums.h"

#include "library/collections/collection_factory.h"
#include "library/collections/photo_tables.h"

#include <QMap>

using Rows = PhotoAlbumKind;

namespace {

// Exists only for its initialiser, which registers the pointer type by name so that queued signals
// can carry it.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoAlbum*>("QVXPhotoAlbum*");

// Being a namespace-scope object, it hands over the makers during static initialisation. The cast
// assigns just the base part of the maker, and removePhoto is then set on the derived part.
const CollectionRegistration registration([](CollectionFactory& factory) {
    PhotoAlbumsMaker maker;
    static_cast<CollectionMaker<QVXPhotoAlbums, QVXPhotoFiles*>&>(maker) = MakerOf<QVXPhotoAlbums, QVXPhotoFiles*>();
    maker.removePhoto = [](QVXPhotoAlbums* albums, QString& fullPath) {
        return albums->delRecordFromAlbFileListDB(fullPath);
    };
    factory.photoAlbums = maker;
});

// Whether "ImageInfo" still has a row of the path, in the library or the trash can; also true when
// that cannot be told, so that no member row is removed on a guess.
bool PhotoStillStored(const QString& fullPath)
{
    ImageInfoDB& infos = ImageInfoTable();
    QSqlQuery row =
        collections::Select(infos, collections::OnTable(infos, "select id from %1 where fullPath=?"), {fullPath});
    // A query that failed is not active and so counts as stored; only a query that ran and found
    // no row gives false.
    return !row.isActive() || row.next();
}

}  // namespace

QVXPhotoAlbums::QVXPhotoAlbums(QVXPhotoFiles* photoFiles, QObject* parent)
    : QObject(parent), AlbumCollection(*this, photoFiles)
{
}

QVXPhotoAlbums::~QVXPhotoAlbums() = default;

int QVXPhotoAlbums::photoAlbumsCount()
{
    return m_albums.count();
}

QVXPhotoAlbum* QVXPhotoAlbums::getAlbum(int index)
{
    return m_albums.at(index);
}

QVXPhotoAlbum* QVXPhotoAlbums::getAlbum(QString& albumGUID)
{
    return m_albums.findFirst([&](const QVXPhotoAlbum& album) {
        return album.dbAlbumInfo.albumGUID.compare(albumGUID, Qt::CaseInsensitive) == 0;
    });
}

bool QVXPhotoAlbums::addPhotoAlbum(QVXPhotoAlbum* album)
{
    return add(album);
}

bool QVXPhotoAlbums::updatePhotoAlbum(QVXPhotoAlbum* album)
{
    return update(album);
}

bool QVXPhotoAlbums::deletePhotoAlbum(QVXPhotoAlbum* album)
{
    return remove(album);
}

void QVXPhotoAlbums::lockBuffer()
{
    m_albums.mutex().lock();
}

void QVXPhotoAlbums::unlockBuffer()
{
    m_albums.mutex().unlock();
}

// Copies pointers, not albums: the collection keeps ownership, and an album removed later leaves
// its pointer in the buffer stale.
void QVXPhotoAlbums::copyBuffer(QVector<QVXPhotoAlbum*>& buffer)
{
    buffer = m_albums.albumsUnlocked();
}

// lostRows and lostPaths are extended album by album in the same order, so one index serves both
// in the removal loop.
void QVXPhotoAlbums::loadAlbumsFromDatabase(CIsLoadCancled* cancel)
{
    if (m_isLoaded) return;
    QList<DBAlbumFileList> updates;
    QList<int> lostRows;
    QStringList lostPaths;
    loadAlbums(false, cancel, [&](QVXPhotoAlbum& album, const QVector<collections::MemberRow>& rows) {
        album.loadAlbumInfoFromRows(rows, m_photos, false, cancel);
        updates += album.returnUpdateList();
        lostRows += album.returnDelList();
        lostPaths += album.lostPaths();
    });

    // Written once every query of the load has ended.
    QVector<collections::MemberRepair> repairs;
    for (const DBAlbumFileList& update : updates) repairs.append({update.id, update.fileID, update.fullPath});
    collections::WriteRepairs<Rows>(repairs);
    // A row is removed only once its photo has left the library for good: a photo in the trash
    // can, or one that a cancelled or not yet made photo load left out, keeps its rows.
    AlbumFileListDB& list = Rows::listTable();
    // An empty photo collection makes every member look lost, so with no photos loaded not one row
    // is removed, however many are listed.
    const bool photosKnown = m_photos && m_photos->photoFilesCount() > 0;
    for (int i = 0; photosKnown && i < lostRows.size(); ++i)
        if (!PhotoStillStored(lostPaths[i])) list.delRecordBy(lostRows[i]);
    m_isLoaded = true;
}

// Uses ids only and so collects no repairs; nothing is written back for albums in the trash can.
void QVXPhotoAlbums::loadDeletedAlbumsFromDatabase()
{
    loadAlbums(true, nullptr, [this](QVXPhotoAlbum& album, const QVector<collections::MemberRow>& rows) {
        album.loadAlbumInfoFromRows(rows, m_photos, true, nullptr);
    });
}

bool QVXPhotoAlbums::addPhotoAlbumToDB(QVXPhotoAlbum* album)
{
    return !album || addToDB(album);
}

// The album is both target and source, so its member rows are synchronised under its own GUID
// before the stored copy is replaced.
bool QVXPhotoAlbums::updatePhotoAlbumToDB(QVXPhotoAlbum* album, QAlbumUpdateFlag flags)
{
    if (album) album->updatePhotoAlbumToDatabase(album, flags);
    return updatePhotoAlbum(album);
}

bool QVXPhotoAlbums::sendPhotoAlbumToTrashcan(QVXPhotoAlbum* album)
{
    return setTrashMark(album, true);
}

bool QVXPhotoAlbums::restorePhotoAlbumToLib(QVXPhotoAlbum* album)
{
    return setTrashMark(album, false);
}

bool QVXPhotoAlbums::deletePhotoAlbumFromDB(QVXPhotoAlbum* album)
{
    return deleteFromDB(album);
}

// Say row 5 puts the path in album A, which has no other photo, and row 9 in album B, which has
// more. Both rows go first; then A has no member row left and is deleted, while B stays. An
// emptied album that this collection does not hold, such as one not loaded, keeps its album row.
bool QVXPhotoAlbums::delRecordFromAlbFileListDB(QString& fullPath)
{
    AlbumFileListDB& list = Rows::listTable();
    QMap<int, QString> albumOfRow;
    QSqlQuery rows = collections::Select(
        list, collections::OnTable(list, "select id, albumGUID from %1 where fullPath=?"), {fullPath});
    while (rows.next()) albumOfRow.insert(rows.value(0).toInt(), rows.value(1).toString());
    // Ends the read before the deletes below write to the same table; the map holds what they
    // need.
    rows.finish();

    for (auto row = albumOfRow.cbegin(); row != albumOfRow.cend(); ++row) list.delRecordBy(row.key());
    const QString anyRow = collections::OnTable(list, "select id from %1 where albumGUID=?");
    for (QString albumGUID : albumOfRow) {
        if (collections::HasRow(list, anyRow, {albumGUID})) continue;
        // An album that held the path in two rows comes up twice; once it has been taken out of
        // the collection, the second lookup gives null.
        if (QVXPhotoAlbum* emptied = getAlbum(albumGUID)) deletePhotoAlbumFromDB(emptied);
    }
    return true;
}

void QVXPhotoAlbums::threadOpenConnection()
{
    collections::OpenConnections(tables());
}

void QVXPhotoAlbums::threadCloseConnection()
{
    collections::CloseConnections(tables());
}

// Begin and end must run on the same thread, because they act on the calling thread's connections;
// the end commits.
void QVXPhotoAlbums::beginTransaction()
{
    collections::BeginTransactions(tables());
}

void QVXPhotoAlbums::endTransaction()
{
    collections::CommitTransactions(tables());
}

void QVXPhotoAlbums::synchronousOff()
{
    collections::SetSynchronous(tables(), 0);
}

void QVXPhotoAlbums::synchronousOn()
{
    collections::SetSynchronous(tables(), 2);
}
