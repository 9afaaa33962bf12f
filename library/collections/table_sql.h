// The collections' own statements, run on the calling thread's connection of a table object.
// Statement texts name their table as "%1"; numbers go into the text, texts and times are bound.
#pragma once

#include "library/storage/sql_value.h"
#include "library/storage/sqlite_database.h"

#include <QSqlQuery>
#include <QString>

namespace collections {

// `statement` with "%1" replaced by the table's name; later placeholders are left for QString::arg.
QString OnTable(SQLiteDatabase& table, const char* statement);

// Runs the select `statement` with `values` bound in order and returns the forward-only query, on
// its first row's doorstep. A statement that does not run gives a query without rows and a debug
// message.
QSqlQuery Select(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values = {});
// Runs a statement that writes; whether it ran.
bool Execute(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values = {});
// Runs a statement that writes; the number of rows it changed, -1 when it did not run.
int ExecuteCounting(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values = {});
// Whether the select gives at least one row.
bool HasRow(SQLiteDatabase& table, const QString& statement, const storage::SqlValues& values = {});
// The id of the row that the latest insert on the calling thread's connection of `table` added.
int LastInsertId(SQLiteDatabase& table);

// Runs `write` inside a savepoint of the calling thread's connection of `table` (and so of every
// table of its file): kept when `write` returns true, undone otherwise. A savepoint nests in a
// caller's transaction and stands alone outside one. Whether it was kept.
template <class Write>
bool AllOrNothing(SQLiteDatabase& table, Write&& write)
{
    if (!Execute(table, QStringLiteral("SAVEPOINT collection_write"))) return false;
    const bool written = write();
    if (!written) Execute(table, QStringLiteral("ROLLBACK TO collection_write"));
    return Execute(table, QStringLiteral("RELEASE collection_write")) && written;
}

}  // namespace collections
