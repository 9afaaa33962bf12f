// One instance of the program per user session. The first start holds a lock file and listens on a
// local socket, both in the user's runtime folder; a later start finds the lock taken and hands its
// command text to the first over the socket.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

namespace shell {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The largest message that is accepted, in bytes of UTF-8.
    static constexpr int kMaxMessageBytes = 1 << 20;

    // The key of this program for this user and session.
    static QString DefaultKey();
    // The key of the program at `programPath` (its canonical path) for this user and session.
    static QString KeyFor(const QString& programPath);

    // Becomes the running instance for `key` unless another process already is.
    explicit SingleInstance(const QString& key = DefaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Whether another instance holds the key.
    bool isRunning() const { return m_otherIsRunning; }
    // Hands `message` to the running instance; false when it did not take it within `timeoutMs`.
    bool sendMessage(const QString& message, int timeoutMs);

signals:
    // A later start handed over its text (delivered on the thread that owns this object).
    void messageReceived(const QString& message);

private:
    void onNewConnection();

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    bool m_otherIsRunning = false;
    QLocalServer m_server;
};

}  // namespace shell
