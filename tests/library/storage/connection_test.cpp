// Per-thread connections of a table object: counting, threads, failures and bad files.
#include "tests/library/storage/storage_test_support.h"
#include "tests/support/file_access.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace storagetest;

namespace {

const QString kBase = QStringLiteral("ImageInfo");  // the connection of "TagList"'s file

// The table object comes from the service without a connection, so the tests open and close it
// themselves and decide on which thread. The temporary home keeps their database files apart from
// the user's.
class ConnectionTest : public testsupport::TempHomeTest {
protected:
    TagListDB& tags = *getDatabaseService()->getTagListDB();

    bool insertTag(const QString& text)
    {
        // The insert gets a local string of its own, so the caller's constant text is not touched.
        QString tag = text;
        return tags.insertRecord(tag);
    }
    // A file with one tag, closed again.
    void makeTagFile(const QString& tag)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(tags.openConnection());
        ASSERT_TRUE(tags.createTable());
        ASSERT_TRUE(insertTag(tag));
        tags.closeConnection();
    }
};

// How many descriptors of this process are open on the database file or its companions.
int OpenDescriptorsOf(const QString& databasePath)
{
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // On Linux each entry here is a link to what the descriptor has open. The System filter also
    // lists entries whose target is no ordinary file.
    for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System)) {
        // Companion files have the database's path followed by a suffix, so comparing the start of
        // the path catches them too.
        if (QFile::symLinkTarget(descriptors.filePath(fd)).startsWith(databasePath)) ++count;
    }
    return count;
}

}  // namespace

TEST_F(ConnectionTest, NestedOpensAndClosesOfOneThreadPairUp)
{
    ASSERT_TRUE(tags.openConnection());
    ASSERT_TRUE(tags.openConnection());
    EXPECT_TRUE(HasConnection(kBase, ThisThreadId()));
    ASSERT_TRUE(tags.createTable());

    // The count falls from two to one, so the connection must stay open and usable.
    tags.closeConnection();
    EXPECT_TRUE(tags.getDatabase().isOpen());
    EXPECT_TRUE(insertTag("kept"));

    tags.closeConnection();
    EXPECT_FALSE(HasConnection(kBase, ThisThreadId()));
    EXPECT_FALSE(tags.getDatabase().isValid());
    EXPECT_FALSE(insertTag("lost"));
    tags.closeConnection();  // one close too many changes nothing

    // If the surplus close had pushed the count below zero, this open would only bring it back to
    // zero and the query would fail. The result also shows that the insert without a connection
    // stored nothing.
    ASSERT_TRUE(tags.openConnection());
    EXPECT_EQ(tags.queryRecord(), QStringList{"kept"});
    tags.closeConnection();
}

TEST_F(ConnectionTest, OneThreadsCloseLeavesTheOtherThreadsConnectionWorking)
{
    ASSERT_TRUE(tags.openConnection());
    ASSERT_TRUE(tags.createTable());
    // Connections are told apart by thread id, so the id is noted here for the other thread to
    // look up.
    const quint32 mainThread = ThisThreadId();
    RunOnThread([&] {
        const quint32 otherThread = ThisThreadId();
        ASSERT_TRUE(tags.openConnection());
        EXPECT_TRUE(HasConnection(kBase, otherThread));
        EXPECT_TRUE(HasConnection(kBase, mainThread));
        EXPECT_TRUE(insertTag("from the other thread"));
        // Only this thread's count may drop. The main thread's connection to the same file has to
        // outlive it, as the insert below shows.
        tags.closeConnection();
        EXPECT_FALSE(HasConnection(kBase, otherThread));
    });
    EXPECT_TRUE(HasConnection(kBase, mainThread));
    EXPECT_TRUE(insertTag("from the main thread"));
    // The tags come back in alphabetical order, not in the order of insertion.
    EXPECT_EQ(tags.queryRecord(), (QStringList{"from the main thread", "from the other thread"}));
    tags.closeConnection();
}

