/*
 * Mirrors the media servers that discovery reports into a list that views can follow. A server
 * event reaches customEvent, and _MediaServerChanged either lists a copy of the server or takes
 * the listed one out by its handle. m_buffer guards the list; the signals go out after it is
 * released. A server taken out moves to m_removed rather than being deleted, so pointers that
 * views still hold stay valid until the collection is destroyed.
 */
#include "library/import/upnp_servers.h"

#include "library/collections/collection_factory.h"
#include "library/import/upnp_controler.h"
#include "library/import/upnp_events.h"

#include <QEvent>

namespace {

// Registers the pointer type by name, as Qt needs to carry it as an argument of a queued signal.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXUPnPServer*>("QVXUPnPServer*");

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.upnpServers = MakerOf<QVXUPnPServers>(); });

// Widens the 32-bit handle to a pointer-sized word, so 0x2A becomes the pointer value 0x2A. Here
// it is only compared, not dereferenced.
void* HandleWord(std::uint32_t handle)
{
    return reinterpret_cast<void*>(std::uintptr_t(handle));
}

}  // namespace

QVXUPnPServers::QVXUPnPServers(QObject* parent)
    : QObject(parent), m_controler(std::make_unique<CUPnPControler>(this, MEDIA_ITEM_IMAGE))
{
    CUPnPControler::EnableServerEvents(true);
}

QVXUPnPServers::~QVXUPnPServers()
{
    CUPnPControler::EnableServerEvents(false);
    // The controller was given this object at construction, so it goes before the items are freed.
    m_controler.reset();
    clearPhotoFiles();
}

void QVXUPnPServers::LoadServerList()
{
    if (m_controler) m_controler->Init();
}

bool QVXUPnPServers::addPhotoFile(QVXUPnPServer* server)
{
    auto* item = new QVXUPnPServer(*server);
    int index = 0;
    {
        std::lock_guard lock(m_buffer);
        m_items.append(item);
        index = m_items.size() - 1;
    }
    // Emitted outside the lock: a directly connected slot that calls getPhotoFile or
    // photoFilesCount would otherwise block on a mutex its own thread holds.
    emit photoFileAdded(index, item);
    return true;
}

bool QVXUPnPServers::updatePhotoFile(QVXUPnPServer* server)
{
    QVXUPnPServer* item = nullptr;
    int index = -1;
    {
        std::lock_guard lock(m_buffer);
        for (int i = 0; i < m_items.size() && !item; ++i)
            if (m_items[i]->serverInfo.handle == server->serverInfo.handle) {
                index = i;
                item = m_items[i];
                *item = *server;
            }
    }
    emit photoFileUpdated(index, item);
    return true;
}

bool QVXUPnPServers::deletePhotoFile(QVXUPnPServer* server)
{
    {
        std::lock_guard lock(m_buffer);
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i]->serverInfo.handle == server->serverInfo.handle) {
                // _MediaServerChanged passes the listed item itself, so it must outlive this step
                // for the signal below to carry a valid pointer.
                m_removed.emplace_back(m_items.takeAt(i));
                break;
            }
    }
    emit photoFileDeleted(server);
    return true;
}

int QVXUPnPServers::photoFilesCount()
{
    std::lock_guard lock(m_buffer);
    return m_items.size();
}

QVXUPnPServer* QVXUPnPServers::getPhotoFile(int index)
{
    std::lock_guard lock(m_buffer);
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QVXUPnPServer* QVXUPnPServers::getServerByHandle(void* handle)
{
    std::lock_guard lock(m_buffer);
    for (QVXUPnPServer* item : m_items)
        if (item->serverInfo.handle == handle) return item;
    return nullptr;
}

// Takes no lock itself: the caller brackets the call with lockBuffer and unlockBuffer, and the
// mutex is not recursive.
void QVXUPnPServers::copyBuffer(QList<QVXUPnPServer*>& servers)
{
    servers = m_items;
}

void QVXUPnPServers::copyBuffer(QVector<QVXUPnPServer*>& servers)
{
    servers = QVector<QVXUPnPServer*>(m_items.begin(), m_items.end());
}

void QVXUPnPServers::customEvent(QEvent* event)
{
    if (event->type() != kServerEventType) return;
    auto* serverEvent = static_cast<ServerEvent*>(event);
    _MediaServerChanged(serverEvent->record(), serverEvent->appeared());
}

void QVXUPnPServers::_MediaServerChanged(const UPnPDeviceInfo* record, int appeared)
{
    if (!record) return;
    if (appeared) {
        QVXUPnPServer server;
        server.serverInfo.handle = HandleWord(record->handle);
        server.serverInfo.name = QString::fromUtf8(record->name);
        // The local record may go out of scope afterwards because addPhotoFile lists its own heap
        // copy.
        addPhotoFile(&server);
    } else if (QVXUPnPServer* listed = getServerByHandle(HandleWord(record->handle))) {
        deletePhotoFile(listed);
    }
}

void QVXUPnPServers::clearPhotoFiles()
{
    std::lock_guard lock(m_buffer);
    qDeleteAll(m_items);
    m_items.clear();
    m_removed.clear();
}
