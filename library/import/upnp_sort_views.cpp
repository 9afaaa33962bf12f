/*
 * Keeps two sorted views in step with their collections: one of files, one of servers. The traits
 * supply the sort key of an item and the place of a new one, while the shared view base keeps the
 * order, the selection and the focus. The collection's signals arrive at the add, update, delete
 * and clear slots, which change the view first and then emit the view's own signal where they have
 * one. The file view also counts itself as a holder of each file it lists, so every hold must be
 * matched by one letGo.
 */
#include "library/import/upnp_sort_views.h"

namespace {

// Without a sort key new items go to the end, with a known key to their sorted place, and with an
// unknown one to the front. For files, where lastKey is 11, type 0 gives End, 7 gives Sorted, and
// 12 or -1 gives Front.
NewItemPlace PlaceFor(int type, int lastKey)
{
    if (type == 0) return NewItemPlace::End;
    return type >= 1 && type <= lastKey ? NewItemPlace::Sorted : NewItemPlace::Front;
}

// An empty list gives an empty text rather than a missing key; Missing is kept for view items that
// have no target at all.
SortKeySource FirstText(const QStringList& texts)
{
    return texts.isEmpty() ? SortKeySource::OwnedText(QString()) : SortKeySource::Text(texts.first());
}

}  // namespace

NewItemPlace UPnPFileViewTraits::newItemPlace(int type)
{
    return PlaceFor(type, lastKey);
}

SortKeySource UPnPFileViewTraits::key(const ViewItem& item, int type)
{
    const QVXUPnPFile* file = item.getQVXPhotoFile();
    if (!file) return SortKeySource::Missing();
    const UPnPFileInfo& info = file->info;
    switch (type) {
    case UPnPFilesSortDateTime: return SortKeySource::Date(info.mediaDate);
    case UPnPFilesSortFileName: return SortKeySource::Text(info.name);
    case UPnPFilesSortWhere: return SortKeySource::Text(info.where);
    case UPnPFilesSortTags: return SortKeySource::Text(info.tags);
    case UPnPFilesSortRating: return SortKeySource::Number(info.rating);
    case UPnPFilesSortAlbum: return FirstText(info.albums);
    case UPnPFilesSortArtist: return SortKeySource::Text(info.artist);
    case UPnPFilesSortGenre: return FirstText(info.genres);
    case UPnPFilesSortDuration: return SortKeySource::Number(info.duration);
    case UPnPFilesSortFormat: return SortKeySource::Text(info.format);
    default: return {};  // who: the same key for every item
    }
}

// Frees what saveMemory drops from the file; the file itself stays listed and held.
void UPnPFileViewTraits::release(ViewItem& item)
{
    if (QVXUPnPFile* file = item.getQVXPhotoFile()) file->saveMemory();
}

NewItemPlace UPnPServerViewTraits::newItemPlace(int type)
{
    return PlaceFor(type, lastKey);
}

SortKeySource UPnPServerViewTraits::key(const ViewItem& item, int type)
{
    const QVXUPnPServer* server = item.getQVXPhotoFile();
    if (!server) return SortKeySource::Missing();
    if (type == ServersSortFileName) return SortKeySource::Text(server->serverInfo.name);
    return {};  // date and rating: the same key for every server
}

void UPnPServerViewTraits::release(ViewItem& item)
{
    if (QVXUPnPServer* server = item.getQVXPhotoFile()) server->saveMemory();
}

// ---- files

QVXUPnPFilesSort::QVXUPnPFilesSort(QObject*) : QObject(nullptr) {}

QVXUPnPFilesSort::~QVXUPnPFilesSort()
{
    letGoOfAll();
}

// Works through the targets still in the view, so it must run before the view is emptied. A file
// listed twice was held twice and is let go twice.
void QVXUPnPFilesSort::letGoOfAll()
{
    for (QVXUPnPFile* file : targets())
        if (file) file->letGo();
}

