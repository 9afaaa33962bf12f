#include "library/collections/table_group.h"

#include "library/collections/table_sql.h"

namespace collections {

void BeginTransactions(Tables tables)
{
    for (SQLiteDatabase* table : tables) table->getDatabase().transaction();
}

void CommitTransactions(Tables tables)
{
    for (SQLiteDatabase* table : tables) table->getDatabase().commit();
}

void SetSynchronous(Tables tables, int mode)
{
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
