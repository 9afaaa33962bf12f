// A write statement prepared once on a connection and run again with new values.
// The table classes' statements are stepped on SQLite's own statement rather than through QSqlQuery,
// whose binding costs more than SQLite's own work on an insert. The statement itself belongs to a
// QSqlQuery, so the Qt driver finalises it whenever the connection is closed, by whomever; it is
// prepared again on its next run.
#pragma once

#include "library/storage/sql_value.h"

#include <QSqlDatabase>
#include <QSqlQuery>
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
    // Null, with the reason in `error`, when the text cannot be prepared on `db`.
    static std::unique_ptr<PreparedStatement> prepare(const QSqlDatabase& db, const QString& text, QString& error);
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds `values` in placeholder order, runs the statement to its end and resets it for the next
    // run. False, with the reason in `error`, when it fails.
    bool run(const SqlValues& values, QString& error);
    // The row id of the connection's latest successful insert.
    qint64 lastInsertId() const;

private:
    PreparedStatement(const QSqlDatabase& db, const QString& text) : m_query(db), m_text(text) {}
    // The SQLite statement, prepared again when the connection was closed since; null when that fails.
    sqlite3_stmt* statement(QString& error);
    int bind(sqlite3_stmt* statement, int position, const QVariant& value);

    QSqlQuery m_query;
    QString m_text;
    sqlite3* m_db = nullptr;
};

}  // namespace storage
