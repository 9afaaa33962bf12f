/*
 * Keeps the list of a server's media items and passes work between the browsing controller, the
 * download worker and the views. Browse events arrive in customEvent, and addPhotoFile inserts
 * each new item by name and signals it; for pictures the worker then takes copies through
 * GetNextFileToDO, and updatePhotoFile applies them on the collection's thread. m_buffer guards
 * the list together with the address, id and handed-out sets, which have to stay in step with it.
 * Signals are emitted after it is released, so a receiver can call back into methods that lock it.
 */
#include "library/import/upnp_files.h"

#include "library/collections/collection_factory.h"
#include "library/import/background_download_file.h"
#include "library/import/find_insert_position.h"
#include "library/import/upnp_controler.h"
#include "library/import/upnp_events.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

namespace {

[[maybe_unused]] const int registered = qRegisterMetaType<QVXUPnPFile*>("QVXUPnPFile*");

const CollectionRegistration registration([](CollectionFactory& factory) {
    factory.upnpFiles = MakerOf<QVXUPnPFiles, MEDIA_ITEM_TYPE>();
});

// A new private folder under the system's temporary folder, named by the media kind.
QString TempFolderTemplate(MEDIA_ITEM_TYPE kind)
{
    const char* name = "QVXOther";
    switch (kind) {
    case MEDIA_ITEM_IMAGE: name = "QVXImage"; break;
    case MEDIA_ITEM_VIDEO: name = "QVXVideo"; break;
    case MEDIA_ITEM_AUDIO: name = "QVXMusic"; break;
    }
    return QDir::tempPath() + QLatin1Char('/') + QLatin1String(name) + QLatin1String("-XXXXXX");
}

}  // namespace

QVXUPnPFiles::QVXUPnPFiles(QObject* parent, MEDIA_ITEM_TYPE kind)
    : QObject(parent),
      m_kind(kind),
      m_controler(std::make_unique<CUPnPControler>(this, kind)),
      m_tempFolder(TempFolderTemplate(kind))
{
    if (!m_tempFolder.isValid()) qDebug() << "UPnP files: no temporary folder:" << m_tempFolder.errorString();
    // Only a picture collection with a valid folder gets a worker; elsewhere m_worker stays null,
    // which is why its later uses are checked first.
    if (kind == MEDIA_ITEM_IMAGE && m_tempFolder.isValid()) {
        m_worker = std::make_unique<BackgroundDownloadFile>(this, m_tempFolder.path());
        m_worker->Start(this);
    }
}

QVXUPnPFiles::~QVXUPnPFiles()
{
    // The controller goes first so that no more browse results come, then the worker, which was
    // given this collection and may still ask it for items; the list is cleared once both are
    // gone.
    m_controler.reset();
    m_worker.reset();
    clearPhotoFiles();  // items that views still hold live on with them
    // The temporary folder goes with its files.
}

void QVXUPnPFiles::LoadUPnPFileList(void* server, const char* container)
{
    if (m_worker && m_worker->isFinished()) {
        {
            // What the stopped worker had taken and not given back is to do again.
            std::lock_guard lock(m_buffer);
            m_handedOut.clear();
        }
        m_worker->Start(this);
    }
    if (m_controler) m_controler->Browse(server, container);
}

void QVXUPnPFiles::CancelLoadingUPnPFiles()
{
    // Browsing is cancelled before the list is cleared, because a batch still in the event queue
    // would otherwise fill it again.
    if (m_controler) m_controler->Cancel();
    if (m_worker) m_worker->Stop();
    clearPhotoFiles();
    emit signal_clear();
}

void QVXUPnPFiles::SetFirstShowIndex(int index)
{
    std::lock_guard lock(m_buffer);
    m_firstShowIndex = std::max(index, 0);
}

std::unique_ptr<QVXUPnPFile> QVXUPnPFiles::GetNextFileToDO()
{
    std::lock_guard lock(m_buffer);
    const int count = m_items.size();
    // With 5 items and a first shown index of 3 the search order is 3, 4, 0, 1, 2, so what is in
    // view comes first. The index is capped because the list may be shorter than when it was set.
    const int first = std::min(m_firstShowIndex, count);
    // An item given out is not given out again while its result is on the way back.
    const auto pending = [this](int i) { return !m_items[i]->info.isDone && !m_handedOut.contains(keyOf(m_items[i]->info)); };
    int found = -1;
    for (int i = first; i < count && found < 0; ++i)
        if (pending(i)) found = i;
    for (int i = 0; i < first && found < 0; ++i)
        if (pending(i)) found = i;
    if (found < 0) return nullptr;
    m_handedOut.insert(keyOf(m_items[found]->info));
    // The decoded pixmap is left out, since QPixmap belongs to the GUI thread; the worker gets the
    // record and the bytes.
    auto copy = std::make_unique<QVXUPnPFile>();
    copy->info = m_items[found]->info;
    copy->thumbnailBytes = m_items[found]->thumbnailBytes;
    return copy;
}

bool QVXUPnPFiles::sortByFileNameAscending(const QVXUPnPFile* a, const QVXUPnPFile* b)
{
    // A null sorts after any item and two nulls compare as equal, which keeps this a strict
    // ordering.
    if (!a || !b) return a && !b;
    return QString::localeAwareCompare(a->info.name, b->info.name) < 0;
}

