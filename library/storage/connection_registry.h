// The storage layer's Qt connections, registered under their names ("ImageInfo2468"). A connection
// belongs to the thread that opened it and is shared by every table object of that thread that asks
// for the same name; it is closed and removed with its last user, or when its thread ends.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace storage {

// The calling thread's connection `name` to the file `path`, opened in write-ahead-log mode with a
// busy timeout when it is new. A file that cannot be written there (read-only media, a read-only
// folder) is opened for reading only, so that its statements that read work and those that write
// fail. Each success counts one user; on failure the result is invalid, the reason is in `error` and
// nothing stays registered.
QSqlDatabase AcquireConnection(const QString& name, const QString& path, QString& error);

// Counts one user less. When the last user goes on the connection's own thread, the connection is
// closed and removed; a last release on another thread leaves that to the connection's own thread
// (its next use or its end). The caller has dropped its copies of the connection and its statements.
void ReleaseConnection(const QString& name);

// Closes and removes every connection that the thread with this serial opened.
void CloseConnectionsOfThread(quint64 threadSerial);

}  // namespace storage
