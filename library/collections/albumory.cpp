/*
 * Creates and deletes the library's collections through the makers registered in the shared
 * factory. Album and playlist collections are built with a pointer to their file collection, so
 * the files are made first and deleted last. A kind without a maker stays null, and a collection
 * that depends on it is then made with a null pointer.
 */
#include "library/collections/albumory.h"

Albumory::Albumory() = default;

Albumory::~Albumory() = default;

void Albumory::Initialize(bool photo)
{
    photoMode = photo;
    const CollectionFactory& factory = LibraryCollectionFactory();
    if (photo) {
        m_photoFiles.makeOnce(factory.photoFiles);
        m_photoOnlineFiles.makeOnce(factory.photoOnlineFiles);
        // The removal function is taken only when the albums are newly made, so it stays the one
        // from their own maker even if the factory's makers are replaced before a second call.
        if (!m_photoAlbums.get()) {
            m_photoAlbums.makeOnce(factory.photoAlbums, m_photoFiles.get());
            if (m_photoAlbums.get()) m_removePhotoFromAlbums = factory.photoAlbums.removePhoto;
        }
        m_photoOnlineAlbums.makeOnce(factory.photoOnlineAlbums, m_photoOnlineFiles.get());
        m_people.makeOnce(factory.people);
        m_peoples.makeOnce(factory.peoples);
        m_peopleGroups.makeOnce(factory.peopleGroups);
        m_imageFaceInfo.makeOnce(factory.imageFaceInfo);
        m_deletedPhotoFiles.makeOnce(factory.photoFiles);
        m_photoTags.makeOnce(factory.photoTags);
        m_photoAddresses.makeOnce(factory.photoAddresses);
    } else {
        m_videoFiles.makeOnce(factory.videoFiles);
        m_videoPlaylists.makeOnce(factory.videoPlaylists, m_videoFiles.get());
    }
    m_upnpServers.makeOnce(factory.upnpServers);
}

void Albumory::UnInitialize()
{
    m_imageFaceInfo.destroy();
    m_peopleGroups.destroy();
    m_peoples.destroy();
    m_people.destroy();
    m_photoOnlineAlbums.destroy();
    m_photoOnlineFiles.destroy();
    m_photoAlbums.destroy();
    // Dropped together with the albums it serves; the next Initialize that makes albums takes it
    // from the factory again.
    m_removePhotoFromAlbums = {};
    m_photoFiles.destroy();
    m_upnpServers.destroy();
    m_upnpFiles.destroy();
    m_videoPlaylists.destroy();
    m_videoFiles.destroy();
    m_deletedPhotoFiles.destroy();
    m_photoTags.destroy();
    m_photoAddresses.destroy();
}

QVXUPnPFiles* Albumory::getQVXUPnPFiles(MEDIA_ITEM_TYPE kind)
{
    m_upnpFiles.makeOnce(LibraryCollectionFactory().upnpFiles, kind);
    return m_upnpFiles.get();
}

bool Albumory::removePhotoFromAlbums(QString& fullPath)
{
    QVXPhotoAlbums* albums = m_photoAlbums.get();
    // An album maker may come without a removal function, and calling an empty std::function
    // throws, so that case answers false too.
    return albums && m_removePhotoFromAlbums && m_removePhotoFromAlbums(albums, fullPath);
}

namespace {
Albumory theRoot;
}

Albumory* getAlbumory()
{
    return &theRoot;
}
