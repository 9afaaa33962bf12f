/*
 * Runs SQL through the native SQLite handles behind Qt's connection and query objects. prepare
 * compiles the text at once, and each run fetches the statement again, binds the values, steps to
 * the end and resets it for the next run. Failures come back as false or null with a text in
 * error.
 */
#include "library/storage/prepared_statement.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <sqlite3.h>

namespace storage {

sqlite3* NativeHandle(const QSqlDatabase& db)
{
    if (!db.isOpen()) return nullptr;
    const QVariant handle = db.driver()->handle();
    // The variant holds a pointer of the driver's own type; the type name is checked first because
    // the cast below would misread any other.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

std::unique_ptr<PreparedStatement> PreparedStatement::prepare(const QSqlDatabase& db, const QString& text,
                                                              QString& error)
{
    std::unique_ptr<PreparedStatement> prepared(new PreparedStatement(db, text));
    if (!prepared->statement(error)) return nullptr;
    return prepared;
}

sqlite3_stmt* PreparedStatement::statement(QString& error)
{
    // The first pass uses the statement the query already holds; if there is none, the text is
    // prepared and the second pass picks up the new handle.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QVariant handle = m_query.result()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
            if (auto* statement = *static_cast<sqlite3_stmt* const*>(handle.constData())) {
                // Refreshed on each call, since run reads its error text and lastInsertId its row
                // id from this connection.
                m_db = sqlite3_db_handle(statement);
                return statement;
            }
        }
        if (attempt == 0 && !m_query.prepare(m_text)) break;
    }
    error = m_query.lastError().text();
    if (error.trimmed().isEmpty()) error = QStringLiteral("the statement cannot be prepared");
    return nullptr;
}

// Texts and byte arrays are bound without a copy: `values` outlives the run.
int PreparedStatement::bind(sqlite3_stmt* statement, int position, const QVariant& value)
{
    if (value.isNull()) return sqlite3_bind_null(statement, position);
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, position, value.toInt());
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, position, bytes->constData(), bytes->size(), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        // SQLite wants the length in bytes: "abc" is 3 QChars, so 6.
        return sqlite3_bind_text16(statement, position, text->utf16(), int(text->size() * sizeof(QChar)),
                                   SQLITE_STATIC);
    }
    default: {
        // This text is a local that dies on return, so SQLITE_TRANSIENT makes SQLite take its own
        // copy.
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

bool PreparedStatement::run(const SqlValues& values, QString& error)
{
    sqlite3_stmt* statement = this->statement(error);
    if (!statement) return false;
    // SQLite treats an unbound placeholder as NULL, so too few values would run with NULLs instead
    // of failing.
    if (values.size() != sqlite3_bind_parameter_count(statement)) {
        error = QStringLiteral("%1 values for %2 placeholders")
                    .arg(values.size())
                    .arg(sqlite3_bind_parameter_count(statement));
        return false;
    }
    int result = SQLITE_OK;
    // Placeholders count from 1, the list from 0; the first failed bind ends the loop and skips
    // the run.
    for (int i = 0; i < values.size() && result == SQLITE_OK; ++i) result = bind(statement, i + 1, values[i]);
    if (result == SQLITE_OK) {
        // Result rows are stepped over and dropped. Reaching SQLITE_DONE counts as success even
        // when no row was changed.
        do {
            result = sqlite3_step(statement);
        } while (result == SQLITE_ROW);
    }
    const bool ran = result == SQLITE_DONE;
    // Read before the reset, as later calls on the connection can replace the message.
    if (!ran) error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(statement);
    // A reset keeps the bindings, which may point into values; clearing them leaves no pointer to
    // data the caller then frees.
    sqlite3_clear_bindings(statement);
    return ran;
}

qint64 PreparedStatement::lastInsertId() const
{
    // SQLite keeps this id per connection, so a later insert through another statement replaces
    // it; read it right after the run.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

}  // namespace storage
