// How the service root makes and deletes each kind of collection. The root knows the collection
// classes by name only: each kind's maker comes from the source file of its class, which registers
// it when the library loads. A kind whose class is not part of the library has no maker, and the
// root leaves it null, as callers already expect of a collection not yet created. Tests replace
// makers with their own.
#pragma once

#include "library/import/media_item_type.h"

#include <QString>

#include <functional>

class CQVXImageFaceInfo;
class QVXPeople;
class QVXPeopleGroups;
class QVXPeoples;
class QVXPhotoAddresses;
class QVXPhotoAlbums;
class QVXPhotoFiles;
class QVXPhotoOnlineAlbums;
class QVXPhotoOnlineFiles;
class QVXPhotoTags;
class QVXUPnPFiles;
class QVXUPnPServers;
class QVXVideoFiles;
class QVXVideoPlaylists;

// Makes one collection from the arguments the root passes, and deletes what it made.
template <class Collection, class... Args>
struct CollectionMaker {
    std::function<Collection*(Args...)> make;
    std::function<void(Collection*)> destroy;

    bool available() const { return make && destroy; }
};

// The maker that news the class with the root's arguments (no Qt parent) and deletes it; used
// where the class is complete.
template <class Collection, class... Args>
CollectionMaker<Collection, Args...> MakerOf()
{
    return {[](Args... args) { return new Collection(args...); }, [](Collection* made) { delete made; }};
}

struct PhotoAlbumsMaker : CollectionMaker<QVXPhotoAlbums, QVXPhotoFiles*> {
    // Removing a photo for good takes its path out of every album (the album collection's
    // delRecordFromAlbFileListDB).
    std::function<bool(QVXPhotoAlbums*, QString&)> removePhoto;
};

struct CollectionFactory {
    CollectionMaker<QVXPhotoFiles> photoFiles;  // the library's photos and the trash can
    CollectionMaker<QVXPhotoOnlineFiles> photoOnlineFiles;
    PhotoAlbumsMaker photoAlbums;
    CollectionMaker<QVXPhotoOnlineAlbums, QVXPhotoOnlineFiles*> photoOnlineAlbums;
    CollectionMaker<QVXPeople> people;
    CollectionMaker<QVXPeoples> peoples;
    CollectionMaker<QVXPeopleGroups> peopleGroups;
    CollectionMaker<CQVXImageFaceInfo> imageFaceInfo;
    CollectionMaker<QVXPhotoTags> photoTags;
    CollectionMaker<QVXPhotoAddresses> photoAddresses;
    CollectionMaker<QVXVideoFiles> videoFiles;
    CollectionMaker<QVXVideoPlaylists, QVXVideoFiles*> videoPlaylists;
    CollectionMaker<QVXUPnPServers> upnpServers;
    CollectionMaker<QVXUPnPFiles, MEDIA_ITEM_TYPE> upnpFiles;
};

// The factory that the service root uses.
CollectionFactory& LibraryCollectionFactory();

// Fills makers into the library's factory when the library loads: the source file of a collection
// class holds one `const CollectionRegistration` whose function sets its kind's entries.
struct CollectionRegistration {
    explicit CollectionRegistration(void (*fill)(CollectionFactory&)) { fill(LibraryCollectionFactory()); }
};
