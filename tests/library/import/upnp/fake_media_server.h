// A media server for the tests: a GUPnP root device on loopback, with a content directory held in
// memory, run on a thread of its own. Its answers can be slowed down or withheld and its search
// capabilities chosen or refused; it counts the requests it answers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace upnptest {

struct FakeResource {
    QString path;  // on the server ("/media/a.jpg?x=1"), or a whole address
    qint64 size = 0;
    QString resolution;  // "1024x768"
    QString duration;    // "0:01:02.000"
};

struct FakeObject {
    QString id;
    QString title;
    bool container = false;
    QString upnpClass;  // of an item
    QString date;
    QString artist;
    QStringList genres;
    QStringList albums;
    std::vector<FakeResource> resources;
};

class FakeMediaServer {
public:
    // name: the friendly name; folder: a folder of files it serves under "/media/".
    FakeMediaServer(const QString& name, const QString& folder);
    ~FakeMediaServer();

    // The content: the children of each container, by container id ("0" is the root).
    void setChildren(const QString& container, std::vector<FakeObject> children);
    void setSearchCapabilities(const QString& caps) { m_caps = caps.toUtf8(); }
    // The capabilities question is answered with a fault.
    void setCapabilitiesFailing(bool failing) { m_capsFailing = failing; }
    // No request of the content directory is answered (until the server goes).
    void setSilent(bool silent) { m_silent = silent; }
    int capabilityRequests() const { return m_capabilityRequests; }
    // Answers for the container are delayed by this many milliseconds.
    void setSlowContainer(const QString& container, int milliseconds);
    // Requests received, answered or not.
    int requestsReceived() const { return m_received; }
    // Bytes served at "/query/<name>" only when the request's query is exactly `query`.
    void serveWithQuery(const QString& name, const QByteArray& query, const QByteArray& body);
    // Announces the server's going away.
    void goAway();

    QString baseUrl() const;  // "http://127.0.0.1:<port>"
    int browseRequests() const { return m_browses; }
    int searchRequests() const { return m_searches; }
    QStringList criteria() const;

    // Handlers on the server's thread.
    void answerCapabilities(void* action);
    void answer(void* action, bool search);
    void reply(void* action, bool search);
    void serveQuery(void* message, const char* path, void* query);

private:
    void run(const QString& descriptionFolder);
    // Runs `task` on the server's thread and returns once every SSDP message it queued is sent.
    void onServerThreadAndSent(void (*task)(FakeMediaServer&));

    QString m_name;
    QString m_folder;
    QString m_descriptionFolder;
    std::thread m_thread;
    void* m_context = nullptr;  // GMainContext
    void* m_loop = nullptr;     // GMainLoop
    void* m_upnpContext = nullptr;
    void* m_device = nullptr;
    std::atomic<int> m_port{0};
    std::atomic<int> m_received{0};
    QString m_slowContainer;
    int m_delayMs = 0;
    std::atomic<int> m_browses{0};
    std::atomic<int> m_searches{0};
    QByteArray m_caps;
    std::atomic<bool> m_capsFailing{false};
    std::atomic<bool> m_silent{false};
    std::atomic<int> m_capabilityRequests{0};
    std::vector<void*> m_held;  // actions withheld (server thread)
    mutable std::mutex m_mutex;
    std::map<QString, std::vector<FakeObject>> m_children;
    std::map<QString, std::pair<QByteArray, QByteArray>> m_queryBodies;
    QStringList m_criteria;
};

}  // namespace upnptest
