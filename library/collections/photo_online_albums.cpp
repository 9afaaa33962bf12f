/*
 * Gives the shared AlbumCollection its public names for online albums, and its announce hooks
 * their signals. A load passes each album with its member rows to a callback, which fills the
 * album from the photo collection in m_photos. The online photos therefore have to be in memory
 * before the albums are loaded. The connection, transaction and synchronous calls act on the
 * calling thread's connections, so each pair belongs on one thread.
 */
#include "library/collections/photo_online_albums.h"

#include "library/collections/collection_factory.h"

namespace {

// Queued signals look up their argument types at run time, so the pointer type is registered under
// the name used in the signals.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoOnlineAlbum*>("QVXPhotoOnlineAlbum*");

const CollectionRegistration registration([](CollectionFactory& factory) {
    factory.photoOnlineAlbums = MakerOf<QVXPhotoOnlineAlbums, QVXPhotoOnlineFiles*>();
});

}  // namespace

// QObject is the first base and is already built when AlbumCollection receives *this, so the order
// of the bases matters.
QVXPhotoOnlineAlbums::QVXPhotoOnlineAlbums(QVXPhotoOnlineFiles* photoOnlineFiles, QObject* parent)
    : QObject(parent), AlbumCollection(*this, photoOnlineFiles)
{
}

QVXPhotoOnlineAlbums::~QVXPhotoOnlineAlbums() = default;

int QVXPhotoOnlineAlbums::photoOnlineAlbumsCount()
{
    return m_albums.count();
}

QVXPhotoOnlineAlbum* QVXPhotoOnlineAlbums::getOnlineAlbum(int index)
{
    return m_albums.at(index);
}

bool QVXPhotoOnlineAlbums::addPhotoOnlineAlbum(QVXPhotoOnlineAlbum* album)
{
    return add(album);
}

bool QVXPhotoOnlineAlbums::updatePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album)
{
    return update(album);
}

bool QVXPhotoOnlineAlbums::deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album)
{
    return remove(album);
}

void QVXPhotoOnlineAlbums::lockBuffer()
{
    // Each call needs its unlockBuffer on the same thread, since a mutex is released by the thread
    // that took it.
    m_albums.mutex().lock();
}

void QVXPhotoOnlineAlbums::unlockBuffer()
{
    m_albums.mutex().unlock();
}

void QVXPhotoOnlineAlbums::copyBuffer(QVector<QVXPhotoOnlineAlbum*>& buffer)
{
    // This method does not take the mutex: call it between lockBuffer and unlockBuffer. The copied
    // list holds pointers to the same albums, not copies of them.
    buffer = m_albums.albumsUnlocked();
}

void QVXPhotoOnlineAlbums::loadOnlineAlbumsFromDatabase(CIsLoadCancled* cancel)
{
    if (m_isLoaded) return;
    loadAlbums(false, cancel, [&](QVXPhotoOnlineAlbum& album, const QVector<collections::MemberRow>& rows) {
        album.loadOnlineAlbumInfoFromRows(rows, m_photos, false, cancel);
    });
    // Set after a cancelled load as well, so later calls return at once. Albums loaded before
    // their photos would not be filled by calling again.
    m_isLoaded = true;
}

void QVXPhotoOnlineAlbums::loadDeletedOnlineAlbumsFromDatabase()
{
    // The first argument picks the albums in the trash can. m_isLoaded is neither asked nor set,
    // so this load is independent of the library load.
    loadAlbums(true, nullptr, [this](QVXPhotoOnlineAlbum& album, const QVector<collections::MemberRow>& rows) {
        album.loadOnlineAlbumInfoFromRows(rows, m_photos, true, nullptr);
    });
}

bool QVXPhotoOnlineAlbums::addPhotoOnlineAlbumToDB(QVXPhotoOnlineAlbum* album)
{
    // A null album counts as success and nothing is written.
    return !album || addToDB(album);
}

bool QVXPhotoOnlineAlbums::updatePhotoOnlineAlbumToDB(QVXPhotoOnlineAlbum* album, QOnlineAlbumUpdateFlag flags)
{
    // The database is written before the update is announced, so receivers that read the tables
    // find the new values. The result is that of the update in memory.
    if (album) album->updatePhotoOnlineAlbumToDatabase(album, flags);
    return updatePhotoOnlineAlbum(album);
}

bool QVXPhotoOnlineAlbums::sendPhotoOnlineAlbumToTrashcan(QVXPhotoOnlineAlbum* album)
{
    return setTrashMark(album, true);
}

bool QVXPhotoOnlineAlbums::restorePhotoOnlineAlbumToLib(QVXPhotoOnlineAlbum* album)
{
    return setTrashMark(album, false);
}

bool QVXPhotoOnlineAlbums::deletePhotoOnlineAlbumFromDB(QVXPhotoOnlineAlbum* album)
{
    return deleteFromDB(album);
}

void QVXPhotoOnlineAlbums::threadOpenConnection()
{
    collections::OpenConnections(tables());
}

void QVXPhotoOnlineAlbums::threadCloseConnection()
{
    collections::CloseConnections(tables());
}

void QVXPhotoOnlineAlbums::beginTransaction()
{
    collections::BeginTransactions(tables());
}

void QVXPhotoOnlineAlbums::endTransaction()
{
    collections::CommitTransactions(tables());
}

void QVXPhotoOnlineAlbums::synchronousOff()
{
    collections::SetSynchronous(tables(), 0);
}

void QVXPhotoOnlineAlbums::synchronousOn()
{
    collections::SetSynchronous(tables(), 2);
}
