/*
 * Runs a small UPnP media server on the loopback interface, on a thread of its own with its own
 * GLib main context. Tests fill containers and queue bodies under the mutex; requests arrive on
 * the server thread through the C callbacks and go from answer(), which may hold or delay them, to
 * reply(), which selects a page of objects and sends it as DIDL-Lite. Work on the device is passed
 * to that thread by onServerThreadAndSent(), which needs the main loop running. Shutdown answers
 * held requests, quits the loop and joins the thread before the loop and context are released.
 */
#include "tests/library/import/upnp/fake_media_server.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QXmlStreamWriter>

#include <libgupnp/gupnp.h>
#include <libsoup/soup.h>

#include <condition_variable>

namespace upnptest {
namespace {

// The largest page of one answer, used also when the client asks for 0 objects, which means all of
// them.
constexpr int kMaxPage = 5000;

// The content directory's description: its three actions with their arguments, and the state
// variables they refer to.
QByteArray Scpd()
{
    // `variable` has to name an entry of the `variables` table below, where the argument gets its
    // data type.
    struct Argument {
        const char* name;
        const char* direction;
        const char* variable;
    };
    const std::vector<Argument> results = {{"Result", "out", "A_ARG_TYPE_Result"},
                                           {"NumberReturned", "out", "A_ARG_TYPE_Count"},
                                           {"TotalMatches", "out", "A_ARG_TYPE_Count"},
                                           {"UpdateID", "out", "A_ARG_TYPE_UpdateID"}};
    // Browse and Search take the same arguments but for the id's name and the second argument, so
    // both lists come from here: six inputs followed by the four shared results.
    const auto request = [&](const char* id, const char* second, const char* secondVariable) {
        std::vector<Argument> arguments = {{id, "in", "A_ARG_TYPE_ObjectID"},
                                           {second, "in", secondVariable},
                                           {"Filter", "in", "A_ARG_TYPE_Filter"},
                                           {"StartingIndex", "in", "A_ARG_TYPE_Index"},
                                           {"RequestedCount", "in", "A_ARG_TYPE_Count"},
                                           {"SortCriteria", "in", "A_ARG_TYPE_SortCriteria"}};
        arguments.insert(arguments.end(), results.begin(), results.end());
        return arguments;
    };
    const std::vector<std::pair<const char*, std::vector<Argument>>> actions = {
        {"GetSearchCapabilities", {{"SearchCaps", "out", "SearchCapabilities"}}},
        {"Browse", request("ObjectID", "BrowseFlag", "A_ARG_TYPE_BrowseFlag")},
        {"Search", request("ContainerID", "SearchCriteria", "A_ARG_TYPE_SearchCriteria")}};
    // Each variable the arguments refer to needs an entry here; one missing would leave a dangling
    // reference in the description.
    const std::vector<std::pair<const char*, const char*>> variables = {
        {"SearchCapabilities", "string"},    {"A_ARG_TYPE_ObjectID", "string"},  {"A_ARG_TYPE_BrowseFlag", "string"},
        {"A_ARG_TYPE_Filter", "string"},     {"A_ARG_TYPE_Index", "ui4"},        {"A_ARG_TYPE_Count", "ui4"},
        {"A_ARG_TYPE_SortCriteria", "string"}, {"A_ARG_TYPE_SearchCriteria", "string"},
        {"A_ARG_TYPE_Result", "string"},     {"A_ARG_TYPE_UpdateID", "ui4"}};
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("scpd"));
    w.writeDefaultNamespace(QStringLiteral("urn:schemas-upnp-org:service-1-0"));
    w.writeStartElement(QStringLiteral("specVersion"));
    w.writeTextElement(QStringLiteral("major"), QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("minor"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("actionList"));
    for (const auto& [name, arguments] : actions) {
        w.writeStartElement(QStringLiteral("action"));
        w.writeTextElement(QStringLiteral("name"), QString::fromLatin1(name));
        w.writeStartElement(QStringLiteral("argumentList"));
        for (const Argument& a : arguments) {
            w.writeStartElement(QStringLiteral("argument"));
            w.writeTextElement(QStringLiteral("name"), QString::fromLatin1(a.name));
            w.writeTextElement(QStringLiteral("direction"), QString::fromLatin1(a.direction));
            w.writeTextElement(QStringLiteral("relatedStateVariable"), QString::fromLatin1(a.variable));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("serviceStateTable"));
    for (const auto& [name, type] : variables) {
        w.writeStartElement(QStringLiteral("stateVariable"));
        w.writeAttribute(QStringLiteral("sendEvents"), QStringLiteral("no"));
        w.writeTextElement(QStringLiteral("name"), QString::fromLatin1(name));
        w.writeTextElement(QStringLiteral("dataType"), QString::fromLatin1(type));
        w.writeEndElement();
    }
    // Closes the state table and the root element too, which are still open here.
    w.writeEndDocument();
    return xml;
}

// Builds the device description a client fetches first. It leads to the action description at
// /cds.xml and to the control address that Browse and Search calls are posted to.
QByteArray Description(const QString& name)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("root"));
    w.writeDefaultNamespace(QStringLiteral("urn:schemas-upnp-org:device-1-0"));
    w.writeStartElement(QStringLiteral("specVersion"));
    w.writeTextElement(QStringLiteral("major"), QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("minor"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("device"));
    w.writeTextElement(QStringLiteral("deviceType"), QStringLiteral("urn:schemas-upnp-org:device:MediaServer:1"));
    w.writeTextElement(QStringLiteral("friendlyName"), name);
    w.writeTextElement(QStringLiteral("manufacturer"), QStringLiteral("Tests"));
    w.writeTextElement(QStringLiteral("modelName"), QStringLiteral("Fake"));
    // A new id for each server, so clients do not take two fake servers, or one started after
    // another, for the same device.
    w.writeTextElement(QStringLiteral("UDN"), QStringLiteral("uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    w.writeStartElement(QStringLiteral("serviceList"));
    w.writeStartElement(QStringLiteral("service"));
    w.writeTextElement(QStringLiteral("serviceType"), QStringLiteral("urn:schemas-upnp-org:service:ContentDirectory:1"));
    w.writeTextElement(QStringLiteral("serviceId"), QStringLiteral("urn:upnp-org:serviceId:ContentDirectory"));
    w.writeTextElement(QStringLiteral("SCPDURL"), QStringLiteral("/cds.xml"));
    w.writeTextElement(QStringLiteral("controlURL"), QStringLiteral("/ctl/cds"));
    w.writeTextElement(QStringLiteral("eventSubURL"), QStringLiteral("/evt/cds"));
    // Ends the five elements still open, from service out to root.
    w.writeEndDocument();
    return xml;
}

// Writes one page of objects as the XML that travels in the Result argument. `base` is put before
// resource paths that are relative to this server, so it must carry the port actually in use.
QByteArray Didl(const std::vector<const FakeObject*>& objects, const QString& parent, const QString& base)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("DIDL-Lite"));
    w.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/"));
    w.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    w.writeAttribute(QStringLiteral("xmlns:upnp"), QStringLiteral("urn:schemas-upnp-org:metadata-1-0/upnp/"));
    for (const FakeObject* o : objects) {
        w.writeStartElement(o->container ? QStringLiteral("container") : QStringLiteral("item"));
        w.writeAttribute(QStringLiteral("id"), o->id);
        w.writeAttribute(QStringLiteral("parentID"), parent);
        w.writeAttribute(QStringLiteral("restricted"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("dc:title"), o->title);
        w.writeTextElement(QStringLiteral("upnp:class"),
                           o->container ? QStringLiteral("object.container.storageFolder") : o->upnpClass);
        // Empty fields are left out rather than written empty, so a test can offer objects that
        // lack a date, an artist or a resource size.
        if (!o->date.isEmpty()) w.writeTextElement(QStringLiteral("dc:date"), o->date);
        if (!o->artist.isEmpty()) w.writeTextElement(QStringLiteral("upnp:artist"), o->artist);
        for (const QString& genre : o->genres) w.writeTextElement(QStringLiteral("upnp:genre"), genre);
        for (const QString& album : o->albums) w.writeTextElement(QStringLiteral("upnp:album"), album);
        for (const FakeResource& r : o->resources) {
            w.writeStartElement(QStringLiteral("res"));
            // The same general type for every resource, so a client learns nothing about the
            // format from it.
            w.writeAttribute(QStringLiteral("protocolInfo"), QStringLiteral("http-get:*:application/octet-stream:*"));
            if (r.size) w.writeAttribute(QStringLiteral("size"), QString::number(r.size));
            if (!r.resolution.isEmpty()) w.writeAttribute(QStringLiteral("resolution"), r.resolution);
            if (!r.duration.isEmpty()) w.writeAttribute(QStringLiteral("duration"), r.duration);
            // A path beginning with "http" is written unchanged, while one like /media/a.jpg gets
            // the server's address in front. writeCharacters() escapes the & of a query string.
            w.writeCharacters(r.path.startsWith(QLatin1String("http")) ? r.path : base + r.path);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    return xml;
}

// The class a criterion "upnp:class derivedfrom \"x\"" asks for.
QString DerivedFrom(const QString& criterion)
{
    // For upnp:class derivedfrom "object.item.imageItem" this gives object.item.imageItem. Only
    // the first quoted text counts; without a quoted pair the result is empty, and reply() then
    // matches every item.
    const int open = criterion.indexOf(QLatin1Char('"'));
    const int close = criterion.indexOf(QLatin1Char('"'), open + 1);
    return open < 0 || close < 0 ? QString() : criterion.mid(open + 1, close - open - 1);
}

// What a delayed reply needs once its timer fires. The timer's source owns it and deletes it; the
// server is only borrowed.
struct PendingAnswer {
    FakeMediaServer* server;
    GUPnPServiceAction* action;
    bool search;
};

// GLib passes the server back as a plain pointer, so these free functions do no more than forward
// to it. They run on the server thread, where the context dispatches its signals.
void OnBrowse(GUPnPService*, GUPnPServiceAction* action, gpointer self)
{
    static_cast<FakeMediaServer*>(self)->answer(action, false);
}

void OnSearch(GUPnPService*, GUPnPServiceAction* action, gpointer self)
{
    static_cast<FakeMediaServer*>(self)->answer(action, true);
}

void OnCapabilities(GUPnPService*, GUPnPServiceAction* action, gpointer self)
{
    static_cast<FakeMediaServer*>(self)->answerCapabilities(action);
}

void OnQuery(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self)
{
    static_cast<FakeMediaServer*>(self)->serveQuery(message, path, nullptr);
}

}  // namespace

// Writes the description files, starts the server thread and returns only when the setup has run
// and the first announcement is out, so a test can use baseUrl() and search for the device at
// once.
FakeMediaServer::FakeMediaServer(const QString& name, const QString& folder) : m_name(name), m_folder(folder)
{
    m_descriptionFolder = QDir(folder).filePath(QStringLiteral(".description"));
    // Both files must be on disk before run(), because the root device reads its description from
    // this folder.
    QDir().mkpath(m_descriptionFolder);
    QFile description(QDir(m_descriptionFolder).filePath(QStringLiteral("description.xml")));
    description.open(QIODevice::WriteOnly);
    description.write(Description(name));
    description.close();
    QFile scpd(QDir(m_descriptionFolder).filePath(QStringLiteral("cds.xml")));
    scpd.open(QIODevice::WriteOnly);
    scpd.write(Scpd());
    scpd.close();

    auto* context = g_main_context_new();
    // Context and loop are made here, before the thread exists, so both threads see them without a
    // lock.
    m_context = context;
    m_loop = g_main_loop_new(context, FALSE);
    std::mutex mutex;
    std::condition_variable ready;
    bool up = false;
    // The thread borrows these locals by reference, which holds only because the constructor waits
    // below until the thread has finished with them.
    m_thread = std::thread([&mutex, &ready, &up, context, this] {
        // Has to come before run(): GUPnP attaches its sources to the thread's default context,
        // and only this context is driven by the loop below.
        g_main_context_push_thread_default(context);
        run(m_descriptionFolder);
        {
            std::lock_guard lock(mutex);
            up = true;
            // Notified with the mutex held, so the constructor cannot wake, return and destroy the
            // condition variable during the call.
            ready.notify_one();
        }
        // Blocks until the destructor asks the loop to quit. Sources attached before this point
        // simply wait for it to start.
        g_main_loop_run(static_cast<GMainLoop*>(m_loop));
        // The device goes before the context it was created on. After goAway() it is already null.
        if (m_device) g_object_unref(m_device);
        g_object_unref(m_upnpContext);
        // Runs whatever the releases above left ready to dispatch, without blocking, so no
        // prepared cleanup is dropped with the context.
        while (g_main_context_iteration(context, FALSE)) {
        }
        if (g_main_context_get_thread_default() == context) g_main_context_pop_thread_default(context);
    });
    std::unique_lock lock(mutex);
    // The condition also covers a thread that was ready before this wait began, as well as
    // spurious wake-ups.
    ready.wait(lock, [&] { return up; });
    lock.unlock();
    // The first announcement (byebyes, then alives) is out before any client can look, so no
    // client sees the server appear, vanish at a late initial byebye and appear again.
    onServerThreadAndSent([](FakeMediaServer& server) {
        if (server.m_device) gupnp_root_device_set_available(static_cast<GUPnPRootDevice*>(server.m_device), TRUE);
    });
}

// Runs the task on the server thread and blocks until the messages it queued are out. Calling it
// on the server thread itself would wait forever, since the loop could not go on. The task is a
// plain function pointer, so it captures nothing and works through the server it is given.
void FakeMediaServer::onServerThreadAndSent(void (*task)(FakeMediaServer&))
{
    // Lives on the caller's stack: both callbacks use it by address, and the wait at the end keeps
    // it in place until the second one is done.
    struct Call {
        FakeMediaServer* server;
        void (*task)(FakeMediaServer&);
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    } call{this, task};
    GSource* start = g_idle_source_new();
    g_source_set_callback(start, [](gpointer p) -> gboolean {
        auto* call = static_cast<Call*>(p);
        call->task(*call->server);
        // The resource group sends its queue from a zero-delay timer of default priority: an idle
        // of low priority runs only once that queue is empty.
        GSource* sent = g_idle_source_new();
        g_source_set_priority(sent, G_PRIORITY_LOW);
        g_source_set_callback(sent, [](gpointer p) -> gboolean {
            auto* call = static_cast<Call*>(p);
            // Held across the notify, so the waiting caller cannot leave and destroy the mutex and
            // condition while they are still in use.
            std::lock_guard lock(call->mutex);
            call->finished = true;
            call->done.notify_one();
            return G_SOURCE_REMOVE;
        }, call, nullptr);
        g_source_attach(sent, static_cast<GMainContext*>(call->server->m_context));
        // The context keeps its own reference to an attached source, so ours can go at once.
        g_source_unref(sent);
        return G_SOURCE_REMOVE;
    }, &call, nullptr);
    g_source_attach(start, static_cast<GMainContext*>(m_context));
    g_source_unref(start);
    std::unique_lock lock(call.mutex);
    // Waits for the second callback, not for the task: the task's return says nothing yet about
    // its queued messages.
    call.done.wait(lock, [&] { return call.finished; });
}

// Sets the server up on its own thread: context, port, file hosting, query handler, device and
// signals, in that order because each builds on the context. On failure it warns and returns
// early, so later uses of the device check for null.
void FakeMediaServer::run(const QString& descriptionFolder)
{
    GError* error = nullptr;
    // Port 0 lets the system pick a free one, so servers can run side by side; the number is read
    // back below for baseUrl().
    GUPnPContext* context = gupnp_context_new_full("lo", nullptr, 0, GSSDP_UDA_VERSION_1_0, &error);
    if (!context) {
        qWarning("fake media server: %s", error ? error->message : "no context");
        return;
    }
    m_upnpContext = context;
    // No proxy: the test's home has no desktop settings to read them from.
    soup_session_set_proxy_resolver(gupnp_context_get_session(context), nullptr);
    m_port = int(gupnp_context_get_port(context));
    // Files in the test's folder appear under /media, so an object's resource path is /media/ and
    // the file name.
    gupnp_context_host_path(context, m_folder.toUtf8().constData(), "/media");
    gupnp_context_add_server_handler(context, FALSE, "/query", OnQuery, this, nullptr);
    GUPnPRootDevice* device = gupnp_root_device_new(context, "description.xml",
                                                    descriptionFolder.toUtf8().constData(), &error);
    if (!device) {
        qWarning("fake media server: %s", error ? error->message : "no device");
        return;
    }
    m_device = device;
    GUPnPServiceInfo* service =
        gupnp_device_info_get_service(GUPNP_DEVICE_INFO(device), "urn:schemas-upnp-org:service:ContentDirectory");
    // The signal's detail is the action name, so it has to match the name given in Scpd().
    g_signal_connect(service, "action-invoked::Browse", G_CALLBACK(OnBrowse), this);
    g_signal_connect(service, "action-invoked::Search", G_CALLBACK(OnSearch), this);
    g_signal_connect(service, "action-invoked::GetSearchCapabilities", G_CALLBACK(OnCapabilities), this);
    // The device keeps its service alive; the reference we hold is handed to the device's data.
    g_object_set_data_full(G_OBJECT(device), "cds", service, g_object_unref);
    // Without a delay the queued announcements leave from a timer that is due at once, which
    // onServerThreadAndSent() relies on to tell when they are sent.
    gssdp_resource_group_set_message_delay(gupnp_root_device_get_ssdp_resource_group(device), 0);
}

// Stops in a fixed order: answer held requests while the loop still runs, quit the loop, join the
// thread, and only then release the loop and context the thread was using.
FakeMediaServer::~FakeMediaServer()
{
    // Withheld requests get their fault before the service goes.
    onServerThreadAndSent([](FakeMediaServer& server) {
        // Held actions are added and answered on the server thread alone, so the list needs no
        // lock.
        for (void* action : server.m_held)
            gupnp_service_action_return_error(static_cast<GUPnPServiceAction*>(action), 501, "Server gone");
        server.m_held.clear();
    });
    GMainLoop* loop = static_cast<GMainLoop*>(m_loop);
    // Quits from inside the loop's own thread, after the call above has shown that the loop is
    // running.
    g_main_context_invoke(static_cast<GMainContext*>(m_context), [](gpointer l) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
    }, loop);
    m_thread.join();
    g_main_loop_unref(loop);
    g_main_context_unref(static_cast<GMainContext*>(m_context));
}

void FakeMediaServer::setChildren(const QString& container, std::vector<FakeObject> children)
{
    // Replaces the container's whole list. The key is the id its own FakeObject carries in the
    // parent's list, which is how a search finds its way down.
    std::lock_guard lock(m_mutex);
    m_children[container] = std::move(children);
}

void FakeMediaServer::setSlowContainer(const QString& container, int milliseconds)
{
    // Only one container is slow at a time: a second call replaces the first, and 0 milliseconds
    // ends the delay.
    std::lock_guard lock(m_mutex);
    m_slowContainer = container;
    m_delayMs = milliseconds;
}

void FakeMediaServer::serveWithQuery(const QString& name, const QByteArray& query, const QByteArray& body)
{
    std::lock_guard lock(m_mutex);
    // Stored under the full request path, the form in which serveQuery() looks it up.
    m_queryBodies[QStringLiteral("/query/") + name] = {query, body};
}

void FakeMediaServer::goAway()
{
    // Leaves in two rounds: the first returns when the byebyes are sent, and only then does the
    // second release the device. Released in the same task, it could take its unsent messages with
    // it.
    onServerThreadAndSent([](FakeMediaServer& server) {
        if (server.m_device) gupnp_root_device_set_available(static_cast<GUPnPRootDevice*>(server.m_device), FALSE);
    });
    // Answers to earlier searches still wait on their random delays; they go with the device, so
    // none announces the server again after its byebyes.
    onServerThreadAndSent([](FakeMediaServer& server) {
        if (server.m_device) g_object_unref(server.m_device);
        // Null tells the thread's exit, and a second goAway(), that the device is already
        // released.
        server.m_device = nullptr;
    });
}

QString FakeMediaServer::baseUrl() const
{
    // The port is written on the server thread and read here from the test's, hence the atomic
    // load.
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port.load());
}

QStringList FakeMediaServer::criteria() const
{
    // A copy in the order of the replies; searches that are held or still delayed are not in it
    // yet.
    std::lock_guard lock(m_mutex);
    return m_criteria;
}

void FakeMediaServer::answerCapabilities(void* actionWord)
{
    auto* action = static_cast<GUPnPServiceAction*>(actionWord);
    ++m_capabilityRequests;
    // Silence is checked before failure, so a silent server holds the request even when it is also
    // set to fail. The client gets no answer until the destructor sends one.
    if (m_silent) {
        m_held.push_back(action);
        return;
    }
    if (m_capsFailing) {
        gupnp_service_action_return_error(action, 501, "Action Failed");
        return;
    }
    // Output values have to be set before the action is returned, which sends the response and
    // ends our use of it.
    gupnp_service_action_set(action, "SearchCaps", G_TYPE_STRING, m_caps.constData(), nullptr);
    gupnp_service_action_return_success(action);
}

void FakeMediaServer::answer(void* actionWord, bool search)
{
    auto* action = static_cast<GUPnPServiceAction*>(actionWord);
    // Counts each request on arrival, held ones included, whereas m_searches and m_browses count
    // only those that reach reply().
    ++m_received;
    if (m_silent) {
        m_held.push_back(action);
        return;
    }
    char* id = nullptr;
    // The two actions name the container differently. The string is a copy that we have to free.
    gupnp_service_action_get(action, search ? "ContainerID" : "ObjectID", G_TYPE_STRING, &id, nullptr);
    int delay = 0;
    {
        std::lock_guard lock(m_mutex);
        // Only the delay is read under the lock; the reply takes the mutex again itself, so it
        // must be released before then.
        if (m_slowContainer == QString::fromUtf8(id)) delay = m_delayMs;
    }
    g_free(id);
    if (delay > 0) {
        // Answered later, from a timer on the server's thread.
        auto* pending = new PendingAnswer{this, action, search};
        // A timer rather than a sleep keeps the server thread free to answer other requests in the
        // meantime.
        GSource* timer = g_timeout_source_new(guint(delay));
        g_source_set_callback(timer, [](gpointer p) -> gboolean {
            auto* answer = static_cast<PendingAnswer*>(p);
            answer->server->reply(answer->action, answer->search);
            return G_SOURCE_REMOVE;
        }, pending, [](gpointer p) { delete static_cast<PendingAnswer*>(p); });
        g_source_attach(timer, static_cast<GMainContext*>(m_context));
        g_source_unref(timer);
        return;
    }
    reply(action, search);
}

// Reads the arguments, collects the matching objects, cuts out the page asked for and returns it.
// It runs at once from answer() or later from its timer, and shows the children as they are at
// that moment.
void FakeMediaServer::reply(void* actionWord, bool search)
{
    auto* action = static_cast<GUPnPServiceAction*>(actionWord);
    char* container = nullptr;
    char* criterion = nullptr;
    guint start = 0;
    guint requested = 0;
    if (search)
        gupnp_service_action_get(action, "ContainerID", G_TYPE_STRING, &container, "SearchCriteria", G_TYPE_STRING,
                                 &criterion, "StartingIndex", G_TYPE_UINT, &start, "RequestedCount", G_TYPE_UINT,
                                 &requested, nullptr);
    else
        gupnp_service_action_get(action, "ObjectID", G_TYPE_STRING, &container, "StartingIndex", G_TYPE_UINT, &start,
                                 "RequestedCount", G_TYPE_UINT, &requested, nullptr);
    const QString parent = QString::fromUtf8(container);
    std::vector<const FakeObject*> matches;
    {
        std::lock_guard lock(m_mutex);
        if (search) {
            m_criteria << QString::fromUtf8(criterion);
            const QString wanted = DerivedFrom(QString::fromUtf8(criterion));
            // A search covers the whole tree below the container: `open` holds containers still to
            // visit, and `seen` keeps a container listed twice, or one that contains itself, from
            // being walked again.
            std::vector<QString> open{parent};
            QStringList seen{parent};
            while (!open.empty()) {
                const QString id = open.back();
                open.pop_back();
                // An id without children gives an empty list, so an unknown container is answered
                // with no results rather than an error.
                for (const FakeObject& o : m_children[id]) {
                    if (o.container && !seen.contains(o.id)) {
                        seen << o.id;
                        open.push_back(o.id);
                    } else if (o.container)
                        continue;
                    else if (o.upnpClass.startsWith(wanted))
                        matches.push_back(&o);
                }
            }
        } else {
            // Browse lists direct children only, containers included, and does not look at the
            // browse flag.
            for (const FakeObject& o : m_children[parent]) matches.push_back(&o);
        }
    }
    ++(search ? m_searches : m_browses);
    const guint total = guint(matches.size());
    // With 7 matches, start 5 and 10 requested, the page holds min(10, 7 - 5) = 2 objects. A start
    // at or past the end gives 0 instead of letting the unsigned difference wrap.
    const guint count = std::min<guint>(requested == 0 ? kMaxPage : std::min<guint>(requested, kMaxPage),
                                        start < total ? total - start : 0);
    // The start is limited to the total, so both iterators stay within the list even for a start
    // of 9 out of 7.
    const std::vector<const FakeObject*> page(matches.begin() + std::min(start, total),
                                              matches.begin() + std::min(start, total) + count);
    const QByteArray didl = Didl(page, parent, baseUrl());
    // TotalMatches is the number before paging, which tells the client whether to ask for more
    // pages. UpdateID stays 1 whatever setChildren() changes.
    gupnp_service_action_set(action, "Result", G_TYPE_STRING, didl.constData(), "NumberReturned", G_TYPE_UINT, count,
                             "TotalMatches", G_TYPE_UINT, total, "UpdateID", G_TYPE_UINT, 1u, nullptr);
    gupnp_service_action_return_success(action);
    g_free(container);
    // Still null after a Browse, which g_free() accepts.
    g_free(criterion);
}

void FakeMediaServer::serveQuery(void* messageWord, const char* path, void*)
{
    auto* message = static_cast<SoupServerMessage*>(messageWord);
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    std::lock_guard lock(m_mutex);
    auto it = m_queryBodies.find(QString::fromUtf8(path));
    // Path and query must both match byte for byte, a missing query counting as empty. A client
    // that drops or rewrites the query gets a 404 and not the picture.
    if (it == m_queryBodies.end() || it->second.first != QByteArray(query ? query : "")) {
        soup_server_message_set_status(message, 404, nullptr);
        return;
    }
    soup_server_message_set_status(message, 200, nullptr);
    // libsoup takes its own copy of the body, so the entry may be replaced once the lock is
    // released, even while the response is still being sent.
    soup_server_message_set_response(message, "image/jpeg", SOUP_MEMORY_COPY, it->second.second.constData(),
                                     gsize(it->second.second.size()));
}

}  // namespace upnptest
