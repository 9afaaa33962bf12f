/*
 * Shows video files and playlists together in one selectable list that can be sorted by name or
 * format. The slots for both kinds forward to shared templates, which build, find or remove
 * entries with the help of ObjKind. Entries point at files and playlists owned elsewhere, while
 * m_view owns the entries themselves. The signals for added and updated items carry the entry, not
 * the file or playlist behind it.
 */
#include "library/collections/video_objs_sort.h"

#include "library/collections/video_playlist.h"
#include "library/collections/video_view_keys.h"

namespace {

// Only the side effect of the initializer matters: it registers the pointer type by name with Qt's
// meta-object system, which queued signal arguments depend on.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXViewVideoObj*>("QVXViewVideoObj*");

// How an entry of the mixed view holds each kind of item.
template <class Item>
struct ObjKind;

template <>
struct ObjKind<QVXVideoFile> {
    static constexpr bool file = true;
    static QVXVideoFile* get(const QVXViewVideoObj& o) { return o.getQVXPhotoFile(); }
    static int id(const QVXVideoFile& item) { return item.videoInfo.id; }
};

template <>
struct ObjKind<QVXVideoPlaylist> {
    static constexpr bool file = false;
    static QVXVideoPlaylist* get(const QVXViewVideoObj& o) { return o.getQVXPhotoPlaylist(); }
    static int id(const QVXVideoPlaylist& item) { return item.dbVideoPlayListInfo.id; }
};

template <class Item>
auto SameItemAs(const Item& item)
{
    using Kind = ObjKind<Item>;
    // The id is captured by value, so the test does not depend on the item's lifetime. The kind is
    // compared too, because file 7 and playlist 7 are different things, and an entry without a
    // target matches nothing.
    return [id = Kind::id(item)](const QVXViewVideoObj& o) {
        return o.IsFile() == Kind::file && Kind::get(o) && Kind::id(*Kind::get(o)) == id;
    };
}

// Playlists stand before files when ascending.
enum Group { PlaylistGroup = 0, FileGroup = 1 };

}  // namespace

NewItemPlace VideoObjViewTraits::newItemPlace(int type)
{
    return videoviews::NewItemPlaceOf(type);
}

bool VideoObjViewTraits::sorts(int type)
{
    return type == videoviews::Name || type == videoviews::Format;
}

SortKeySource VideoObjViewTraits::key(const ViewItem& item, int type)
{
    if (!sorts(type)) return {};
    SortKeySource key;
    if (item.IsFile()) {
        if (!item.getQVXPhotoFile()) return SortKeySource::Missing();
        key = videoviews::RecordKey(item.getQVXPhotoFile()->videoInfo, type);
        // Set after the assignment above, which replaces the whole key and would wipe the group.
        // Ascending by name, playlist "Zoo" therefore stands before file "Alps".
        key.group = FileGroup;
    } else {
        if (!item.getQVXPhotoPlaylist()) return SortKeySource::Missing();
        // Playlists have no format: by format they are all alike.
        if (type == videoviews::Name) key = SortKeySource::Text(item.getQVXPhotoPlaylist()->dbVideoPlayListInfo.name);
        key.group = PlaylistGroup;
    }
    return key;
}

void VideoObjViewTraits::release(ViewItem& item)
{
    if (item.getQVXPhotoFile()) item.getQVXPhotoFile()->saveMemory();
    if (item.getQVXPhotoPlaylist()) item.getQVXPhotoPlaylist()->saveMemory();
}

QVXVideoObjsSort::QVXVideoObjsSort(QObject* parent, int userData) : QObject(parent), m_userData(userData) {}

QVXVideoObjsSort::~QVXVideoObjsSort()
{
    clearPhotoFiles();
}

