/*
 * Turns a browse request into agent calls, and the agent's callbacks into Qt events for the
 * receiver. Browse records the container at depth 0 and starts it; its result comes through
 * BrowseCallback to onBrowseResult, which starts browses for the sub-containers, posts the
 * converted items in batches and counts the result. When as many results have come as browses were
 * started, countReceived posts the finish event. The counters and the depth table are reached from
 * the calling thread and the agent's, so m_mutex guards them; it is released before the agent is
 * called or an event is posted.
 */
#include "library/import/upnp_controler.h"

#include "library/import/supported_media_types.h"
#include "library/import/upnp_events.h"
#include "library/import/video_helper_binding.h"
#include "shell/common/system_helpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUrl>

#include <atomic>

namespace {

std::mutex g_instancesMutex;
int g_instances = 0;
std::atomic<bool> g_serverEvents{true};

constexpr const char* kClientName = "QVXHC";

// The newline ends the server number, so server 1 with container "23" and server 12 with container
// "3" get different keys.
QByteArray ContainerKey(std::uint32_t server, const QByteArray& container)
{
    return QByteArray::number(server) + '\n' + container;
}

QString Utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QStringList Utf8List(const char* const* texts, std::uint32_t count)
{
    QStringList list;
    for (std::uint32_t i = 0; texts && i < count; ++i) list << Utf8(texts[i]);
    return list;
}

// The resource an item is shown by: the first, or for pictures the widest (the first among equals;
// by height where no width is given).
const UPnPResourceInfo* ChosenResource(const UPnPItemInfo& item, int type)
{
    // Needs an item with at least one resource, which ConvertItems checks first. Widths 160, 1024,
    // 1024 give the second resource, since only a strictly greater width replaces the choice; a
    // resource with a width also replaces one whose width is 0.
    const UPnPResourceInfo* chosen = item.resources;
    if (type != MEDIA_ITEM_IMAGE) return chosen;
    for (const UPnPResourceInfo* r = chosen->next; r; r = r->next) {
        if (r->width > 0) {
            if (chosen->width < r->width) chosen = r;
        } else if (r->height > 0 && chosen->height < r->height) {
            chosen = r;
        }
    }
    return chosen;
}

bool IsSupported(SupportMediaTypes& types, int type, QString& extension)
{
    switch (type) {
    case MEDIA_ITEM_VIDEO: return types.isSupportedVideoFile(extension);
    case MEDIA_ITEM_AUDIO: return types.isSupportedMusicFile(extension);
    case MEDIA_ITEM_IMAGE: return types.isSupportedImageFile(extension);
    default: return false;
    }
}

// Ids of the form "{GUID}.jpg/large" are kept up to and including the "}.".
QString ItemId(const char* text)
{
    QString id = Utf8(text);
    const int pair = id.indexOf(QLatin1String("}."));
    // "{A1}.jpg/large" has the pair at 3 and is cut to five characters, "{A1}."; an id without the
    // pair stays whole.
    if (pair >= 0 && id.contains(QLatin1Char('{'))) id.truncate(pair + 2);
    return id;
}

}  // namespace

CUPnPControler::CUPnPControler(QObject* receiver, MEDIA_ITEM_TYPE type) : m_receiver(receiver), m_type(type)
{
    std::lock_guard lock(g_instancesMutex);
    ++g_instances;
}

CUPnPControler::~CUPnPControler()
{
    // The callbacks are withdrawn before the instance count drops, and the posted events are
    // removed last so that they include what the callbacks posted up to then.
    ucaCancelBrowsingContent(this);
    if (m_serverReceiver) ucaRemoveServerCallback(this);
    {
        std::lock_guard lock(g_instancesMutex);
        if (--g_instances < 1) ucaUninitialize();
    }
    QCoreApplication::removePostedEvents(m_receiver, kServerEventType);
    QCoreApplication::removePostedEvents(m_receiver, kUPnPFileEventType);
}