bool QVXUPnPFiles::addPhotoFile(QVXUPnPFile* file)
{
    if (!file) return false;
    QVXUPnPFile* item = nullptr;
    int index = 0;
    {
        std::lock_guard lock(m_buffer);
        // Either match is enough to refuse: a known address under a new id, or a known id with a
        // new address.
        if (m_urls.contains(file->info.url) || m_ids.contains(keyOf(file->info))) return false;
        item = QVXUPnPFile::makeShared(*file);
        index = findInsertPosition(m_items, item, &QVXUPnPFiles::sortByFileNameAscending);
        m_items.insert(index, item);
        m_urls.insert(item->info.url);
        m_ids.insert(keyOf(item->info));
    }
    emit photoFileAdded(index, item);
    return true;
}

bool QVXUPnPFiles::updatePhotoFile(QVXUPnPFile* file)
{
    if (!file) return false;
    if (thread() != QThread::currentThread()) {
        // The worker's copy goes to the collection's thread by value.
        auto copy = std::make_shared<QVXUPnPFile>(*file);
        // The caller may free its file as soon as this returns; true means here that the update is
        // queued, not yet applied.
        QMetaObject::invokeMethod(this, [this, copy] { applyUpdate(*copy); }, Qt::QueuedConnection);
        return true;
    }
    applyUpdate(*file);
    return true;
}

void QVXUPnPFiles::applyUpdate(const QVXUPnPFile& file)
{
    QVXUPnPFile* item = nullptr;
    int index = -1;
    {
        std::lock_guard lock(m_buffer);
        // Done even if the item has left the list; the signal then carries -1 and null. If the
        // update leaves isDone false, the item is due for the worker again.
        m_handedOut.remove(keyOf(file.info));
        for (int i = 0; i < m_items.size() && !item; ++i)
            if (m_items[i]->SameItem(file.info)) {
                index = i;
                item = m_items[i];
            }
        if (item) {
            m_urls.remove(item->info.url);
            *item = file;
            m_urls.insert(item->info.url);
        }
    }
    emit photoFileUpdated(index, item);
}

bool QVXUPnPFiles::deletePhotoFile(QVXUPnPFile* file)
{
    if (!file) return false;
    QVXUPnPFile* taken = nullptr;
    {
        std::lock_guard lock(m_buffer);
        for (int i = 0; i < m_items.size() && !taken; ++i)
            if (m_items[i]->SameItem(file->info)) {
                taken = m_items.takeAt(i);
                forget(*taken);
            }
    }
    // The receivers may read the item (the caller's may be it); it goes once no view holds it.
    emit photoFileDeleted(file);
    if (taken) taken->letGo();
    return true;
}

void QVXUPnPFiles::forget(const QVXUPnPFile& item)
{
    m_urls.remove(item.info.url);
    m_ids.remove(keyOf(item.info));
}

int QVXUPnPFiles::photoFilesCount()
{
    std::lock_guard lock(m_buffer);
    return m_items.size();
}

QVXUPnPFile* QVXUPnPFiles::getPhotoFile(int index)
{
    std::lock_guard lock(m_buffer);
    // No hold is added for the caller; a view that keeps the item past the collection's clearing
    // must call hold itself.
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QVXUPnPFile* QVXUPnPFiles::findPhotoFile(const QString& url)
{
    return getPhotoFile(getPhotoFileIndex(url));
}

int QVXUPnPFiles::getPhotoFileIndex(const QString& url)
{
    std::lock_guard lock(m_buffer);
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->info.url == url) return i;
    return -1;
}

QVXUPnPFile* QVXUPnPFiles::findPhotoFileByID(const QString& id)
{
    std::lock_guard lock(m_buffer);
    for (QVXUPnPFile* item : qAsConst(m_items))
        if (item->info.id == id) return item;
    return nullptr;
}

void QVXUPnPFiles::copyBuffer(QList<QVXUPnPFile*>& files)
{
    files = m_items;
}

void QVXUPnPFiles::copyBuffer(QVector<QVXUPnPFile*>& files)
{
    files = QVector<QVXUPnPFile*>(m_items.begin(), m_items.end());
}

void QVXUPnPFiles::customEvent(QEvent* event)
{
    if (event->type() == kUPnPFileEventType) {
        _BrowseContentResult(static_cast<UPnPFileEvent*>(event)->records());
    } else if (event->type() == kBrowseEventType) {
        emit signal_browseFinish();
        qDebug() << "signal_browseFinish";
    }
}

void QVXUPnPFiles::_BrowseContentResult(const std::vector<UPnPFileInfo>& records)
{
    int added = 0;
    for (const UPnPFileInfo& record : records) {
        QVXUPnPFile file;
        file.info = record;
        if (addPhotoFile(&file)) ++added;
    }
    // Woken once after the whole batch, and not at all when every record was a duplicate.
    if (added > 0 && m_worker) m_worker->Wake();
}

void QVXUPnPFiles::clearPhotoFiles()
{
    QList<QVXUPnPFile*> items;
    {
        std::lock_guard lock(m_buffer);
        // The items are swapped out under the lock and let go after it. Clearing the handed-out
        // set lets the same item, browsed again later, go to the worker again.
        items.swap(m_items);
        m_urls.clear();
        m_ids.clear();
        m_handedOut.clear();
    }
    for (QVXUPnPFile* item : qAsConst(items)) item->letGo();
}
