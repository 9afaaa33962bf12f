#include "library/storage/connection_registry.h"

#include "library/storage/prepared_statement.h"
#include "library/storage/storage_log.h"
#include "library/storage/thread_identity.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace storage {

namespace {

// How long a statement waits for another connection's lock on the file before it fails.
constexpr const char* kConnectOptions = "QSQLITE_BUSY_TIMEOUT=5000";
constexpr const char* kReadOnlyOptions = "QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI";

struct Registered {
    QSqlDatabase db;
    QString path;
    quint64 ownerSerial;
    int users;
};

// Worker threads close their connections as they end, which can be after the program's static
// objects are gone: the registry is never destroyed, and once the program is ending, ending threads
// leave their connections alone.
QMutex& registryMutex = *new QMutex;
QHash<QString, Registered>& registry = *new QHash<QString, Registered>;  // under registryMutex
bool programEnding = false;                                               // under registryMutex

struct EndOfProgram {
    ~EndOfProgram()
    {
        QMutexLocker lock(&registryMutex);
        programEnding = true;
    }
} endOfProgram;

// Under registryMutex; no copy of the connection is left outside the registry.
void CloseAndRemove(QHash<QString, Registered>::iterator found)
{
    const QString name = found.key();
    found->db.close();
    registry.erase(found);
    QSqlDatabase::removeDatabase(name);
}

// Write-ahead logging lets one thread read while another writes the same file. A file that is no
// database fails here already; a read-only one keeps its journal mode and stays readable.
bool UseWriteAheadLog(const QSqlDatabase& db, QString& error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return true;
    error = query.lastError().text();
    return false;
}

// A connection that only reads: the file must answer as a database.
bool ReadsAsDatabase(const QSqlDatabase& db, QString& error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) return true;
    error = query.lastError().text();
    return false;
}

struct OpenMode {
    bool readOnly;
    bool immutable;  // read without the file's locks and shared memory
};

// Reading and writing first. A catalogue on read-only media or in a backup cannot be written, nor can
// its write-ahead log's shared-memory file be made beside it: it is read only, and where even that
// needs the shared memory, as a file that nothing changes meanwhile.
constexpr OpenMode kOpenModes[] = {{false, false}, {true, false}, {true, true}};

QString DatabaseName(const QString& path, const OpenMode& mode)
{
    if (!mode.readOnly) return path;
    QString uri = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    if (mode.immutable) uri += QStringLiteral("?immutable=1");
    return uri;
}

QSqlDatabase OpenWith(const QString& name, const QString& path, const OpenMode& mode, QString& error)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DatabaseName(path, mode));
        db.setConnectOptions(QString::fromLatin1(mode.readOnly ? kReadOnlyOptions : kConnectOptions));
        if (!db.open()) {
            error = db.lastError().text();
        } else if (!NativeHandle(db)) {
            error = QStringLiteral("the driver gives no SQLite handle");
        } else if (mode.readOnly ? ReadsAsDatabase(db, error) : UseWriteAheadLog(db, error)) {
            return db;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return {};
}

// Once per file: every table of every thread opens its own connection to it.
void WarnReadOnly(const QString& path, const QString& reason)
{
    static QMutex mutex;
    static QSet<QString> warned;
    QMutexLocker lock(&mutex);
    if (warned.contains(path)) return;
    warned.insert(path);
    qCWarning(lcStorage).noquote() << path << "can only be read (" + reason + "): writes to it fail";
}

QSqlDatabase OpenNew(const QString& name, const QString& path, QString& error)
{
    QString writableError;
    for (const OpenMode& mode : kOpenModes) {
        QString attemptError;
        QSqlDatabase db = OpenWith(name, path, mode, attemptError);
        if (db.isValid()) {
            if (mode.readOnly) WarnReadOnly(path, writableError);
            return db;
        }
        if (!mode.readOnly) writableError = attemptError;
    }
    error = writableError;
    return {};
}

}  // namespace

QSqlDatabase AcquireConnection(const QString& name, const QString& path, QString& error)
{
    const quint64 self = CurrentThread().serial;
    {
        QMutexLocker lock(&registryMutex);
        const auto found = registry.find(name);
        if (found != registry.end()) {
            if (found->ownerSerial != self) {
                error = QStringLiteral("the connection belongs to another thread");
                return {};
            }
            if (found->users > 0 || found->path == path) {
                ++found->users;
                return found->db;
            }
            CloseAndRemove(found);  // left idle, for a file that is no longer asked for
        }
        if (QSqlDatabase::contains(name)) {
            error = QStringLiteral("the name is registered outside the storage layer");
            return {};
        }
    }
    // Names carry the thread's id, so no other thread opens this name meanwhile.
    QSqlDatabase db = OpenNew(name, path, error);
    if (!db.isValid()) return db;
    QMutexLocker lock(&registryMutex);
    registry.insert(name, {db, path, self, 1});
    return db;
}

void ReleaseConnection(const QString& name)
{
    QMutexLocker lock(&registryMutex);
    const auto found = registry.find(name);
    if (found == registry.end() || --found->users > 0) return;
    if (found->ownerSerial == CurrentThread().serial) CloseAndRemove(found);
}

void CloseConnectionsOfThread(quint64 threadSerial)
{
    QMutexLocker lock(&registryMutex);
    if (programEnding) return;
    QStringList names;
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it->ownerSerial == threadSerial) names.append(it.key());
    }
    for (const QString& name : names) CloseAndRemove(registry.find(name));
}

}  // namespace storage
