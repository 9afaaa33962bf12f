#include "library/storage/sqlite_database.h"

#include "library/storage/prepared_statement.h"
#include "library/storage/storage_log.h"
#include "library/storage/thread_identity.h"

#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

// How long a statement waits for another connection's lock on the file before it fails.
constexpr const char* kConnectOptions = "QSQLITE_BUSY_TIMEOUT=5000";

// Write-ahead logging lets one thread read while another writes the same file. A file that is no
// database fails here already; a read-only one keeps its journal mode and stays readable.
bool UseWriteAheadLog(const QSqlDatabase& db, QString& error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return true;
    error = query.lastError().text();
    return false;
}

// Runs `select` with `values` bound and hands every row to `onRow`; false when it does not run.
bool ForEachRow(const QSqlDatabase& db, const QString& select, const storage::SqlValues& values,
                const std::function<void(const QSqlQuery&)>& onRow)
{
    if (!db.isValid()) {
        qCDebug(lcStorage) << "no connection on this thread for" << select;
        return false;
    }
    QSqlQuery query(db);
    query.prepare(select);
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
    if (!query.exec()) {
        qCDebug(lcStorage) << db.connectionName() << select << "failed:" << query.lastError().text();
        return false;
    }
    while (query.next()) onRow(query);
    return true;
}

}  // namespace

struct SQLiteDatabase::ThreadEntry {
    explicit ThreadEntry(storage::ThreadIdentity thread) : threadId(thread.id), threadSerial(thread.serial) {}

    quint32 threadId;
    quint64 threadSerial;
    int openCount = 0;
    QSqlDatabase connection;  // invalid while the thread has no open connection
    sqlite3* handle = nullptr;
    // The table classes' statements, prepared on first use. They must go before the connection
    // closes, or SQLite refuses to close it.
    std::unordered_map<QString, std::unique_ptr<storage::PreparedStatement>> prepared;

    void reopenIfClosed()
    {
        if (connection.isOpen()) return;
        prepared.clear();
        connection.open();
        handle = storage::NativeHandle(connection);
    }
};

SQLiteDatabase::SQLiteDatabase() = default;

// Connections are not closed here: each belongs to its thread.
SQLiteDatabase::~SQLiteDatabase() = default;

QString SQLiteDatabase::getRealConnectionName() const
{
    return getConnectionName() + QString::number(storage::CurrentThread().id);
}

SQLiteDatabase::ThreadEntry* SQLiteDatabase::entryOfCallingThread()
{
    const storage::ThreadIdentity self = storage::CurrentThread();
    for (const auto& entry : m_threads) {
        if (entry->threadId == self.id) return entry->threadSerial == self.serial ? entry.get() : nullptr;
    }
    return nullptr;
}

bool SQLiteDatabase::openConnection()
{
    QMutexLocker lock(&m_mutex);
    const storage::ThreadIdentity self = storage::CurrentThread();
    const QString name = getRealConnectionName();
    auto found = std::find_if(m_threads.begin(), m_threads.end(),
                              [&](const auto& entry) { return entry->threadId == self.id; });
    ThreadEntry* entry = found == m_threads.end() ? nullptr : found->get();
    if (entry && entry->threadSerial != self.serial) {
        // A thread that ended without closing left this entry, and the system gave its id to this one.
        qCDebug(lcStorage) << name << "was left open by an ended thread; opening it afresh";
        dropConnection(*entry, name);
        entry->threadSerial = self.serial;
        entry->openCount = 0;
    }
    if (!entry) {
        m_threads.push_back(std::make_unique<ThreadEntry>(self));
        entry = m_threads.back().get();
    }
    ++entry->openCount;
    if (entry->connection.isValid()) return true;
    return addConnection(*entry, name);
}

bool SQLiteDatabase::addConnection(ThreadEntry& entry, const QString& connectionName)
{
    const QString path = getDatabasePath();
    if (path.isEmpty()) {
        qCDebug(lcStorage) << connectionName << ": the data folder cannot be resolved";
        return false;
    }
    if (QSqlDatabase::contains(connectionName)) {
        qCDebug(lcStorage) << connectionName << "is a connection of another table object";
        return false;
    }
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QString::fromLatin1(kConnectOptions));
        if (!db.open()) {
            error = db.lastError().text();
        } else if (!storage::NativeHandle(db)) {
            error = QStringLiteral("the driver gives no SQLite handle");
        } else if (UseWriteAheadLog(db, error)) {
            entry.connection = db;
            entry.handle = storage::NativeHandle(db);
            return true;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    qCDebug(lcStorage) << "cannot open" << path << ":" << error;
    return false;
}

