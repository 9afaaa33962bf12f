/*
 * Reads and spoils the tables under test with raw SQL, and turns stored values into strings that
 * tests can compare and print. Rows and RowsOfFile share RowsOf: the first uses the table's
 * connection for the calling thread, the second a separate read-only one on the same file.
 * DebugMessages replaces the process-wide Qt message handler, whose static function reaches its
 * object through the file-local pointer `current`, so instances must not overlap.
 */
#include "tests/library/storage/storage_test_support.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <thread>
#include <unistd.h>

namespace storagetest {

namespace {

// An invalid connection and a failing statement both give an empty list, the same result as a
// select without matches.
QVector<QVariantList> RowsOf(const QSqlDatabase& db, const QString& select)
{
    QVector<QVariantList> rows;
    if (!db.isValid()) return rows;
    QSqlQuery query(db);
    if (!query.exec(select)) return rows;
    while (query.next()) {
        QVariantList row;
        for (int column = 0; column < query.record().count(); ++column) row.append(query.value(column));
        rows.append(row);
    }
    return rows;
}

}  // namespace

QVector<QVariantList> Rows(SQLiteDatabase& table, const QString& select)
{
    return RowsOf(table.getDatabase(), select);
}

QVector<QVariantList> RowsOfFile(SQLiteDatabase& table, const QString& select)
{
    const QString name = QStringLiteral("fresh reader");
    QVector<QVariantList> rows;
    {
        // The handle lives in an inner block because removeDatabase must run only after the last
        // QSqlDatabase for that name is gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(table.getDatabasePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) rows = RowsOf(db, select);
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

bool Exec(SQLiteDatabase& table, const QString& statement)
{
    QSqlDatabase db = table.getDatabase();
    return db.isValid() && QSqlQuery(db).exec(statement);
}

std::string Describe(const QVariant& value)
{
    // Nulls are caught before the type name is added, so a null of one type compares equal to a
    // null of another.
    if (value.isNull()) return "NULL";
    const QString shown = value.userType() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                    : value.toString();
    return std::string(value.typeName()) + ": " + shown.toStdString();
}

std::vector<std::string> DescribeAll(const QVariantList& values)
{
    std::vector<std::string> described;
    for (const QVariant& value : values) described.push_back(Describe(value));
    return described;
}

std::vector<std::vector<std::string>> DescribeRows(const QVector<QVariantList>& rows)
{
    std::vector<std::vector<std::string>> described;
    for (const QVariantList& row : rows) described.push_back(DescribeAll(row));
    return described;
}

void RunOnThread(const std::function<void()>& work)
{
    std::thread thread(work);
    thread.join();
}

bool HasConnection(const QString& base, quint32 threadId)
{
    return QSqlDatabase::contains(base + QString::number(threadId));
}

quint32 ThisThreadId()
{
    return static_cast<quint32>(gettid());
}

namespace {
DebugMessages* current = nullptr;
}

DebugMessages::DebugMessages()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qz.albumory.debug=true"));
    // Set before the handler is installed, and cleared only after the earlier one is back, so the
    // handler has its object throughout.
    current = this;
    m_previous = qInstallMessageHandler(&DebugMessages::handle);
}

DebugMessages::~DebugMessages()
{
    qInstallMessageHandler(m_previous);
    current = nullptr;
    QLoggingCategory::setFilterRules(QString());
}

void DebugMessages::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Messages of other categories are dropped here, not passed on to the previous handler.
    if (!current || qstrcmp(context.category, "qz.albumory") != 0) return;
    QMutexLocker lock(&current->m_mutex);
    current->m_messages.append(message);
    if (type == QtWarningMsg || type == QtCriticalMsg) current->m_warnings.append(message);
}

QStringList DebugMessages::warnings() const
{
    QMutexLocker lock(&m_mutex);
    return m_warnings;
}

QStringList DebugMessages::all() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

bool DebugMessages::anyContains(const QString& text) const
{
    // Searches a copy taken under the lock, so the lock is not held meanwhile.
    const QStringList messages = all();
    return std::any_of(messages.begin(), messages.end(), [&](const QString& m) { return m.contains(text); });
}

}  // namespace storagetest