int CUPnPControler::Init()
{
    // Set before the call and whatever the agent answers, so the destructor withdraws the callback
    // even if the start failed.
    m_serverReceiver = true;
    return ucaInitialize(kClientName, 1, &CUPnPControler::ServerCallback, this);
}

const char* CUPnPControler::SearchCriterion(int type)
{
    switch (type) {
    case MEDIA_ITEM_VIDEO: return "upnp:class derivedfrom \"object.item.videoItem\"";
    case MEDIA_ITEM_AUDIO: return "upnp:class derivedfrom \"object.item.audioItem\"";
    case MEDIA_ITEM_IMAGE: return "upnp:class derivedfrom \"object.item.imageItem\"";
    default: return nullptr;
    }
}

unsigned CUPnPControler::Browse(void* server, const char* container)
{
    if (!container) return 0;
    // Never waits for the server: while its answer is out, the agent searches only if it says so.
    std::uint32_t caps = 0;
    const int asked = ucaGetSearchCapabilities(server, &caps);
    const bool search = (caps & UCA_CAN_SEARCH_CLASS) || asked == UCA_E_PENDING;
    const char* criterion = search ? SearchCriterion(m_type) : nullptr;
    const std::uint32_t handle = std::uint32_t(reinterpret_cast<std::uintptr_t>(server));
    {
        std::lock_guard lock(m_mutex);
        // Entered before the browse starts, because the sub-containers in its result look up their
        // parent's depth here. An existing entry is overwritten, so an explicit browse is not
        // refused as a repeat.
        m_depthOf.insert(ContainerKey(handle, container), 0);
    }
    return startBrowse(handle, container, criterion);
}

unsigned CUPnPControler::startBrowse(std::uint32_t server, const QByteArray& container, const char* criterion)
{
    {
        // Counted first because the result may arrive on the agent's thread before
        // ucaBrowseServerContent returns; with 1 received against 0 started the counts would not
        // match and the finish would be missed.
        std::lock_guard lock(m_mutex);
        ++m_started;
    }
    _BrowseContentParams params{};
    params.server = reinterpret_cast<void*>(std::uintptr_t(server));
    params.container = container.constData();
    params.word4 = 0xFFFFFFFFu;
    params.criterion = criterion;
    const unsigned handle = ucaBrowseServerContent(&CUPnPControler::BrowseCallback, this, &params, 0);
    if (handle == 0) countReceived();  // no result will come for it
    return handle;
}

void CUPnPControler::browseSubContainer(std::uint32_t server, const QByteArray& parent, const char* container)
{
    const QByteArray id(container ? container : "");
    {
        std::lock_guard lock(m_mutex);
        const QByteArray key = ContainerKey(server, id);
        if (m_depthOf.contains(key)) return;  // seen: a loop or a container linked twice
        // A parent not in the table, as after Cancel has cleared it, counts as depth 32, so its
        // children get 33 and are dropped. A child of the browsed container gets 1.
        const int depth = m_depthOf.value(ContainerKey(server, parent), kMaxDepth) + 1;
        if (depth > kMaxDepth || m_depthOf.size() >= kMaxBrowses) return;
        m_depthOf.insert(key, depth);
    }
    startBrowse(server, id, nullptr);
}

void CUPnPControler::Cancel()
{
    ucaCancelBrowsingContent(this);
    {
        std::lock_guard lock(m_mutex);
        m_started = 0;
        m_received = 0;
        m_depthOf.clear();
    }
    // Removed after the agent was told to stop. Server reports stay queued, because a cancel
    // concerns browsing only.
    QCoreApplication::removePostedEvents(m_receiver, kUPnPFileEventType);
    QCoreApplication::removePostedEvents(m_receiver, kBrowseEventType);
}

void CUPnPControler::EnableServerEvents(bool on)
{
    g_serverEvents = on;
}

int CUPnPControler::ServerCallback(UPnPDeviceInfo* record, int appeared, void* user)
{
    // Reports that come while the switch is off are dropped for every controller and not delivered
    // later.
    if (!g_serverEvents || !user) return 0;
    auto* controler = static_cast<CUPnPControler*>(user);
    QCoreApplication::postEvent(controler->m_receiver, new ServerEvent(record, appeared));
    return 0;
}

