#include "library/storage/prepared_statement.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace storage {

sqlite3* NativeHandle(const QSqlDatabase& db)
{
    if (!db.isOpen()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

std::unique_ptr<PreparedStatement> PreparedStatement::prepare(sqlite3* db, const QString& text, QString& error)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare16_v2(db, text.utf16(), int(text.size() * sizeof(QChar)), &statement, nullptr) != SQLITE_OK ||
        !statement) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::unique_ptr<PreparedStatement>(new PreparedStatement(db, statement));
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_statement);
}

// Texts and byte arrays are bound without a copy: `values` outlives the run.
int PreparedStatement::bind(int position, const QVariant& value)
{
    if (value.isNull()) return sqlite3_bind_null(m_statement, position);
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(m_statement, position, value.toInt());
    case QMetaType::LongLong:
        return sqlite3_bind_int64(m_statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(m_statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(m_statement, position, bytes->constData(), bytes->size(), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        return sqlite3_bind_text16(m_statement, position, text->utf16(), int(text->size() * sizeof(QChar)),
                                   SQLITE_STATIC);
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(m_statement, position, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

bool PreparedStatement::run(const SqlValues& values, QString& error)
{
    if (values.size() != sqlite3_bind_parameter_count(m_statement)) {
        error = QStringLiteral("%1 values for %2 placeholders")
                    .arg(values.size())
                    .arg(sqlite3_bind_parameter_count(m_statement));
        return false;
    }
    int result = SQLITE_OK;
    for (int i = 0; i < values.size() && result == SQLITE_OK; ++i) result = bind(i + 1, values[i]);
    if (result == SQLITE_OK) {
        do {
            result = sqlite3_step(m_statement);
        } while (result == SQLITE_ROW);
    }
    const bool ran = result == SQLITE_DONE;
    if (!ran) error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return ran;
}

qint64 PreparedStatement::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

}  // namespace storage
