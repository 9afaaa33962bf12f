// The base of every table class of the library: one SQLite connection per thread and database file.
//
// A thread opens its connection with openConnection and closes it with closeConnection; the calls are
// counted per thread, so nested pairs work and only the last close of a thread closes its connection.
// A connection is named after the table object's connection base and the thread's id in decimal
// ("ImageInfo2468"), is shared by the tables of its file, and is used only by the thread that opened
// it. Every statement of a table class runs on the calling thread's connection, with its values
// bound in placeholder order; operations report only whether the statement ran (true) or failed
// (false), with the reason as a debug message.
#pragma once

#include "library/storage/sql_value.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

namespace storage {
class ThreadConnections;
}

class SQLiteDatabase {
public:
    SQLiteDatabase();
    virtual ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Creates the table when the file does not hold it yet; an existing table is never altered.
    virtual bool createTable() = 0;
    // The base of this table object's connection names.
    virtual QString getConnectionName() const = 0;
    // The database file's name, without folder.
    virtual QString getDatabaseName() const = 0;
    // The table's name in SQL.
    virtual QString getTableName() const = 0;
    // The folder that holds the file; empty when it cannot be resolved.
    virtual QString getDataFolder() const = 0;

    // Counts one more open for the calling thread and makes sure its connection exists and is open.
    // True when it is; false when the file cannot be opened as a database, in which case nothing
    // stays registered and the next call tries again. Table objects of one thread that have the same
    // connection name share that connection.
    virtual bool openConnection();
    // Counts one close for the calling thread; at its last close the connection is let go, and it is
    // closed and removed when no other table object of the thread uses it. A thread that ends
    // without closing has its connections closed at its end.
    virtual void closeConnection();
    // The calling thread's connection, opened again when a caller closed it; an invalid database for
    // a thread that has not opened it.
    virtual QSqlDatabase getDatabase();
    // The data folder and the file name; empty when the folder cannot be resolved.
    virtual QString getDatabasePath() const;
    virtual bool isTableCreated(const QString& tableName);

    // The table's column names in table order; empty when the table does not exist.
    QStringList getTableColumns();

protected:
    // Runs the CREATE statement unless the table exists.
    bool createTableWith(const QString& createStatement);
    // Runs the write statement `statement` with `values` bound in placeholder order. The prepared
    // statement is kept with the thread's connection and reused, so `statement` must be a fixed
    // text: texts that carry values go through executeOnce.
    bool execute(const QString& statement, const storage::SqlValues& values = {});
    bool executeOnce(const QString& statement, const storage::SqlValues& values = {});
    // As execute; on success `newId` receives the id of the inserted row, on failure it is unchanged.
    bool insert(const QString& statement, const storage::SqlValues& values, int& newId);
    // Runs each statement, ignoring failures (index statements fail once their index exists).
    void executeIgnoringResults(std::initializer_list<const char*> statements);
    // Column 0 of every row of `select` as text, sorted by character code; empty when it does not run.
    QStringList querySortedTexts(const QString& select);
    struct LaterColumn {
        const char* name;
        const char* alterStatement;  // "%1" stands for the table name
    };
    // Runs the ALTER statement of every later column that `columns` lacks, in the order given.
    void addMissingColumns(const QStringList& columns, std::initializer_list<LaterColumn> later);

private:
    QString getRealConnectionName() const;
    bool run(const QString& statement, const storage::SqlValues& values, bool keepPrepared, int* newId, bool quiet);

    std::shared_ptr<storage::ThreadConnections> m_connections;
};
