/*
 * Applies one step to a group of tables on the calling thread. Transactions run once per distinct
 * connection, while the flushing mode and opening or closing go to each table.
 */
#include "library/collections/table_group.h"

#include "library/collections/table_sql.h"

#include <QSet>

namespace collections {

namespace {

// The calling thread's connections of the tables, each once: tables of one file share one.
QVector<QSqlDatabase> DistinctConnections(Tables tables)
{
    QVector<QSqlDatabase> connections;
    QSet<QString> seen;
    for (SQLiteDatabase* table : tables) {
        QSqlDatabase db = table->getDatabase();
        // Two tables on one connection give one entry; a second BEGIN there would fail, as SQLite
        // does not nest them.
        if (db.isValid() && !seen.contains(db.connectionName())) {
            seen.insert(db.connectionName());
            connections.append(db);
        }
    }
    return connections;
}

}  // namespace

void BeginTransactions(Tables tables)
{
    for (QSqlDatabase& db : DistinctConnections(tables)) db.transaction();
}

void CommitTransactions(Tables tables)
{
    for (QSqlDatabase& db : DistinctConnections(tables)) db.commit();
}

void SetSynchronous(Tables tables, int mode)
{
    // SQLite refuses this change inside a transaction, so it belongs before BeginTransactions.
    for (SQLiteDatabase* table : tables) Execute(*table, QStringLiteral("PRAGMA synchronous = %1").arg(mode));
}

void OpenConnections(Tables tables)
{
    for (SQLiteDatabase* table : tables) table->openConnection();
}

void CloseConnections(Tables tables)
{
    for (SQLiteDatabase* table : tables) table->closeConnection();
}

}  // namespace collections
