/*
 * Maps each calling thread to its own entry, which holds a connection, an open count and prepared
 * write statements. The first open creates the entry and registers this object with a thread-local
 * hook; the last close, the end of the thread or the destruction of this object drops it. The
 * mutex guards the entry list, while statements run outside it because a thread works on its own
 * entry. Connections come from AcquireConnection and go back through ReleaseConnection.
 */
#include "library/storage/thread_connections.h"

#include "library/storage/connection_registry.h"
#include "library/storage/prepared_statement.h"
#include "library/storage/thread_identity.h"

#include <QMutexLocker>
#include <QSqlError>

#include <algorithm>
#include <unordered_map>

namespace storage {

struct ThreadConnections::Entry {
    explicit Entry(quint64 serial) : threadSerial(serial) {}

    quint64 threadSerial;
    QString name;
    int openCount = 0;
    QSqlDatabase connection;  // invalid while the thread has no open connection
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> prepared;

    void reopenIfClosed()
    {
        if (!connection.isOpen()) connection.open();
    }
};

// Closes, when its thread ends, the connections that the thread left open.
struct ThreadEndHook {
    quint64 serial = CurrentThread().serial;
    std::vector<std::weak_ptr<ThreadConnections>> used;

    void add(const std::shared_ptr<ThreadConnections>& connections)
    {
        // Forgets destroyed table objects, so the list does not keep growing in a long-lived
        // thread.
        std::erase_if(used, [](const auto& weak) { return weak.expired(); });
        const bool known = std::any_of(used.begin(), used.end(), [&](const auto& weak) {
            // Two pointers share an owner when neither orders before the other; this compares them
            // without locking the weak one.
            return !weak.owner_before(connections) && !connections.owner_before(weak);
        });
        if (!known) used.push_back(connections);
    }

    ~ThreadEndHook()
    {
        for (const auto& weak : used) {
            // The locked pointer keeps the object alive during the call; a table object that is
            // already gone is skipped.
            if (const auto connections = weak.lock()) connections->closeForEndingThread(serial);
        }
        CloseConnectionsOfThread(serial);  // also those of table objects destroyed meanwhile
    }
};

namespace {
thread_local ThreadEndHook threadEndHook;
}

ThreadConnections::ThreadConnections() = default;

ThreadConnections::~ThreadConnections()
{
    releaseAll();
}

ThreadConnections::Entry* ThreadConnections::entryOfCallingThread()
{
    const quint64 self = CurrentThread().serial;
    for (const auto& entry : m_entries) {
        if (entry->threadSerial == self) return entry.get();
    }
    return nullptr;
}

void ThreadConnections::drop(Entry& entry)
{
    // Order matters: the statements hold queries on the connection, and the entry holds a copy of
    // it. Both go before ReleaseConnection, since Qt warns when a connection is removed while
    // still in use.
    entry.prepared.clear();
    if (!entry.connection.isValid()) return;
    entry.connection = QSqlDatabase();
    ReleaseConnection(entry.name);
}

bool ThreadConnections::open(const QString& name, const QString& path, QString& error)
{
    QMutexLocker lock(&m_mutex);
    Entry* entry = entryOfCallingThread();
    if (!entry) {
        m_entries.push_back(std::make_unique<Entry>(CurrentThread().serial));
        entry = m_entries.back().get();
        threadEndHook.add(shared_from_this());
    }
    // Counted before the path is checked, so a caller may pair each open with a close even when
    // the open failed.
    ++entry->openCount;
    if (entry->connection.isValid()) return true;
    if (path.isEmpty()) {
        error = QStringLiteral("the data folder cannot be resolved");
        return false;
    }
    entry->name = name;
    entry->connection = AcquireConnection(name, path, error);
    return entry->connection.isValid();
}

void ThreadConnections::close()
{
    QMutexLocker lock(&m_mutex);
    Entry* entry = entryOfCallingThread();
    // After two opens, the first close takes the count from 2 to 1 and returns; the second reaches
    // 0 and drops the entry. A close without an entry does nothing.
    if (!entry || --entry->openCount >= 1) return;
    drop(*entry);
    std::erase_if(m_entries, [&](const auto& owned) { return owned.get() == entry; });
}

QSqlDatabase ThreadConnections::database()
{
    QMutexLocker lock(&m_mutex);
    Entry* entry = entryOfCallingThread();
    if (!entry || !entry->connection.isValid()) return {};
    entry->reopenIfClosed();
    return entry->connection;
}

bool ThreadConnections::run(const QString& statement, const SqlValues& values, bool keepPrepared, qint64* newId,
                            QString& error)
{
    Entry* entry = nullptr;
    {
        // Other threads may add or erase entries meanwhile, so the lookup needs the lock. The
        // pointer stays valid afterwards because entries are allocated separately and do not move
        // when the vector grows.
        QMutexLocker lock(&m_mutex);
        entry = entryOfCallingThread();
        if (!entry || !entry->connection.isValid()) {
            error = QStringLiteral("no connection on this thread");
            return false;
        }
        entry->reopenIfClosed();
    }
    // The entry and its statements belong to this thread alone; no other thread touches them.
    if (!entry->connection.isOpen()) {
        error = entry->connection.lastError().text();
        return false;
    }
    std::unique_ptr<PreparedStatement> once;
    PreparedStatement* prepared = nullptr;
    if (keepPrepared) {
        const auto found = entry->prepared.find(statement);
        if (found != entry->prepared.end()) prepared = found->second.get();
    }
    if (!prepared) {
        once = PreparedStatement::prepare(entry->connection, statement, error);
        prepared = once.get();
        // `prepared` was taken before the move and still points to the statement, now owned by the
        // map. A statement that is not kept stays in `once` and is destroyed on return.
        if (once && keepPrepared) entry->prepared.emplace(statement, std::move(once));
    }
    const bool ran = prepared && prepared->run(values, error);
    if (ran && newId) *newId = prepared->lastInsertId();
    return ran;
}

void ThreadConnections::releaseAll()
{
    QMutexLocker lock(&m_mutex);
    for (const auto& entry : m_entries) drop(*entry);
    m_entries.clear();
}

void ThreadConnections::closeForEndingThread(quint64 serial)
{
    QMutexLocker lock(&m_mutex);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry->threadSerial == serial; });
    // Nothing is left to do when the thread already made its last close.
    if (found == m_entries.end()) return;
    drop(**found);
    m_entries.erase(found);
}

}  // namespace storage
