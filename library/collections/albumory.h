// The root of the in-memory library: one process-wide object that owns one collection per kind of
// library content and hands them out. The host creates the collections of the photo or video side
// (Initialize), loads and drives them, and deletes them all (UnInitialize) once the library's worker
// threads have stopped. A getter answers null while its collection does not exist.
#pragma once

#include "library/collections/collection_factory.h"
#include "library/collections/owned_collection.h"

#include <QString>

#include <functional>

class Albumory {
public:
    Albumory();
    // Deletes nothing: the collections go with UnInitialize.
    virtual ~Albumory();
    // A copy would share the collections, and UnInitialize on one would leave the other dangling.
    Albumory(const Albumory&) = delete;
    Albumory& operator=(const Albumory&) = delete;

    // Creates the missing collections of the photo side (true) or the video side (false), and the
    // UPnP server collection; loads nothing.
    void Initialize(bool photo);
    // Deletes every collection, each before the collection it points to.
    void UnInitialize();

    QVXPhotoFiles* getQVXPhotoFiles() const { return m_photoFiles.get(); }
    QVXPhotoFiles* getDeletedPhotoFiles() const { return m_deletedPhotoFiles.get(); }
    QVXPhotoOnlineFiles* getQVXPhotoOnlineFiles() const { return m_photoOnlineFiles.get(); }
    QVXPhotoAlbums* getQVXPhotoAlbums() const { return m_photoAlbums.get(); }
    QVXPhotoOnlineAlbums* getQVXPhotoOnlineAlbums() const { return m_photoOnlineAlbums.get(); }
    QVXUPnPServers* getQVXUPnPServers() const { return m_upnpServers.get(); }
    QVXPeople* getQVXPeople() const { return m_people.get(); }
    QVXPeoples* getQVXPeoples() const { return m_peoples.get(); }
    QVXPeopleGroups* getQVXPeopleGroups() const { return m_peopleGroups.get(); }
    CQVXImageFaceInfo* getQVXImageFaceInfo() const { return m_imageFaceInfo.get(); }
    QVXVideoFiles* getQVXVideoFiles() const { return m_videoFiles.get(); }
    QVXVideoPlaylists* getQVXVideoPlaylists() const { return m_videoPlaylists.get(); }
    QVXPhotoTags* getQVXPhotoTags() const { return m_photoTags.get(); }
    QVXPhotoAddresses* getQVXPhotoAddresses() const { return m_photoAddresses.get(); }
    // Creates the UPnP file collection on the first call; that call's kind stays its kind.
    QVXUPnPFiles* getQVXUPnPFiles(MEDIA_ITEM_TYPE kind);

    // Takes a photo's path out of every album of the album collection (deleting the albums left
    // empty); false when there is no album collection.
    bool removePhotoFromAlbums(QString& fullPath);

private:
    bool photoMode = true;  // the side of the latest Initialize
    OwnedCollection<QVXPhotoFiles> m_photoFiles;
    OwnedCollection<QVXPhotoFiles> m_deletedPhotoFiles;
    OwnedCollection<QVXPhotoOnlineFiles> m_photoOnlineFiles;
    OwnedCollection<QVXPhotoAlbums> m_photoAlbums;
    OwnedCollection<QVXPhotoOnlineAlbums> m_photoOnlineAlbums;
    OwnedCollection<QVXUPnPServers> m_upnpServers;
    OwnedCollection<QVXUPnPFiles> m_upnpFiles;
    OwnedCollection<QVXPeople> m_people;
    OwnedCollection<QVXPeoples> m_peoples;
    OwnedCollection<QVXPeopleGroups> m_peopleGroups;
    OwnedCollection<CQVXImageFaceInfo> m_imageFaceInfo;
    OwnedCollection<QVXVideoFiles> m_videoFiles;
    OwnedCollection<QVXVideoPlaylists> m_videoPlaylists;
    OwnedCollection<QVXPhotoTags> m_photoTags;
    OwnedCollection<QVXPhotoAddresses> m_photoAddresses;
    // How the album collection takes a photo out, from the maker that made it.
    std::function<bool(QVXPhotoAlbums*, QString&)> m_removePhotoFromAlbums;
};

// The process-wide root; never null.
Albumory* getAlbumory();