int CUPnPControler::BrowseCallback(int status, unsigned value, UPnPItemInfo* items, unsigned count, std::uint32_t unused,
                                   _BrowseContentParams* params, void* user)
{
    if (user) static_cast<CUPnPControler*>(user)->onBrowseResult(status, value, items, count, unused, params);
    return 0;
}

void CUPnPControler::onBrowseResult(int status, unsigned value, UPnPItemInfo* items, unsigned count, std::uint32_t,
                                    _BrowseContentParams* params)
{
    qDebug() << QStringLiteral("file count = %1").arg(count);
    // A failed or empty result posts no items but still reaches countReceived, otherwise the
    // finish would never come.
    if (status == 0 && items) {
        const std::uint32_t server = params ? std::uint32_t(reinterpret_cast<std::uintptr_t>(params->server)) : 0;
        const QByteArray parent(params && params->container ? params->container : "");
        // 12000 items make batches of 5000, 5000 and 2000. A batch is posted even when no item in
        // it was accepted.
        for (unsigned start = 0; start < count; start += kBatchSize) {
            const unsigned n = std::min(kBatchSize, count - start);
            // Sub-containers are browsed (and counted) before this result counts as received, so the
            // finish comes only after their results too.
            if (params)
                for (unsigned i = start; i < start + n; ++i)
                    if (items[i].isContainer) browseSubContainer(server, parent, items[i].id);
            std::vector<UPnPFileInfo> records = ConvertItems(items + start, n, m_type, server);
            QCoreApplication::postEvent(m_receiver, new UPnPFileEvent(value, std::move(records)));
        }
    }
    countReceived();
}

void CUPnPControler::countReceived()
{
    bool finished = false;
    {
        std::lock_guard lock(m_mutex);
        // A first result with two sub-containers raises the started count from 1 to 3 before it is
        // itself received, so the received count runs 1, 2, 3 and only the third posts the finish.
        finished = ++m_received == m_started;
    }
    if (finished) QCoreApplication::postEvent(m_receiver, new BrowseEvent);
}

std::vector<UPnPFileInfo> CUPnPControler::ConvertItems(const UPnPItemInfo* items, unsigned count, int type,
                                                       std::uint32_t serverHandle)
{
    SupportMediaTypes types;
    std::vector<UPnPFileInfo> records;
    for (unsigned i = 0; i < count; ++i) {
        const UPnPItemInfo& item = items[i];
        // Containers are left out here because onBrowseResult follows them on its own, and an item
        // without a resource has no address to list.
        if (item.isContainer || item.mediaClass != type || !item.resources) continue;
        const UPnPResourceInfo* resource = ChosenResource(item, type);
        const QString url = Utf8(resource->url);
        // The extension of the address's path: a query or fragment is no part of it.
        QString extension = GetFileExtension(QUrl(url).path());
        if (!IsSupported(types, type, extension)) continue;

        UPnPFileInfo record;
        record.id = ItemId(item.id);
        record.artist = Utf8(item.artist);
        record.duration = std::max(resource->duration, 0);
        record.fileSize = std::int64_t(resource->size);
        record.url = url;
        vCheckAndAdjustURLFile(record.url);
        record.resourceInfo = Utf8(resource->info);
        record.mediaClass = item.mediaClass;
        // No date given (0): the item has none, not 1970-01-01.
        if (item.date != 0) record.mediaDate = QDateTime::fromSecsSinceEpoch(item.date);
        record.name = Utf8(item.title);
        record.width = resource->width;
        record.height = resource->height;
        record.format = extension.remove(QLatin1Char('.'));
        record.serverHandle = serverHandle;
        record.albums = Utf8List(item.albums, item.albumCount);
        record.genres = Utf8List(item.genres, item.genreCount);
        records.push_back(std::move(record));
    }
    return records;
}
