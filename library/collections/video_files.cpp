#include "library/collections/video_files.h"

#include "library/collections/collection_factory.h"
#include "library/import/video_background_service.h"

#include <QFileInfo>

#include <mutex>

namespace {

// Registered when the library loads, before any signal can be queued.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXVideoFile*>("QVXVideoFile*");

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.videoFiles = MakerOf<QVXVideoFiles>(); });

}  // namespace

QVXVideoFiles::QVXVideoFiles(QObject* parent) : QObject(parent), m_service(new VideoBackgroundService(this)) {}

QVXVideoFiles::~QVXVideoFiles()
{
    // The service works on this collection until its thread has ended.
    m_service.reset();
}

int QVXVideoFiles::photoFilesCount()
{
    return m_items.count();
}

QVXVideoFile* QVXVideoFiles::getPhotoFile(int index)
{
    return m_items.at(index);
}

QVXVideoFile* QVXVideoFiles::findPhotoFileByID(int id)
{
    return m_items.findById(id);
}

bool QVXVideoFiles::addPhotoFile(QVXVideoFile* photoFile)
{
    if (!photoFile) return false;
    auto copy = std::unique_ptr<QVXVideoFile>(new (std::nothrow) QVXVideoFile);
    if (!copy) return false;
    *copy = *photoFile;
    copy->fileExists = QFileInfo::exists(copy->videoInfo.fullPath);
    const bool toDo = copy->videoInfo.thumbnail.isNull() && !copy->videoInfo.fIsDeleted;
    if (toDo) copy->infoComplete = false;
    const Items::Placed placed = m_items.append(std::move(copy));
    if (toDo) m_service->Restart();
    emit photoFileAdded(placed.index, placed.item);
    return true;
}

bool QVXVideoFiles::updatePhotoFile(QVXVideoFile* photoFile)
{
    const Items::Placed placed = photoFile ? m_items.assignTo(*photoFile) : Items::Placed{};
    if (placed.item) emit photoFileUpdated(placed.index, placed.item);
    return true;
}

QVXVideoFile* QVXVideoFiles::GetNextFileToDO()
{
    std::lock_guard lock(m_items.mutex());
    for (QVXVideoFile* item : m_items.itemsUnlocked()) {
        if (!item || item->infoComplete) continue;
        auto* copy = new (std::nothrow) QVXVideoFile(*item);
        if (copy) m_service->Restart();
        return copy;
    }
    return nullptr;
}

void QVXVideoFiles::completeToDo(QVXVideoFile* photoFile)
{
    if (!photoFile) return;
    const Items::Placed placed =
        m_items.changeFirstWithId(photoFile->videoInfo.id, [](QVXVideoFile& held) { held.infoComplete = true; });
    if (placed.item) emit photoFileUpdated(placed.index, placed.item);
}