void QVXVideoObjsSort::sortBy(int type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

void QVXVideoObjsSort::clearPhotoFiles()
{
    m_view.clear();
}

QVXVideoObjsSort& QVXVideoObjsSort::operator=(QVXVideoObjsSort& other)
{
    // Without this test, assigning a view to itself would empty it before anything was copied.
    if (&other == this) return *this;
    clearPhotoFiles();
    for (int i = 0; i < other.photoFilesCount(); ++i) {
        const QVXViewVideoObj* entry = other.m_view.peek(i);
        // New entries are built for the same files and playlists, so the other view's selection is
        // not carried over, and this view's own sort decides the places.
        if (entry->IsFile())
            addPhotoFile(-1, entry->getQVXPhotoFile());
        else
            addPhotoAlbum(-1, entry->getQVXPhotoPlaylist());
    }
    return *this;
}

int QVXVideoObjsSort::photoFilesCount()
{
    return m_view.count();
}

QVXViewVideoObj* QVXVideoObjsSort::getQVXPhotoFile(int index)
{
    return m_view.at(index);
}

QVXViewVideoObj* QVXVideoObjsSort::getQVXViewPhotoFile(int index)
{
    return m_view.at(index);
}

int QVXVideoObjsSort::getSelectedPhotoFilesCount()
{
    return m_view.selectedCount();
}

QVXViewVideoObj* QVXVideoObjsSort::getNextSelectedPhotoFile()
{
    return m_view.nextSelected();
}

template <class Item>
void QVXVideoObjsSort::addObject(Item* item)
{
    auto entry = std::make_unique<QVXViewVideoObj>(ObjKind<Item>::file);
    entry->setQVXPhotoFile(item);
    // The pointer is taken before the move, which leaves entry null; the signal needs it
    // afterwards.
    QVXViewVideoObj* added = entry.get();
    m_view.place(std::move(entry));
    m_view.needUpdate().set();
    emit photoFileAdded(added);
}

template <class Item>
void QVXVideoObjsSort::updateObject(Item* item)
{
    if (!item) return;
    // Only the first matching entry is announced, whereas deleteObjects removes every match.
    QVXViewVideoObj* entry = m_view.peek(m_view.indexOfFirst(SameItemAs(*item)));
    if (!entry) return;
    noteItemChanged();
    emit photoFileUpdated(entry);
}

template <class Item>
void QVXVideoObjsSort::deleteObjects(Item* item)
{
    if (!item) return;
    // Working from the last index keeps the others valid: removing 5 does not shift 2. Each
    // removal sends its own signal.
    for (int index : m_view.indexesFromLast(SameItemAs(*item))) deletePhotoFileByIndex(index);
}

void QVXVideoObjsSort::deletePhotoFileByIndex(int iIndex)
{
    // The removed entry is already destroyed when the signal goes out, so the signal carries no
    // pointer to it.
    if (m_view.removeAt(iIndex)) emit photoFileDeleted();
}

void QVXVideoObjsSort::addPhotoFile(int, QVXVideoFile* pPhotoFile)
{
    // The index is dropped, since it is the position in the sender's list; m_view.place finds the
    // one here.
    addObject(pPhotoFile);
}

void QVXVideoObjsSort::updatePhotoFile(int, QVXVideoFile* pPhotoFile)
{
    updateObject(pPhotoFile);
}

void QVXVideoObjsSort::deletePhotoFile(QVXVideoFile* pPhotoFile)
{
    deleteObjects(pPhotoFile);
}

void QVXVideoObjsSort::addPhotoAlbum(int, QVXVideoPlaylist* pPhotoAlbum)
{
    // Shares addObject with the files; the argument's type alone makes the entry a playlist.
    addObject(pPhotoAlbum);
}

void QVXVideoObjsSort::updatePhotoAlbum(int, QVXVideoPlaylist* pPhotoAlbum)
{
    updateObject(pPhotoAlbum);
}

void QVXVideoObjsSort::deletePhotoAlbum(QVXVideoPlaylist* pPhotoAlbum)
{
    deleteObjects(pPhotoAlbum);
}
