// Shared helpers of the storage tests: a fresh home with the service's sides opened for the test,
// rows read back by column position, work on another thread, and the layer's debug messages.
#pragma once

#include "library/storage/database_service.h"
#include "tests/support/temp_home.h"

#include <QMutex>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <string>
#include <vector>

namespace storagetest {

// Opens one side of the service for the calling thread for as long as it lives.
class OpenSide {
public:
    explicit OpenSide(bool photo) { getDatabaseService()->Initialize(photo); }
    ~OpenSide() { getDatabaseService()->UnInitialize(); }
    OpenSide(const OpenSide&) = delete;
    OpenSide& operator=(const OpenSide&) = delete;
};

// A fresh home with both sides of the service opened on the test's thread.
class StorageTest : public testsupport::TempHomeTest {
protected:
    DatabaseService& service = *getDatabaseService();
    OpenSide photo{true};
    OpenSide video{false};
};

// Every row of `select` on the calling thread's connection of `table`, values by column position.
QVector<QVariantList> Rows(SQLiteDatabase& table, const QString& select);
// The same through a connection of the test's own to the table's file, opened for this read and
// closed after it: what the file holds for any other reader (a restarted program).
QVector<QVariantList> RowsOfFile(SQLiteDatabase& table, const QString& select);
// Runs a statement of the test's own (setting up or spoiling a table) on that connection.
bool Exec(SQLiteDatabase& table, const QString& statement);

// The type and value of a stored column, bytes in hex, "NULL" for NULL: for comparing rows.
std::string Describe(const QVariant& value);
std::vector<std::string> DescribeAll(const QVariantList& values);
std::vector<std::vector<std::string>> DescribeRows(const QVector<QVariantList>& rows);

// Runs `work` on a new thread and waits for it to end.
void RunOnThread(const std::function<void()>& work);

// Whether the connection "<base><thread id>" is registered with Qt.
bool HasConnection(const QString& base, quint32 threadId);
quint32 ThisThreadId();

// Collects the storage layer's debug messages while it lives.
class DebugMessages {
public:
    DebugMessages();
    ~DebugMessages();
    QStringList all() const;
    // Those at warning level or above.
    QStringList warnings() const;
    bool anyContains(const QString& text) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    mutable QMutex m_mutex;
    QStringList m_messages;
    QStringList m_warnings;
    QtMessageHandler m_previous;
};

}  // namespace storagetest