TEST_F(ConnectionTest, WritersOnTwoThreadsLoseNoRowWhileAThirdReads)
{
    ASSERT_TRUE(tags.openConnection());
    // The table is made before the writers start, so neither of them has to create it.
    ASSERT_TRUE(tags.createTable());
    constexpr int kPerWriter = 100;
    std::atomic<int> failures{0};
    std::atomic<int> writersDone{0};
    auto writer = [&](const QString& prefix) {
        // Failures are counted rather than asserted: an ASSERT would leave the writer before it
        // reports itself done, and the reading loop below would never end.
        if (!tags.openConnection()) ++failures;
        for (int i = 0; i < kPerWriter; ++i) {
            if (!insertTag(prefix + QString::number(i))) ++failures;
        }
        tags.closeConnection();
        ++writersDone;
    };
    std::thread first(writer, QStringLiteral("a")), second(writer, QStringLiteral("b"));
    // The reader sees the rows grow and never loses one it has seen.
    int shrank = 0;
    int seen = 0;
    while (writersDone < 2) {
        const int rows = int(tags.queryRecord().size());
        // Adds one whenever a count is below the highest seen so far: after 5 and 9 rows, a result
        // of 8 counts once and the mark stays at 9. A query that failed and came back empty would
        // be caught the same way.
        shrank += rows < seen;
        seen = std::max(seen, rows);
    }
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(shrank, 0);
    // The prefixes keep the tags distinct, a0 to a99 and b0 to b99, so all 200 must be there.
    EXPECT_EQ(tags.queryRecord().size(), 2 * kPerWriter);
    tags.closeConnection();
}

TEST_F(ConnectionTest, AThreadThatHasNotOpenedGetsOnlyFailures)
{
    makeTagFile("there");
    // The main thread holds a working connection throughout, so the failures below come from the
    // other thread having none of its own, not from a missing file or table.
    ASSERT_TRUE(tags.openConnection());
    RunOnThread([&] {
        EXPECT_FALSE(tags.getDatabase().isValid());
        EXPECT_FALSE(insertTag("never"));
        EXPECT_FALSE(tags.isTableCreated(kBase));
        EXPECT_TRUE(tags.getTableColumns().isEmpty());
        EXPECT_TRUE(tags.queryRecord().isEmpty());
        // A close without an open must not take the main thread's reference; the query after the
        // thread shows that it did not.
        tags.closeConnection();
    });
    EXPECT_EQ(tags.queryRecord(), QStringList{"there"});
    tags.closeConnection();
}

TEST_F(ConnectionTest, AFailedOpenLeavesNothingBehindAndIsTriedAgain)
{
    const QString path = tags.getDatabasePath();
    ASSERT_TRUE(QDir().mkpath(path));  // a folder stands where the file belongs
    DebugMessages debug;
    EXPECT_FALSE(tags.openConnection());
    EXPECT_FALSE(HasConnection(kBase, ThisThreadId()));
    EXPECT_FALSE(tags.openConnection());
    EXPECT_FALSE(tags.createTable());
    EXPECT_TRUE(debug.anyContains(path));

    // Only an empty folder can be removed this way, so this also shows that the failed opens put
    // nothing inside it.
    ASSERT_TRUE(QDir().rmdir(path));
    EXPECT_TRUE(tags.openConnection());
    EXPECT_TRUE(tags.createTable());
    // Every open counts, failed or not, so each Initialize pairs with its UnInitialize.
    tags.closeConnection();
    tags.closeConnection();
    // Two failed opens and one good one make a count of three. Two closes leave one, so the
    // connection is still there until the third.
    EXPECT_TRUE(HasConnection(kBase, ThisThreadId()));
    tags.closeConnection();
    EXPECT_FALSE(HasConnection(kBase, ThisThreadId()));
}

TEST_F(ConnectionTest, AThreadThatEndsWithoutClosingHasItsConnectionsClosed)
{
    quint32 endedThread = 0;
    RunOnThread([&] {
        // Kept outside the thread, because the connection is looked up after the thread has ended.
        endedThread = ThisThreadId();
        ASSERT_TRUE(tags.openConnection());
        // The second open leaves the count at two, so the end of the thread must close the
        // connection whatever the count is.
        ASSERT_TRUE(tags.openConnection());
        ASSERT_TRUE(tags.createTable());
        EXPECT_TRUE(insertTag("written before the end"));
    });  // ends without closing
    EXPECT_FALSE(HasConnection(kBase, endedThread));
    // A missing connection name does not prove that the file was closed, so the process's open
    // descriptors are checked as well.
    EXPECT_EQ(OpenDescriptorsOf(tags.getDatabasePath()), 0);

    ASSERT_TRUE(tags.openConnection());
    EXPECT_EQ(tags.queryRecord(), QStringList{"written before the end"});
    tags.closeConnection();
    EXPECT_FALSE(HasConnection(kBase, ThisThreadId()));
}

