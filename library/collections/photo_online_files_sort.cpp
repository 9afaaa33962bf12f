/*
 * Adapts the generic sorted view to online photos. The traits supply each item's sort key, its
 * placement and the release of its pictures, while the Qt class forwards requests to the wrapped
 * view and announces outcomes as signals. Changes reach the view before their signal goes out, so
 * a directly connected slot reads the new state.
 */
#include "library/collections/photo_online_files_sort.h"

#include "library/collections/photo_view_keys.h"

NewItemPlace PhotoOnlineFileViewTraits::newItemPlace(int type)
{
    return photoviews::NewItemPlaceOf(type);
}

bool PhotoOnlineFileViewTraits::sorts(int type)
{
    return photoviews::Sorts(type);
}

SortKeySource PhotoOnlineFileViewTraits::key(const ViewItem& item, int type)
{
    QVXPhotoOnlineFile* file = item.getQVXPhotoOnlineFile();
    if (!file) return SortKeySource::Missing();
    // The names are passed as a callable because only type 3 asks for them, and then only when no
    // people map is in force on this thread.
    return photoviews::RecordKey(file->dbOnlineImageInfo, type, [file] { return file->getPeopleNameList(); });
}

void PhotoOnlineFileViewTraits::release(ViewItem& item)
{
    if (QVXPhotoOnlineFile* file = item.getQVXPhotoOnlineFile()) file->saveMemory();
}

QVXPhotoOnlineFilesSort::QVXPhotoOnlineFilesSort(QObject* parent) : QObject(parent) {}

QVXPhotoOnlineFilesSort::~QVXPhotoOnlineFilesSort() = default;

void QVXPhotoOnlineFilesSort::sortBy(OnlinePhotosSortType type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

OnlinePhotosSortType QVXPhotoOnlineFilesSort::getOnlinePhotosSortType() const
{
    return OnlinePhotosSortType(m_view.sortType());
}

Qt::SortOrder QVXPhotoOnlineFilesSort::getOnlinePhotosSortOrder() const
{
    return m_view.sortOrder();
}

int QVXPhotoOnlineFilesSort::photoOnlineFilesCount()
{
    return m_view.count();
}

QVXPhotoOnlineFile* QVXPhotoOnlineFilesSort::getQVXPhotoOnlineFile(int index)
{
    // A valid index also becomes the centre of the release window; one outside the range gives
    // null.
    return TargetOf(m_view.at(index));
}

QVXViewPhotoOnlineFile* QVXPhotoOnlineFilesSort::getQVXViewPhotoOnlineFile(int index)
{
    return m_view.at(index);
}

int QVXPhotoOnlineFilesSort::getSelectedPhotoOnlineFilesCount()
{
    return m_view.selectedCount();
}

QVXPhotoOnlineFile* QVXPhotoOnlineFilesSort::getNextSelectedPhotoOnlineFile()
{
    return TargetOf(m_view.nextSelected());
}

QVXPhotoOnlineFilesSort& QVXPhotoOnlineFilesSort::operator=(QVXPhotoOnlineFilesSort& other)
{
    if (&other == this) return *this;
    // Going from the last index down, a removal shifts none of the indexes still to be visited.
    for (int i = photoOnlineFilesCount() - 1; i >= 0; --i) deletePhotoOnlineFileByIndex(i);
    for (int i = 0; i < other.photoOnlineFilesCount(); ++i) addPhotoOnlineFile(-1, other.getQVXPhotoOnlineFile(i));
    return *this;
}

// The index is ignored: the current sort type decides the place, which is why operator= can pass
// -1.
void QVXPhotoOnlineFilesSort::addPhotoOnlineFile(int, QVXPhotoOnlineFile* pPhotoOnlineFile)
{
    placeNew(pPhotoOnlineFile);
    emit photoOnlineFileAdded(pPhotoOnlineFile);
}

void QVXPhotoOnlineFilesSort::updatePhotoOnlineFile(int, QVXPhotoOnlineFile* pPhotoOnlineFile)
{
    noteItemChanged();
    emit photoOnlineFileUpdated(pPhotoOnlineFile);
}

void QVXPhotoOnlineFilesSort::deletePhotoOnlineFile(QVXPhotoOnlineFile* pPhotoOnlineFile)
{
    if (pPhotoOnlineFile) deletePhotoOnlineFileByIndex(indexOfRecord(pPhotoOnlineFile->dbOnlineImageInfo.id));
    m_view.needUpdate().set();
}

void QVXPhotoOnlineFilesSort::deletePhotoOnlineFileByIndex(int iIndex)
{
    // The removed view item is a temporary of the condition, so it is already destroyed when the
    // signal goes out. An index outside the range removes nothing and stays silent.
    if (m_view.removeAt(iIndex)) emit photoOnlineFileDeleted();
}
