/*
 * Keeps an ordered, selectable list of view items that point at videos owned elsewhere, and
 * announces its changes by signals. Additions, whether from the slot or from copying another view,
 * run through addPhotoFilePlusID, which filters by the accept mask, numbers the item and hands it
 * to m_view. Removal by video ends in removal by index, which closes the gap in the numbers.
 * Custom IDs also serve as a sort key, so the methods that renumber items tell m_view that its
 * keys changed.
 */
#include "library/collections/video_files_sort.h"

#include "library/collections/video_view_keys.h"

NewItemPlace VideoFileViewTraits::newItemPlace(int type)
{
    return videoviews::NewItemPlaceOf(type);
}

bool VideoFileViewTraits::sorts(int type)
{
    return type != videoviews::None && type != videoviews::Unordered;
}

SortKeySource VideoFileViewTraits::key(const ViewItem& item, int type)
{
    const QVXVideoFile* file = item.getQVXPhotoFile();
    if (!file) return SortKeySource::Missing();
    // The number comes from the view item, not from the video's record, so one video can stand in
    // several views under different numbers.
    if (type == videoviews::CustomId) return SortKeySource::Number(item.GetCustomID());
    return videoviews::RecordKey(file->videoInfo, type);
}

void VideoFileViewTraits::release(ViewItem& item)
{
    if (QVXVideoFile* file = item.getQVXPhotoFile()) file->saveMemory();
}

QVXVideoFilesSort::QVXVideoFilesSort(QObject* parent, int acceptMask) : QObject(parent), m_acceptMask(acceptMask) {}

QVXVideoFilesSort::~QVXVideoFilesSort() = default;

bool QVXVideoFilesSort::CanAddFile(QVXVideoFile* file) const
{
    if (!file) return false;
    const DBVideoInfo& video = file->videoInfo;
    // Both pairs of bits must match. Mask 10 (2 + 8) takes videos that are neither captured nor in
    // the trash; mask 2 alone takes nothing, as no trash bit can match.
    const bool byCapture = (m_acceptMask & (video.fIsCaptured ? AcceptCaptured : AcceptNotCaptured)) != 0;
    const bool byTrash = (m_acceptMask & (video.fIsDeleted ? AcceptDeleted : AcceptNotDeleted)) != 0;
    return byCapture && byTrash;
}

void QVXVideoFilesSort::addPhotoFile(int iIndex, QVXVideoFile* pPhotoFile)
{
    addPhotoFilePlusID(iIndex, pPhotoFile, -1, -1);
}

void QVXVideoFilesSort::addPhotoFilePlusID(int index, QVXVideoFile* file, int id, int customId)
{
    if (!CanAddFile(file)) return;
    auto item = std::make_unique<QVXViewVideoFile>();
    item->setQVXPhotoFile(file);
    item->SetID(id);
    if (customId > 0) item->SetCustomID(customId);
    const bool numberIt = customId < 0;
    if (m_view.sortType() != videoviews::None) {
        // The number is set before the item is placed, since it may be the very key that decides
        // the place.
        if (numberIt) item->SetCustomID(m_view.count() + 1);
        m_view.place(std::move(item));
    } else {
        const int placed = m_view.insertAt(index < 0 ? m_view.count() : index, std::move(item));
        // Inserting at index 1 of three items gives the new one 2 and turns the old 2 and 3 into 3
        // and 4.
        if (numberIt) renumberFrom(placed);
    }
    m_view.needUpdate().set();
    emit photoFileAdded(file);
}

void QVXVideoFilesSort::renumberFrom(int index)
{
    for (int i = index; i < m_view.count(); ++i) m_view.peek(i)->SetCustomID(i + 1);
    m_view.keysChanged();
}

int QVXVideoFilesSort::PhotoFileToIndex(QVXVideoFile* file)
{
    if (!file) return -1;
    const int index = indexOfRecord(file->videoInfo.id);
    // The page reads the item it asked for: it becomes the access index.
    m_view.at(index < 0 ? m_view.count() - 1 : index);
    return index;
}

