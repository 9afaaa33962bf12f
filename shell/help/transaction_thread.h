// A small worker that takes help requests from a queue and hands each back, as a signal, to the thread
// that owns the receiver (the GUI thread, where the search itself runs).
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <memory>

namespace shell {

// A request; `apply` makes the request that is handed on from the one that was queued.
class Transaction {
public:
    virtual ~Transaction() = default;
    virtual Transaction* apply(Transaction* transact) = 0;
};

// A help search for one text.
class QSearchTransaction : public Transaction {
public:
    explicit QSearchTransaction(QString text) : m_text(std::move(text)) {}
    Transaction* apply(Transaction* transact) override;
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

class TransactionThread : public QThread {
    Q_OBJECT
public:
    // Starts the worker at once, with the creator's priority.
    TransactionThread();
    // Drops what is still queued, ends the worker and waits for it.
    ~TransactionThread() override;

    // Takes ownership; a null request is ignored.
    void addTransaction(Transaction* transact);

signals:
    // The receiver owns the request.
    void doTransaction(shell::Transaction* transact);

protected:
    void run() override;

private:
    std::deque<std::unique_ptr<Transaction>> m_queue;
    bool m_ending = false;
    QWaitCondition m_wake;
    QMutex m_mutex;
};

}  // namespace shell

Q_DECLARE_METATYPE(shell::Transaction*)
