/*
 * Gathers local and online photo files and albums into one list of entries kept by m_view. The
 * slots for the four kinds all end in three templates, addObject, updateObject and deleteObjects,
 * and ObjectKind tells these how an entry holds the given kind. An entry is recognised by its two
 * flags together with the record id, since ids alone may repeat between kinds. The view is changed
 * before the signal goes out, so a directly connected receiver sees the new state.
 */
#include "library/collections/photo_objects_sort.h"

#include "library/collections/photo_album.h"
#include "library/collections/photo_online_album.h"

namespace {

// The variable exists only so that the registration runs during static initialization. Queued
// connections look the pointer type up by this name.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXViewPhotoObject*>("QVXViewPhotoObject*");

// How an entry of the mixed view holds each kind of item.
template <class Item>
struct ObjectKind;

// The general template has no body, so an item type without its own specialization doesn't
// compile. The two flags differ as a pair for each kind; they are given to new entries and
// compared when an entry is searched for.
template <>
struct ObjectKind<QVXPhotoFile> {
    static constexpr bool file = true, online = false;
    static QVXPhotoFile* get(const QVXViewPhotoObject& o) { return o.getQVXPhotoFile(); }
    static void set(QVXViewPhotoObject& o, QVXPhotoFile* item) { o.setQVXPhotoFile(item); }
    static int id(const QVXPhotoFile& item) { return item.dbImageInfo.id; }
};

template <>
struct ObjectKind<QVXPhotoAlbum> {
    static constexpr bool file = false, online = false;
    static QVXPhotoAlbum* get(const QVXViewPhotoObject& o) { return o.getQVXPhotoAlbum(); }
    static void set(QVXViewPhotoObject& o, QVXPhotoAlbum* item) { o.setQVXPhotoAlbum(item); }
    static int id(const QVXPhotoAlbum& item) { return item.dbAlbumInfo.id; }
};

// Shares the file flag with local photos, so only the online flag tells the two apart.
template <>
struct ObjectKind<QVXPhotoOnlineFile> {
    static constexpr bool file = true, online = true;
    static QVXPhotoOnlineFile* get(const QVXViewPhotoObject& o) { return o.getQVXPhotoOnlineFile(); }
    static void set(QVXViewPhotoObject& o, QVXPhotoOnlineFile* item) { o.setQVXPhotoOnlineFile(item); }
    static int id(const QVXPhotoOnlineFile& item) { return item.dbOnlineImageInfo.id; }
};

template <>
struct ObjectKind<QVXPhotoOnlineAlbum> {
    static constexpr bool file = false, online = true;
    static QVXPhotoOnlineAlbum* get(const QVXViewPhotoObject& o) { return o.getQVXPhotoOnlineAlbum(); }
    static void set(QVXViewPhotoObject& o, QVXPhotoOnlineAlbum* item) { o.setQVXPhotoOnlineAlbum(item); }
    static int id(const QVXPhotoOnlineAlbum& item) { return item.dbOnlineAlbumInfo.id; }
};

// Whether the entry is of the item's kind and holds an item with its record id.
template <class Item>
auto SameItemAs(const Item& item)
{
    using Kind = ObjectKind<Item>;
    // The id is captured by value, so the test doesn't refer to the item later. A local photo with
    // id 7 doesn't match an online photo with id 7, because the online flags differ. The null
    // check must come before the id is read.
    return [id = Kind::id(item)](const QVXViewPhotoObject& o) {
        return o.isFile() == Kind::file && o.isOnline() == Kind::online && Kind::get(o) && Kind::id(*Kind::get(o)) == id;
    };
}

template <class Item>
void Release(Item* item)
{
    if (item) item->saveMemory();
}

}  // namespace

void PhotoObjectViewTraits::release(ViewItem& item)
{
    // All four kinds are tried without looking at the flags; Release skips those that are null.
    Release(item.getQVXPhotoFile());
    Release(item.getQVXPhotoAlbum());
    Release(item.getQVXPhotoOnlineFile());
    Release(item.getQVXPhotoOnlineAlbum());
}

QVXPhotoObjectsSort::QVXPhotoObjectsSort(QObject* parent) : QObject(parent) {}

QVXPhotoObjectsSort::~QVXPhotoObjectsSort()
{
    // Clears the entries while the whole object still exists, before its bases are destroyed.
    clearPhotoObjects();
}

