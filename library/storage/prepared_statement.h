// A write statement prepared once on a connection's SQLite handle and run again with new values.
// The table classes' statements go through here rather than through QSqlQuery, whose binding costs
// more than SQLite's own work on an insert; the connection itself stays a Qt one.
#pragma once

#include "library/storage/sql_value.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace storage {

// The SQLite handle of an open Qt connection; null when it has none. The Qt driver and this library
// use the one system SQLite library, so the handle is valid here.
sqlite3* NativeHandle(const QSqlDatabase& db);

class PreparedStatement {
public:
    // Null, with the reason in `error`, when the text cannot be prepared.
    static std::unique_ptr<PreparedStatement> prepare(sqlite3* db, const QString& text, QString& error);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds `values` in placeholder order, runs the statement to its end and resets it for the next
    // run. False, with the reason in `error`, when it fails.
    bool run(const SqlValues& values, QString& error);
    // The row id of the connection's latest successful insert.
    qint64 lastInsertId() const;

private:
    PreparedStatement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}
    int bind(int position, const QVariant& value);

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
};

}  // namespace storage
