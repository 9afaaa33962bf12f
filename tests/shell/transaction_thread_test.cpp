/*
 * Tests that requests queued on a TransactionThread reach a receiver on its own thread, in order,
 * and that ending the thread frees the queue. The signal is emitted off the receiver's thread, so
 * Qt posts each call, and it runs only when this thread handles events. The slot then owns the
 * request it is given.
 */
#include "shell/help/transaction_thread.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using shell::QSearchTransaction;
using shell::Transaction;
using shell::TransactionThread;

// Receives the requests on the thread that created it, as the plug-in object does.
class Receiver : public QObject {
public:
    void take(Transaction* transact)
    {
        // Frees the request on return, so only one receiver may be connected to the signal.
        std::unique_ptr<Transaction> owned(transact);
        threads << QThread::currentThread();
        texts << static_cast<QSearchTransaction*>(transact)->text();
    }
    QList<QThread*> threads;
    QStringList texts;
};

TEST(TransactionThread, HandsCopiesBackToTheReceiversThreadInOrder)
{
    Receiver receiver;
    TransactionThread thread;
    QObject::connect(&thread, &TransactionThread::doTransaction, &receiver, &Receiver::take);
    for (const char* text : {"one", "two", "three"}) thread.addTransaction(new QSearchTransaction(text));
    thread.addTransaction(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.texts.size() == 3; }, 5000));
    EXPECT_EQ(receiver.texts, (QStringList{"one", "two", "three"}));
    for (QThread* t : receiver.threads) EXPECT_EQ(t, QThread::currentThread());
}

// A request that counts how many of its kind are alive.
class CountedSearch : public QSearchTransaction {
public:
    explicit CountedSearch(int number) : QSearchTransaction(QString::number(number)) { ++alive; }
    ~CountedSearch() override { --alive; }
    // Atomic because a request made on this thread may be deleted on another.
    static inline std::atomic<int> alive{0};
};

TEST(TransactionThread, EndingFreesWhatIsStillQueuedAndWhatWasHandedOnArrivesInOrder)
{
    Receiver receiver;
    auto thread = std::make_unique<TransactionThread>();
    QObject::connect(thread.get(), &TransactionThread::doTransaction, &receiver, &Receiver::take);
    constexpr int kQueued = 100;
    for (int i = 0; i < kQueued; ++i) thread->addTransaction(new CountedSearch(i));
    thread.reset();
    // Checked before the posted calls run, so requests still on their way to the receiver must not
    // be counted ones.
    EXPECT_EQ(CountedSearch::alive, 0) << "every queued request is freed, handed on or not";

    // What was handed on before the end arrives, in order and without a gap.
    QCoreApplication::sendPostedEvents(&receiver);
    // How many were handed on depends on timing, anything from 0 to 100. If 3 arrived, they must
    // be 0, 1 and 2.
    ASSERT_LE(receiver.texts.size(), kQueued);
    for (int i = 0; i < receiver.texts.size(); ++i) EXPECT_EQ(receiver.texts[i], QString::number(i));
}

}  // namespace