void QVXUPnPFilesSort::sortBy(int type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

QVXUPnPFilesSort& QVXUPnPFilesSort::operator=(QVXUPnPFilesSort& other)
{
    // Adding a view to itself would lengthen the list that the loop below walks, and the loop
    // would never reach its end.
    if (&other == this) return *this;
    for (int i = 0; i < other.photoFilesCount(); ++i) addPhotoFile(-1, other.getQVXPhotoFile(i));
    return *this;
}

// The index is ignored because it is a place in the collection's order, while the view finds its
// own. The file is held before it is listed, so no listed file is without its hold.
void QVXUPnPFilesSort::addPhotoFile(int, QVXUPnPFile* pPhotoFile)
{
    if (pPhotoFile) pPhotoFile->hold();
    placeNew(pPhotoFile);
    emit photoFileAdded(pPhotoFile);
}

void QVXUPnPFilesSort::updatePhotoFile(int, QVXUPnPFile* pPhotoFile)
{
    noteItemChanged();
    emit photoFileUpdated(pPhotoFile);
}

// Compares by SameItem, not by pointer, so a copy of the file's record finds the listed one too.
void QVXUPnPFilesSort::deletePhotoFile(QVXUPnPFile* pPhotoFile)
{
    if (pPhotoFile)
        deletePhotoFileByIndex(
            indexOfSame(pPhotoFile, [](const QVXUPnPFile& a, const QVXUPnPFile& b) { return a.SameItem(b.info); }));
    m_view.needUpdate().set();
}

// The signal carries no file: after letGo the file may already be freed, if this view was its last
// holder. An index that removes nothing ends without a signal.
void QVXUPnPFilesSort::deletePhotoFileByIndex(int iIndex)
{
    const std::unique_ptr<QVXViewUPnPFile> removed = m_view.removeAt(iIndex);
    if (!removed) return;
    if (QVXUPnPFile* file = removed->getQVXPhotoFile()) file->letGo();
    emit photoFileDeleted();
}

void QVXUPnPFilesSort::slot_clear()
{
    letGoOfAll();
    m_view.reset();
}

// ---- servers

QVXUPnPServersSort::QVXUPnPServersSort(QObject*) : QObject(nullptr) {}

// Nothing to let go of: servers are not held by views, since their collection keeps removed ones
// until it is destroyed. The pointers here are therefore good only as long as that collection
// lives.
QVXUPnPServersSort::~QVXUPnPServersSort() = default;

void QVXUPnPServersSort::sortBy(int type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

QVXUPnPServersSort& QVXUPnPServersSort::operator=(QVXUPnPServersSort& other)
{
    if (&other == this) return *this;
    for (int i = 0; i < other.photoFilesCount(); ++i) addPhotoFile(-1, other.getQVXPhotoFile(i));
    return *this;
}

void QVXUPnPServersSort::addPhotoFile(int, QVXUPnPServer* pPhotoFile)
{
    placeNew(pPhotoFile);
    emit photoFileAdded(pPhotoFile);
}

void QVXUPnPServersSort::updatePhotoFile(int, QVXUPnPServer* pPhotoFile)
{
    noteItemChanged();
    emit photoFileUpdated(pPhotoFile);
}

// Matches by handle, the same identity that the server collection uses for its own update and
// delete.
void QVXUPnPServersSort::deletePhotoFile(QVXUPnPServer* pPhotoFile)
{
    if (pPhotoFile)
        deletePhotoFileByIndex(indexOfSame(pPhotoFile, [](const QVXUPnPServer& a, const QVXUPnPServer& b) {
            return a.serverInfo.handle == b.serverInfo.handle;
        }));
    m_view.needUpdate().set();
}

void QVXUPnPServersSort::deletePhotoFileByIndex(int iIndex)
{
    if (m_view.removeAt(iIndex)) emit photoFileDeleted();
}
