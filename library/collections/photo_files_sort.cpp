/*
 * Keeps a page's list of photo files in step with the collection it follows. A file that arrives
 * passes the view's filter, is placed in m_view and is then announced; a removal is turned into an
 * index, and the signal goes out only if an item was really taken out. The traits at the top give
 * the shared view code the sort key and the placing rule for each sort type.
 */
#include "library/collections/photo_files_sort.h"

#include "library/collections/photo_view_keys.h"

NewItemPlace PhotoFileViewTraits::newItemPlace(int type)
{
    return photoviews::NewItemPlaceOf(type);
}

bool PhotoFileViewTraits::sorts(int type)
{
    return photoviews::Sorts(type);
}

SortKeySource PhotoFileViewTraits::key(const ViewItem& item, int type)
{
    QVXPhotoFile* file = item.getQVXPhotoFile();
    if (!file) return SortKeySource::Missing();
    // The people names are passed as a callable, so getPeopleNameList runs only if RecordKey asks
    // for them.
    return photoviews::RecordKey(file->dbImageInfo, type, [file] { return file->getPeopleNameList(); });
}

void PhotoFileViewTraits::release(ViewItem& item)
{
    if (QVXPhotoFile* file = item.getQVXPhotoFile()) file->saveMemory();
}

QVXPhotoFilesSort::QVXPhotoFilesSort(PhotosFilterType filter, QObject* parent) : QObject(parent), m_filter(filter) {}

QVXPhotoFilesSort::~QVXPhotoFilesSort() = default;

void QVXPhotoFilesSort::sortBy(PhotosSortType type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

PhotosSortType QVXPhotoFilesSort::getPhotosSortType() const
{
    return PhotosSortType(m_view.sortType());
}

Qt::SortOrder QVXPhotoFilesSort::getPhotosSortOrder() const
{
    return m_view.sortOrder();
}

int QVXPhotoFilesSort::photoFilesCount()
{
    return m_view.count();
}

QVXPhotoFile* QVXPhotoFilesSort::getQVXPhotoFile(int index)
{
    return TargetOf(m_view.at(index));
}

QVXViewPhotoFile* QVXPhotoFilesSort::getQVXViewPhotoFile(int index)
{
    return m_view.at(index);
}

int QVXPhotoFilesSort::getSelectedPhotoFilesCount()
{
    return m_view.selectedCount();
}

QVXPhotoFile* QVXPhotoFilesSort::getNextSelectedPhotoFile()
{
    return TargetOf(m_view.nextSelected());
}

QVXPhotoFilesSort& QVXPhotoFilesSort::operator=(QVXPhotoFilesSort& other)
{
    // Without this check, assigning a view to itself would empty the source before it is read.
    if (&other == this) return *this;
    // Goes from the last index down, so a removal never shifts an item still to be removed: three
    // items go as 2, 1, 0.
    for (int i = photoFilesCount() - 1; i >= 0; --i) deletePhotoFileByIndex(i);
    for (int i = 0; i < other.photoFilesCount(); ++i) addPhotoFile(-1, other.getQVXPhotoFile(i));
    return *this;
}

bool QVXPhotoFilesSort::accepts(QVXPhotoFile* file) const
{
    // A null file is refused under every filter, so the cases below can read its record.
    if (!file) return false;
    switch (m_filter) {
    case PhotosFilterPhotoRoll: return file->dbImageInfo.fIsPhotoRoll;
    case PhotosFilterNotPhotoRoll: return !file->dbImageInfo.fIsPhotoRoll;
    default: return true;
    }
}

void QVXPhotoFilesSort::addPhotoFile(int, QVXPhotoFile* pPhotoFile)
{
    if (!accepts(pPhotoFile)) return;
    placeNew(pPhotoFile);
    emit photoFileAdded(pPhotoFile);
}

void QVXPhotoFilesSort::updatePhotoFile(int, QVXPhotoFile* pPhotoFile)
{
    noteItemChanged();
    emit photoFileUpdated(pPhotoFile);
}

void QVXPhotoFilesSort::deletePhotoFile(QVXPhotoFile* pPhotoFile)
{
    if (pPhotoFile) deletePhotoFileByIndex(indexOfRecord(pPhotoFile->dbImageInfo.id));
    m_view.needUpdate().set();
}

void QVXPhotoFilesSort::deletePhotoFileByIndex(int iIndex)
{
    // An index that removes nothing sends no signal.
    if (m_view.removeAt(iIndex)) emit photoFileDeleted();
}

void QVXPhotoFilesSort::selectPhotoFile(QVXPhotoFile* pPhotoFile, bool bSelected)
{
    if (!pPhotoFile) return;
    const DBImageInfo& wanted = pPhotoFile->dbImageInfo;
    for (int i = 0; i < m_view.count(); ++i) {
        QVXViewPhotoFile* item = m_view.at(i);
        const QVXPhotoFile* file = item->getQVXPhotoFile();
        if (!file) continue;
        const DBImageInfo& held = file->dbImageInfo;
        // Ids count only above 0 and paths only when not empty. Otherwise two photos that both
        // have id 0, or both lack a path, would be taken for the same one. The loop doesn't stop
        // at a match, so duplicate items are marked too.
        const bool samePhoto = file == pPhotoFile || (wanted.id > 0 && held.id == wanted.id) ||
                               (!wanted.fullPath.isEmpty() && held.fullPath == wanted.fullPath);
        if (samePhoto) item->setSelected(bSelected);
    }
}
