// The view items of the sorted views: each points to one item that a collection owns (never owned
// here) and carries that item's selected and focus marks in one view, so that several views of one
// collection keep selections of their own. Small values, copied freely.
#pragma once

class QVXPhotoAlbum;
class QVXPhotoFile;
class QVXPhotoOnlineAlbum;
class QVXPhotoOnlineFile;
class QVXUPnPFile;
class QVXUPnPServer;
class QVXVideoFile;
class QVXVideoPlaylist;

// The two marks every view item carries.
class ViewItemMarks {
public:
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    void setFocus(bool focus) { m_focus = focus; }
    bool isFocus() const { return m_focus; }

private:
    bool m_selected = false;
    bool m_focus = false;
};

// A view item of one kind of item.
template <class Item>
class ViewItemOf : public ViewItemMarks {
public:
    using Target = Item;
    Item* target() const { return m_item; }
    void setTarget(Item* item) { m_item = item; }

private:
    Item* m_item = nullptr;
};

class QVXViewPhotoFile : public ViewItemOf<QVXPhotoFile> {
public:
    void setQVXPhotoFile(QVXPhotoFile* file) { setTarget(file); }
    QVXPhotoFile* getQVXPhotoFile() const { return target(); }
};

class QVXViewPhotoOnlineFile : public ViewItemOf<QVXPhotoOnlineFile> {
public:
    void setQVXPhotoOnlineFile(QVXPhotoOnlineFile* file) { setTarget(file); }
    QVXPhotoOnlineFile* getQVXPhotoOnlineFile() const { return target(); }
};

class QVXViewPhotoAlbum : public ViewItemOf<QVXPhotoAlbum> {
public:
    void setQVXPhotoAlbum(QVXPhotoAlbum* album) { setTarget(album); }
    QVXPhotoAlbum* getQVXPhotoAlbum() const { return target(); }
};

class QVXViewPhotoOnlineAlbum : public ViewItemOf<QVXPhotoOnlineAlbum> {
public:
    void setQVXPhotoOnlineAlbum(QVXPhotoOnlineAlbum* album) { setTarget(album); }
    QVXPhotoOnlineAlbum* getQVXPhotoOnlineAlbum() const { return target(); }
};

class QVXViewVideoPlaylist : public ViewItemOf<QVXVideoPlaylist> {
public:
    void setQVXPhotoAlbum(QVXVideoPlaylist* playlist) { setTarget(playlist); }
    QVXVideoPlaylist* getQVXPhotoAlbum() const { return target(); }
};

// A clip of a playlist's view: besides the marks, the row identifier its owner keeps with it and
// its number in the owner's own order (from 1); -1 when unset.
class QVXViewVideoFile : public ViewItemOf<QVXVideoFile> {
public:
    void setQVXPhotoFile(QVXVideoFile* file) { setTarget(file); }
    QVXVideoFile* getQVXPhotoFile() const { return target(); }
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    void SetCustomID(int customId) { m_customId = customId; }
    int GetCustomID() const { return m_customId; }

private:
    int m_id = -1;
    int m_customId = -1;
};

class QVXViewUPnPFile : public ViewItemOf<QVXUPnPFile> {
public:
    void setQVXPhotoFile(QVXUPnPFile* file) { setTarget(file); }
    QVXUPnPFile* getQVXPhotoFile() const { return target(); }
};

class QVXViewUPnPServer : public ViewItemOf<QVXUPnPServer> {
public:
    void setQVXPhotoFile(QVXUPnPServer* server) { setTarget(server); }
    QVXUPnPServer* getQVXPhotoFile() const { return target(); }
};

// One entry of the mixed photo view: a local or online photo file or album, told by two flags.
class QVXViewPhotoObject : public ViewItemMarks {
public:
    QVXViewPhotoObject(bool isFile, bool isOnline) : m_isFile(isFile), m_isOnline(isOnline) {}
    bool isFile() const { return m_isFile; }
    bool isOnline() const { return m_isOnline; }
    void setQVXPhotoFile(QVXPhotoFile* file) { m_file = file; }
    QVXPhotoFile* getQVXPhotoFile() const { return m_file; }
    void setQVXPhotoAlbum(QVXPhotoAlbum* album) { m_album = album; }
    QVXPhotoAlbum* getQVXPhotoAlbum() const { return m_album; }
    void setQVXPhotoOnlineFile(QVXPhotoOnlineFile* file) { m_onlineFile = file; }
    QVXPhotoOnlineFile* getQVXPhotoOnlineFile() const { return m_onlineFile; }
    void setQVXPhotoOnlineAlbum(QVXPhotoOnlineAlbum* album) { m_onlineAlbum = album; }
    QVXPhotoOnlineAlbum* getQVXPhotoOnlineAlbum() const { return m_onlineAlbum; }
    void setSelect(bool selected) { setSelected(selected); }
    bool isSelect() const { return isSelected(); }

private:
    bool m_isFile;
    bool m_isOnline;
    QVXPhotoFile* m_file = nullptr;
    QVXPhotoAlbum* m_album = nullptr;
    QVXPhotoOnlineFile* m_onlineFile = nullptr;
    QVXPhotoOnlineAlbum* m_onlineAlbum = nullptr;
};

// One entry of the mixed video view: a video file or a playlist.
class QVXViewVideoObj : public ViewItemMarks {
public:
    explicit QVXViewVideoObj(bool isFile) : m_isFile(isFile) {}
    bool IsFile() const { return m_isFile; }
    void setQVXPhotoFile(QVXVideoFile* file) { m_file = file; }
    void setQVXPhotoFile(QVXVideoPlaylist* playlist) { m_playlist = playlist; }
    QVXVideoFile* getQVXPhotoFile() const { return m_file; }
    QVXVideoPlaylist* getQVXPhotoPlaylist() const { return m_playlist; }

private:
    QVXVideoFile* m_file = nullptr;
    QVXVideoPlaylist* m_playlist = nullptr;
    bool m_isFile;
};
