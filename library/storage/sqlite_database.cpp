/*
 * Gives the table classes their shared way to reach SQLite. Reads go through ForEachRow as a
 * QSqlQuery on the connection that getDatabase returns; writes pass through the private run into
 * ThreadConnections, which finds the calling thread's connection and any kept prepared statement.
 * A thread therefore has to call openConnection before either path works. Failures end as a false
 * result or an empty list, with the reason sent to the debug log unless the caller asked for
 * quiet.
 */
#include "library/storage/sqlite_database.h"

#include "library/storage/storage_log.h"
#include "library/storage/thread_connections.h"
#include "library/storage/thread_identity.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace {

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

// Must be owned by a shared_ptr: ThreadConnections::open calls shared_from_this to register itself
// for clean-up at thread end.
SQLiteDatabase::SQLiteDatabase() : m_connections(std::make_shared<storage::ThreadConnections>()) {}

// The connections are let go; a connection still used by another table object of its thread stays.
SQLiteDatabase::~SQLiteDatabase() = default;

QString SQLiteDatabase::getRealConnectionName() const
{
    return getConnectionName() + QString::number(storage::CurrentThread().id);
}

bool SQLiteDatabase::openConnection()
{
    const QString name = getRealConnectionName();
    QString error;
    if (m_connections->open(name, getDatabasePath(), error)) return true;
    qCDebug(lcStorage) << "cannot open" << name << getDatabasePath() << ":" << error;
    return false;
}

void SQLiteDatabase::closeConnection()
{
    m_connections->close();
}

QSqlDatabase SQLiteDatabase::getDatabase()
{
    return m_connections->database();
}

QString SQLiteDatabase::getDatabasePath() const
{
    const QString folder = getDataFolder();
    // Without this check an unresolved folder would give a path in the file system root, such as
    // "/ImageInfo.db".
    if (folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + getDatabaseName();
}

bool SQLiteDatabase::isTableCreated(const QString& tableName)
{
    // Stays 0 when the query cannot run, so a failed read gives the same answer as a missing
    // table.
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
    // Not kept prepared, and quiet, so an expected failure neither stops the later statements nor
    // reaches the log.
    for (const char* statement : statements) run(QString::fromLatin1(statement), {}, false, nullptr, true);
}

QStringList SQLiteDatabase::querySortedTexts(const QString& select)
{
    QStringList texts;
    ForEachRow(getDatabase(), select, {}, [&](const QSqlQuery& row) { texts.append(row.value(0).toString()); });
    // QString's < compares UTF-16 code units without regard to locale, so "Zoo" (Z is 90) comes
    // before "apple" (a is 97). Duplicates stay.
    std::sort(texts.begin(), texts.end());
    return texts;
}

void SQLiteDatabase::addMissingColumns(const QStringList& columns, std::initializer_list<LaterColumn> later)
{
    for (const LaterColumn& column : later) {
        // `columns` is the caller's snapshot and is not refreshed here; a failed ALTER is logged
        // and the loop goes on to the next column.
        if (!columns.contains(QLatin1String(column.name))) {
            executeOnce(QString::fromLatin1(column.alterStatement).arg(getTableName()));
        }
    }
}

bool SQLiteDatabase::run(const QString& statement, const storage::SqlValues& values, bool keepPrepared, int* newId,
                         bool quiet)
{
    QString error;
    qint64 id = 0;
    const bool ran = m_connections->run(statement, values, keepPrepared, newId ? &id : nullptr, error);
    if (ran && newId) *newId = int(id);
    if (!ran && !quiet) qCDebug(lcStorage) << getRealConnectionName() << statement << "failed:" << error;
    return ran;
}
