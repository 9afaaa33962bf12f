// The interfaces through which a page walks a sorted view: its items and focus, its selection, and
// the selection as untyped objects (shared by every view). Each view has its own pair, named after
// what it shows. They hold only operations; nothing is deleted through them.
#pragma once

#include <QList>

// Declarations are enough here, because the interfaces pass these types by pointer only.
class QVXPhotoAlbum;
class QVXPhotoFile;
class QVXPhotoOnlineAlbum;
class QVXPhotoOnlineFile;
class QVXVideoFile;
class QVXVideoPlaylist;
class QVXViewPhotoObject;
class QVXViewVideoObj;
class QVXUPnPFile;
class QVXUPnPServer;

// The item type is lost in void*, so a caller must cast back to exactly the type the view
// converted from; a cast to another base can give a wrong address.
class ISelectedObjectList2 {
public:
    virtual int getSelectedObjectCount() = 0;
    virtual void* getSelectedObject(int n) = 0;

protected:
    // Protected, so that deleting through an interface pointer does not compile; this is why it
    // need not be virtual.
    ~ISelectedObjectList2() = default;
};

// Hands out the collection's item, not the view item around it, so the selected and focus marks
// cannot be read from what it returns.
class IEnumViewPhotoFiles {
public:
    virtual int photoFilesCount() = 0;
    virtual QVXPhotoFile* getQVXPhotoFile(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewPhotoFiles() = default;
};

// Walks the selection with a cursor: resetSelectedEnum first, then getNextSelectedPhotoFile for
// each item. The calls take no position, so the view has to keep it, and two nested walks over one
// view would disturb each other.
class IEnumSelectedPhotoFiles {
public:
    virtual int getSelectedPhotoFilesCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXPhotoFile* getNextSelectedPhotoFile() = 0;
    // Returned by value: the caller's list does not follow later changes of the selection.
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedPhotoFiles() = default;
};

class IEnumViewPhotoOnlineFiles {
public:
    virtual int photoOnlineFilesCount() = 0;
    virtual QVXPhotoOnlineFile* getQVXPhotoOnlineFile(int index) = 0;
    // The focus pair has the same signature in each of the IEnumView interfaces, so a class that
    // implements two of them overrides it once and has one focus for both.
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewPhotoOnlineFiles() = default;
};

class IEnumSelectedPhotoOnlineFiles {
public:
    virtual int getSelectedPhotoOnlineFilesCount() = 0;
    // Also the same in each of the IEnumSelected interfaces: one override resets the walk of every
    // one that a class implements.
    virtual void resetSelectedEnum() = 0;
    virtual QVXPhotoOnlineFile* getNextSelectedPhotoOnlineFile() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedPhotoOnlineFiles() = default;
};

// The method names are those of IEnumViewPhotoFiles, but the items are videos. The two getters
// differ only in return type, so a single class could implement both only with a pointer type that
// fits both.
class IEnumViewVideoFiles {
public:
    virtual int photoFilesCount() = 0;
    virtual QVXVideoFile* getQVXPhotoFile(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewVideoFiles() = default;
};

// Selected videos under the photo names; the return type is what tells this walk from the one of
// IEnumSelectedPhotoFiles.
class IEnumSelectedVideoFiles {
public:
    virtual int getSelectedPhotoFilesCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXVideoFile* getNextSelectedPhotoFile() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedVideoFiles() = default;
};

class IEnumSelectedPhotoAlbums {
public:
    virtual int getSelectedPhotoAlbumsCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXPhotoAlbum* getNextSelectedPhotoAlbum() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedPhotoAlbums() = default;
};

class IEnumViewPhotoAlbums {
public:
    virtual int photoAlbumsCount() = 0;
    virtual QVXPhotoAlbum* getQVXPhotoAlbum(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewPhotoAlbums() = default;
};

class IEnumSelectedPhotoOnlineAlbums {
public:
    virtual int getSelectedPhotoOnlineAlbumsCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXPhotoOnlineAlbum* getNextSelectedPhotoOnlineAlbum() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedPhotoOnlineAlbums() = default;
};

// Count and getter have names of their own, so one class can implement this beside
// IEnumViewPhotoAlbums; only the focus is then common to both.
class IEnumViewPhotoOnlineAlbums {
public:
    virtual int photoOnlineAlbumsCount() = 0;
    virtual QVXPhotoOnlineAlbum* getQVXPhotoOnlineAlbum(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewPhotoOnlineAlbums() = default;
};

// An album in these method names is a video playlist.
class IEnumSelectedVideoPlaylists {
public:
    virtual int getSelectedPhotoAlbumsCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXVideoPlaylist* getNextSelectedPhotoAlbum() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedVideoPlaylists() = default;
};

class IEnumViewVideoPlaylists {
public:
    virtual int photoAlbumsCount() = 0;
    virtual QVXVideoPlaylist* getQVXPhotoAlbum(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewVideoPlaylists() = default;
};

// Returns the mixed view's entry, not a photo or album. Its isFile and isOnline tell which of its
// four pointers to ask for; a pointer that was not set is null.
class IEnumSelectedPhotoObjects {
public:
    virtual int getSelectedPhotoObjectsCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXViewPhotoObject* getNextSelectedPhotoObject() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedPhotoObjects() = default;
};

// Since the entry itself is handed out, its selected and focus marks can be read here, unlike
// through the file and album interfaces.
class IEnumViewPhotoObjects {
public:
    virtual int photoObjectsCount() = 0;
    virtual QVXViewPhotoObject* getQVXViewPhotoObject(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewPhotoObjects() = default;
};

// getQVXPhotoFile means two things: here it fetches an entry by index, while on the entry it
// fetches the video file. Ask the entry's IsFile first, as a playlist comes from
// getQVXPhotoPlaylist.
class IEnumViewVideoObjs {
public:
    virtual int photoFilesCount() = 0;
    virtual QVXViewVideoObj* getQVXPhotoFile(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewVideoObjs() = default;
};

// The next selected entry may be a playlist in spite of the method's name, so check IsFile before
// taking its file.
class IEnumSelectedVideoObjs {
public:
    virtual int getSelectedPhotoFilesCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXViewVideoObj* getNextSelectedPhotoFile() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedVideoObjs() = default;
};

// The UPnP views: files of a server, and the servers.
class IEnumViewUPnPFiles {
public:
    virtual int photoFilesCount() = 0;
    virtual QVXUPnPFile* getQVXPhotoFile(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewUPnPFiles() = default;
};

class IEnumSelectedUPnPFiles {
public:
    virtual int getSelectedPhotoFilesCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXUPnPFile* getNextSelectedPhotoFile() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedUPnPFiles() = default;
};

// Here getQVXPhotoFile returns a server, whereas in IEnumViewUPnPFiles it returns a file.
class IEnumViewUPnPServers {
public:
    virtual int photoFilesCount() = 0;
    virtual QVXUPnPServer* getQVXPhotoFile(int index) = 0;
    virtual int getFocusIndex() = 0;
    virtual void setFocusIndex(int index) = 0;

protected:
    ~IEnumViewUPnPServers() = default;
};

class IEnumSelectedUPnPServers {
public:
    virtual int getSelectedPhotoFilesCount() = 0;
    virtual void resetSelectedEnum() = 0;
    virtual QVXUPnPServer* getNextSelectedPhotoFile() = 0;
    virtual QList<int> getAllSelectedIndex() = 0;

protected:
    ~IEnumSelectedUPnPServers() = default;
};
