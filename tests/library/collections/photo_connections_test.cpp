// Grouping writes: transactions per file on the calling thread's connections, the flushing mode
// per connection, and a worker thread's own counted connections.
#include "tests/library/collections/collections_test_support.h"

#include <gtest/gtest.h>

using namespace collectionstest;

namespace {

class PhotoConnectionsTest : public CollectionsTest {};

int Synchronous(SQLiteDatabase& table)
{
    const auto rows = Rows(table, QStringLiteral("PRAGMA synchronous"));
    return rows.isEmpty() ? -1 : rows[0][0].toInt();
}

TEST_F(PhotoConnectionsTest, WritesOfATransactionAppearToOtherThreadsAtItsEnd)
{
    QVXPhotoFiles files;
    files.endTransaction();  // none open: nothing happens
    files.beginTransaction();
    DBImageInfo r = PhotoRecord(1);
    // The record is stored through another collection object, yet it falls into the transaction
    // begun here, because both use the calling thread's connections.
    StorePhoto(r);
    // Starting at -1 makes the test fail if the thread never gets to count, since 0 is the
    // expected answer.
    int seenInside = -1;
    storagetest::RunOnThread([&] {
        files.threadOpenConnection();
        seenInside = CountRows(infos);
        files.threadCloseConnection();
    });
    files.endTransaction();
    EXPECT_EQ(seenInside, 0);
    // Photo rows and thumbnails live in separate files, so one file of each kind is checked after
    // the end.
    EXPECT_EQ(CountRows(infos), 1);
    EXPECT_EQ(CountRows(*service.getImageThumbnailLargeDB()), 1);
}

TEST_F(PhotoConnectionsTest, FlushingIsSetPerThread)
{
    QVXPhotoFiles files;
    files.synchronousOff();
    EXPECT_EQ(Synchronous(infos), 0);
    EXPECT_EQ(Synchronous(*service.getImageThumbnailMiniDB()), 0);
    int otherThread = -1;
    storagetest::RunOnThread([&] {
        files.threadOpenConnection();
        otherThread = Synchronous(infos);
        files.threadCloseConnection();
    });
    // A new connection starts at FULL, although the test's own thread has just switched its
    // connections to OFF.
    EXPECT_EQ(otherThread, 2);
    files.synchronousOn();
    EXPECT_EQ(Synchronous(infos), 2);
}

TEST_F(PhotoConnectionsTest, WorkerConnectionsNestAndCloseWithTheLastClose)
{
    QVXPhotoFiles files;
    storagetest::RunOnThread([&] {
        const quint32 self = storagetest::ThisThreadId();
        files.threadOpenConnection();
        files.threadOpenConnection();
        // Two opens and one close leave the connections in place; only the second close removes
        // them. The connections are looked up by name and thread, so those of the test's thread do
        // not count.
        files.threadCloseConnection();
        EXPECT_TRUE(storagetest::HasConnection(QStringLiteral("ImageThumbnail_Large"), self));
        files.threadCloseConnection();
        EXPECT_FALSE(storagetest::HasConnection(QStringLiteral("ImageInfo"), self));
        EXPECT_FALSE(storagetest::HasConnection(QStringLiteral("ImageThumbnail_Mini"), self));
    });
}

}  // namespace