TEST_F(ConnectionTest, AConnectionClosedByItsCallerIsReopenedAndNotLeaked)
{
    ASSERT_TRUE(tags.openConnection());
    ASSERT_TRUE(tags.createTable());
    for (int cycle = 0; cycle < 5; ++cycle) {
        ASSERT_TRUE(insertTag(QStringLiteral("cycle %1").arg(cycle)));
        // This closes the database handle directly and bypasses the count. The next insert, or the
        // query after the last cycle, has to open it again.
        tags.getDatabase().close();
    }
    EXPECT_EQ(tags.queryRecord().size(), 5);
    // One close is enough for the one counted open, however often the handle was reopened. A
    // handle left over from any cycle would still show among the descriptors.
    tags.closeConnection();
    EXPECT_EQ(OpenDescriptorsOf(tags.getDatabasePath()), 0);
}

TEST_F(ConnectionTest, TableObjectsOfOneThreadShareTheirConnection)
{
    makeTagFile("first");
    auto insertInto = [](TagListDB& table, const char* text) {
        QString tag = QString::fromLatin1(text);
        return table.insertRecord(tag);
    };
    ASSERT_TRUE(tags.openConnection());
    {
        TagListDB second;
        EXPECT_TRUE(second.openConnection());
        EXPECT_TRUE(insertInto(second, "through the second"));
        // The second object closes its own open only; the insert through the first object must
        // still work.
        second.closeConnection();
    }
    EXPECT_TRUE(insertTag("after the second closed"));
    {
        // The inserts that follow show that destroying an object without a close leaves the
        // thread's connection usable for the others.
        TagListDB dropped;  // destroyed while its connection is open
        EXPECT_TRUE(dropped.openConnection());
    }
    TagListDB later;
    EXPECT_TRUE(later.openConnection());
    EXPECT_TRUE(insertInto(later, "through a later one"));
    later.closeConnection();
    EXPECT_EQ(tags.queryRecord(), (QStringList{"after the second closed", "first", "through a later one",
                                               "through the second"}));
    tags.closeConnection();
}

TEST_F(ConnectionTest, ACorruptFileGivesFalseAndADebugMessage)
{
    makeTagFile("before");
    const QString path = tags.getDatabasePath();
    QByteArray damaged = testsupport::ReadFile(path);
    // The second case keeps the first 4096 bytes and overwrites the rest, so there must be a rest.
    ASSERT_GT(damaged.size(), 4096);
    // The first case fails at the very start of the file. The second keeps a valid start, so the
    // damage is met only when later pages are read.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"no database at all", QByteArray(8192, 'x')},
        {"pages after the first overwritten", damaged.left(4096) + QByteArray(damaged.size() - 4096, '\xff')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        // Collected anew for each case, so a message from the first cannot satisfy the check in
        // the second.
        DebugMessages debug;
        // The result is not checked, since SQLite may open a file before it reads its contents.
        // What counts is that the insert and the query fail, and the close below is due either
        // way.
        tags.openConnection();
        EXPECT_FALSE(insertTag("after"));
        EXPECT_TRUE(tags.queryRecord().isEmpty());
        EXPECT_FALSE(debug.all().isEmpty());
        tags.closeConnection();
    }
}

TEST_F(ConnectionTest, AReadOnlyFileIsReadButRefusesWritesWithADebugMessage)
{
    makeTagFile("kept");
    const QString path = tags.getDatabasePath();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    DebugMessages debug;
    RunOnThread([&] {
        // Permission bits do not hold back a privileged process such as root, so the override must
        // be dropped before the file is opened.
        ASSERT_TRUE(testsupport::DropFileAccessOverride());
        tags.openConnection();
        EXPECT_FALSE(insertTag("refused"));
        EXPECT_EQ(tags.queryRecord(), QStringList{"kept"});
        tags.closeConnection();
    });
    // The message arose on the other thread, so the collector has to cover more than the thread
    // that created it.
    EXPECT_TRUE(debug.anyContains(QStringLiteral("readonly")));
}
