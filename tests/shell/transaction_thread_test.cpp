#include "shell/help/transaction_thread.h"

#include <QTest>

#include <gtest/gtest.h>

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

TEST(TransactionThread, EndingDropsWhatIsStillQueued)
{
    auto thread = std::make_unique<TransactionThread>();
    for (int i = 0; i < 100; ++i) thread->addTransaction(new QSearchTransaction(QString::number(i)));
    thread.reset();  // must return, and free every queued request (checked by the sanitizer build)
    SUCCEED();
}

}  // namespace
