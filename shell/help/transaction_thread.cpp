/*
 * Passes requests through a worker thread: addTransaction queues them, and run applies them in
 * order and emits each result. The mutex guards both the queue and m_ending.
 */
#include "shell/help/transaction_thread.h"

#include <QMutexLocker>

namespace shell {

Transaction* QSearchTransaction::apply(Transaction* transact)
{
    const auto* search = dynamic_cast<QSearchTransaction*>(transact);
    return new QSearchTransaction(search ? search->text() : QString());
}

TransactionThread::TransactionThread()
{
    // A queued connection can carry the pointer to another thread only if its type is registered.
    qRegisterMetaType<Transaction*>();
    start(QThread::InheritPriority);
}

TransactionThread::~TransactionThread()
{
    {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();
        m_ending = true;
        m_wake.wakeOne();
    }
    wait();
}

void TransactionThread::addTransaction(Transaction* transact)
{
    if (!transact) return;
    QMutexLocker lock(&m_mutex);
    m_queue.emplace_back(transact);
    m_wake.wakeOne();
}

void TransactionThread::run()
{
    for (;;) {
        std::unique_ptr<Transaction> next;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.empty() && !m_ending) m_wake.wait(&m_mutex);
            if (m_ending) return;
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // The lock is already released, so apply does not block addTransaction. `next` is deleted
        // after the emit, so apply must return a separate object.
        emit doTransaction(next->apply(next.get()));
    }
}

}  // namespace shell
