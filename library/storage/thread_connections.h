// The connections of one table object, one per thread, with the count of each thread's opens and
// the write statements prepared on each. Only the thread that opened a connection uses it. A thread
// that ends with connections still open has them closed at its end.
#pragma once

#include "library/storage/sql_value.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

namespace storage {

class ThreadConnections : public std::enable_shared_from_this<ThreadConnections> {
public:
    ThreadConnections();
    ~ThreadConnections();
    ThreadConnections(const ThreadConnections&) = delete;
    ThreadConnections& operator=(const ThreadConnections&) = delete;

    // Counts one more open for the calling thread and makes sure its connection `name` to `path` is
    // open: true when it is. A failed open counts too and is tried again by the next call.
    bool open(const QString& name, const QString& path, QString& error);
    // Counts one close for the calling thread; its last close lets the connection go.
    void close();
    // The calling thread's connection, opened again when someone closed it; invalid when it has none.
    QSqlDatabase database();
    // Runs the write statement `statement` on the calling thread's connection with `values` bound in
    // placeholder order. With `keepPrepared` the prepared statement is kept for the next run, so
    // `statement` must then be a fixed text. On success `newId`, when given, receives the id of the
    // inserted row; on failure `error` says why.
    bool run(const QString& statement, const SqlValues& values, bool keepPrepared, qint64* newId, QString& error);
    // Lets the connections of every thread go, as the table object itself goes.
    void releaseAll();

private:
    struct Entry;
    Entry* entryOfCallingThread();  // under m_mutex
    void drop(Entry& entry);        // under m_mutex
    void closeForEndingThread(quint64 serial);
    friend struct ThreadEndHook;

    std::vector<std::unique_ptr<Entry>> m_entries;  // in the order the threads first opened
    QMutex m_mutex;
};

}  // namespace storage