void SQLiteDatabase::dropConnection(ThreadEntry& entry, const QString& connectionName)
{
    entry.prepared.clear();
    entry.handle = nullptr;
    if (!entry.connection.isValid()) return;
    entry.connection.close();
    entry.connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

void SQLiteDatabase::closeConnection()
{
    QMutexLocker lock(&m_mutex);
    ThreadEntry* entry = entryOfCallingThread();
    if (!entry || --entry->openCount >= 1) return;
    dropConnection(*entry, getRealConnectionName());
    m_threads.erase(std::find_if(m_threads.begin(), m_threads.end(),
                                 [&](const auto& owned) { return owned.get() == entry; }));
}

QSqlDatabase SQLiteDatabase::getDatabase()
{
    QMutexLocker lock(&m_mutex);
    ThreadEntry* entry = entryOfCallingThread();
    if (!entry || !entry->connection.isValid()) return {};
    entry->reopenIfClosed();
    return entry->connection;
}

QString SQLiteDatabase::getDatabasePath() const
{
    const QString folder = getDataFolder();
    if (folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + getDatabaseName();
}

bool SQLiteDatabase::isTableCreated(const QString& tableName)
{
    int count = 0;
    ForEachRow(getDatabase(), QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
               {tableName}, [&](const QSqlQuery& row) { count = row.value(0).toInt(); });
    return count > 0;
}

QStringList SQLiteDatabase::getTableColumns()
{
    QStringList columns;
    if (!isTableCreated(getTableName())) return columns;
    ForEachRow(getDatabase(), QStringLiteral("PRAGMA table_info(%1)").arg(getTableName()), {},
               [&](const QSqlQuery& row) { columns.append(row.value(1).toString()); });
    return columns;
}

bool SQLiteDatabase::createTableWith(const QString& createStatement)
{
    if (isTableCreated(getTableName())) return true;
    return executeOnce(createStatement);
}

bool SQLiteDatabase::execute(const QString& statement, const storage::SqlValues& values)
{
    return run(statement, values, true, nullptr, false);
}

bool SQLiteDatabase::executeOnce(const QString& statement, const storage::SqlValues& values)
{
    return run(statement, values, false, nullptr, false);
}

bool SQLiteDatabase::insert(const QString& statement, const storage::SqlValues& values, int& newId)
{
    return run(statement, values, true, &newId, false);
}

void SQLiteDatabase::executeIgnoringResults(std::initializer_list<const char*> statements)
{
    for (const char* statement : statements) run(QString::fromLatin1(statement), {}, false, nullptr, true);
}

QStringList SQLiteDatabase::querySortedTexts(const QString& select)
{
    QStringList texts;
    ForEachRow(getDatabase(), select, {}, [&](const QSqlQuery& row) { texts.append(row.value(0).toString()); });
    std::sort(texts.begin(), texts.end());
    return texts;
}

void SQLiteDatabase::addMissingColumns(const QStringList& columns, std::initializer_list<LaterColumn> later)
{
    for (const LaterColumn& column : later) {
        if (!columns.contains(QLatin1String(column.name))) {
            executeOnce(QString::fromLatin1(column.alterStatement).arg(getTableName()));
        }
    }
}

bool SQLiteDatabase::run(const QString& statement, const storage::SqlValues& values, bool keepPrepared, int* newId,
                         bool quiet)
{
    ThreadEntry* entry = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        entry = entryOfCallingThread();
        if (!entry || !entry->connection.isValid()) {
            if (!quiet) qCDebug(lcStorage) << getConnectionName() << ": no connection on this thread for" << statement;
            return false;
        }
        entry->reopenIfClosed();
    }
    // The entry and its statements belong to this thread alone; no other thread touches them.
    QString error = QStringLiteral("the connection is closed");
    std::unique_ptr<storage::PreparedStatement> once;
    storage::PreparedStatement* prepared = nullptr;
    if (keepPrepared) {
        const auto found = entry->prepared.find(statement);
        if (found != entry->prepared.end()) prepared = found->second.get();
    }
    if (!prepared && entry->handle) {
        once = storage::PreparedStatement::prepare(entry->handle, statement, error);
        prepared = once.get();
        if (once && keepPrepared) entry->prepared.emplace(statement, std::move(once));
    }
    const bool ran = prepared && prepared->run(values, error);
    if (ran && newId) *newId = int(prepared->lastInsertId());
    if (!ran && !quiet) {
        qCDebug(lcStorage) << entry->connection.connectionName() << statement << "failed:" << error;
    }
    return ran;
}
