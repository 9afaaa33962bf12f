#include "library/collections/table_sql.h"

#include "library/collections/collections_log.h"

#include <QSqlError>

namespace collections {

namespace {

// Runs `statement` on the calling thread's connection of `table` into `query`; false, with a debug
// message, when the thread has no connection or the statement fails. (A query made on an invalid
// database would run on Qt's default connection, so none is made then.)
bool Run(SQLiteDatabase& table, QSqlQuery& query, const QString& statement, const storage::SqlValues& values)
{
    const QSqlDatabase db = table.getDatabase();
    if (!db.isValid()) {
        qCDebug(lcCollections) << "no connection on this thread for" << statement;
        return false;
    }
    query = QSqlQuery(db);
    query.setForwardOnly(true);
    bool ran = query.prepare(statement);
    if (ran) {
        for (const QVariant& value : values) query.addBindValue(value);
        ran = query.exec();
    }
    if (!ran) qCDebug(lcCollections) << db.connectionName() << statement << "failed:" << query.lastError().text();
    return ran;
}

}  // namespace

QString OnTable(SQLiteDatabase& table, const char* statement)
{
    return QString::fromLatin1(statement).arg(table.getTableName());
}

QSqlQuery Select(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values)
{
    QSqlQuery query;
    Run(table, query, statement, values);
    return query;
}

bool Execute(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values)
{
    QSqlQuery query;
    return Run(table, query, statement, values);
}

int ExecuteCounting(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values)
{
    QSqlQuery query;
    return Run(table, query, statement, values) ? query.numRowsAffected() : -1;
}

bool HasRow(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values)
{
    return Select(table, statement, values).next();
}

int LastInsertId(SQLiteDatabase& table)
{
    QSqlQuery query = Select(table, QStringLiteral("select last_insert_rowid()"));
    return query.next() ? query.value(0).toInt() : 0;
}

}  // namespace collections