void QVXVideoFilesSort::clearPhotoFiles()
{
    m_view.clear();
}

void QVXVideoFilesSort::sortBy(int type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

int QVXVideoFilesSort::photoFilesCount()
{
    return m_view.count();
}

QVXVideoFile* QVXVideoFilesSort::getQVXPhotoFile(int index)
{
    return TargetOf(m_view.at(index));
}

QVXViewVideoFile* QVXVideoFilesSort::getQVXViewPhotoFile(int index)
{
    return m_view.at(index);
}

int QVXVideoFilesSort::getSelectedPhotoFilesCount()
{
    return m_view.selectedCount();
}

QVXVideoFile* QVXVideoFilesSort::getNextSelectedPhotoFile()
{
    return TargetOf(m_view.nextSelected());
}

QVXVideoFilesSort& QVXVideoFilesSort::operator=(QVXVideoFilesSort& other)
{
    if (&other == this) return *this;
    clearPhotoFiles();
    for (int i = 0; i < other.photoFilesCount(); ++i) {
        // Numbers above 0 are copied as they are: if this view's mask refuses the second of 1, 2,
        // 3, the copy holds 1 and 3.
        const QVXViewVideoFile* item = other.m_view.peek(i);
        if (item->getQVXPhotoFile())
            addPhotoFilePlusID(-1, item->getQVXPhotoFile(), item->GetID(), item->GetCustomID());
    }
    return *this;
}

void QVXVideoFilesSort::updatePhotoFile(int, QVXVideoFile* pPhotoFile)
{
    if (!pPhotoFile || indexOfRecord(pPhotoFile->videoInfo.id) < 0) return;
    noteItemChanged();
    emit photoFileUpdated(pPhotoFile);
}

void QVXVideoFilesSort::deletePhotoFile(QVXVideoFile* pPhotoFile)
{
    if (!pPhotoFile) return;
    // The loop needs the highest index first, because a removal shifts the items behind it.
    for (int index : indexesOfRecord(pPhotoFile->videoInfo.id)) deletePhotoFileByIndex(index);
}

void QVXVideoFilesSort::deletePhotoFileByIndex(int iIndex)
{
    const std::unique_ptr<QVXViewVideoFile> removed = m_view.removeAt(iIndex);
    if (!removed) return;
    // An item that was never numbered leaves no gap.
    const int gone = removed->GetCustomID();
    // In a sorted view the higher numbers can stand anywhere, so all items are searched: after 2
    // leaves 1, 2, 3, 4, the others become 1, 2, 3.
    for (int i = 0; i < m_view.count() && gone > 0; ++i) {
        QVXViewVideoFile* item = m_view.peek(i);
        if (item->GetCustomID() > gone) item->SetCustomID(item->GetCustomID() - 1);
    }
    m_view.keysChanged();
    emit photoFileDeleted();
}

void QVXVideoFilesSort::moveSelectedPhotoFilesToIndex(int iIndexMove)
{
    const int n = m_view.count();
    int target = iIndexMove < 0 ? n : iIndexMove;
    std::vector<std::unique_ptr<QVXViewVideoFile>> moved;
    // Going backwards keeps the indexes still to visit valid. With A B C D E, B and D selected and
    // target 4, taking D and then B lowers the target to 2, in front of E.
    for (int i = n - 1; i >= 0; --i) {
        if (!m_view.at(i)->isSelected()) continue;
        moved.push_back(m_view.takeAt(i));
        // Keep pointing in front of the same following item.
        if (target < n && target > i && target > 0) --target;
    }
    target = std::min(target, m_view.count());
    // The items were collected last first, so inserting each at the same index restores their
    // order: D, then B in front of it, gives A C B D E.
    for (auto& item : moved) m_view.insertAt(target, std::move(item));
    renumberFrom(0);
}