void QVXPhotoObjectsSort::clearPhotoObjects()
{
    m_view.clear();
}

int QVXPhotoObjectsSort::getSelectedPhotoObjectsCount()
{
    return m_view.selectedCount();
}

QVXViewPhotoObject* QVXPhotoObjectsSort::getNextSelectedPhotoObject()
{
    return m_view.nextSelected();
}

int QVXPhotoObjectsSort::photoObjectsCount()
{
    return m_view.count();
}

QVXViewPhotoObject* QVXPhotoObjectsSort::getQVXViewPhotoObject(int index)
{
    return m_view.at(index);
}

template <class Item>
void QVXPhotoObjectsSort::addObject(Item* item)
{
    auto entry = std::make_unique<QVXViewPhotoObject>(ObjectKind<Item>::file, ObjectKind<Item>::online);
    ObjectKind<Item>::set(*entry, item);
    // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. The
    // view owns the entry from then on, so receivers of the signal must not delete it.
    QVXViewPhotoObject* added = entry.get();
    m_view.place(std::move(entry));
    m_view.needUpdate().set();
    emit photoObjectAdded(added);
}

template <class Item>
void QVXPhotoObjectsSort::updateObject(Item* item)
{
    // SameItemAs reads the item's id at once, so null has to be turned away first.
    if (!item) return;
    QVXViewPhotoObject* entry = m_view.peek(m_view.indexOfFirst(SameItemAs(*item)));
    // The item may have no entry here, and then nothing is announced.
    if (!entry) return;
    m_view.needUpdate().set();
    emit photoObjectUpdated(entry);
}

template <class Item>
void QVXPhotoObjectsSort::deleteObjects(Item* item)
{
    if (!item) return;
    // The last match goes first so that the remaining indexes stay right. With matches at 2 and 5,
    // removing 2 first would move the other to 4.
    for (int index : m_view.indexesFromLast(SameItemAs(*item))) deletePhotoObjectByIndex(index);
}

void QVXPhotoObjectsSort::deletePhotoObjectByIndex(int iIndex)
{
    if (m_view.removeAt(iIndex)) emit photoObjectDeleted();
}

void QVXPhotoObjectsSort::addPhotoFile(int, QVXPhotoFile* pPhotoFile)
{
    // The pointer's type selects the ObjectKind. The collection's index is ignored, as new entries
    // go to the end.
    addObject(pPhotoFile);
}

void QVXPhotoObjectsSort::updatePhotoFile(int, QVXPhotoFile* pPhotoFile)
{
    updateObject(pPhotoFile);
}

void QVXPhotoObjectsSort::deletePhotoFile(QVXPhotoFile* pPhotoFile)
{
    deleteObjects(pPhotoFile);
}

void QVXPhotoObjectsSort::addPhotoAlbum(int, QVXPhotoAlbum* pPhotoAlbum)
{
    addObject(pPhotoAlbum);
}

void QVXPhotoObjectsSort::updatePhotoAlbum(int, QVXPhotoAlbum* pPhotoAlbum)
{
    updateObject(pPhotoAlbum);
}

void QVXPhotoObjectsSort::deletePhotoAlbum(QVXPhotoAlbum* pPhotoAlbum)
{
    deleteObjects(pPhotoAlbum);
}

void QVXPhotoObjectsSort::addPhotoOnlineFile(int, QVXPhotoOnlineFile* pPhotoOnlineFile)
{
    addObject(pPhotoOnlineFile);
}

void QVXPhotoObjectsSort::updatePhotoOnlineFile(int, QVXPhotoOnlineFile* pPhotoOnlineFile)
{
    updateObject(pPhotoOnlineFile);
}

void QVXPhotoObjectsSort::deletePhotoOnlineFile(QVXPhotoOnlineFile* pPhotoOnlineFile)
{
    // A photo that was added twice loses both entries, with one photoObjectDeleted signal for
    // each.
    deleteObjects(pPhotoOnlineFile);
}

void QVXPhotoObjectsSort::addPhotoOnlineAlbum(int, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum)
{
    addObject(pPhotoOnlineAlbum);
}

void QVXPhotoObjectsSort::updatePhotoOnlineAlbum(int, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum)
{
    updateObject(pPhotoOnlineAlbum);
}

void QVXPhotoObjectsSort::deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* pPhotoOnlineAlbum)
{
    // A local album with the same record id stays, as its online flag is false.
    deleteObjects(pPhotoOnlineAlbum);
}
