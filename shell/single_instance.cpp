/*
 * Elects one process as the running instance and carries a text to it from later starts. The
 * constructor settles the role once: the process that gets the lock clears the old socket path and
 * listens, while any other only records why it failed. sendMessage() then writes a length and the
 * text and blocks for a one-byte answer. On the listening side each connection gets a
 * MessageReader, which gathers bytes until the frame is complete, answers, and passes the text on
 * to messageReceived. Receiving is driven by socket signals, so the listening process needs a
 * running event loop.
 */
#include "shell/single_instance.h"

#include "shell/log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <functional>

#include <unistd.h>

namespace shell {
namespace {

constexpr int kLengthBytes = 4;
constexpr char kTaken = 1;

// The prefix is big-endian and counts UTF-8 bytes, not characters: "é" becomes 00 00 00 02
// followed by two bytes.
QByteArray Frame(const QString& message)
{
    const QByteArray text = message.toUtf8();
    QByteArray frame(kLengthBytes, '\0');
    qToBigEndian<quint32>(quint32(text.size()), frame.data());
    return frame + text;
}

// Stops at zero because Qt's wait functions take a negative timeout as "wait without limit": 1000
// ms allowed and 1200 elapsed gives 0, not -200.
int RemainingMs(const QElapsedTimer& clock, int timeoutMs)
{
    return std::max(0, timeoutMs - int(clock.elapsed()));
}

// Reads one framed message from a connection as its bytes arrive, then answers and hands it on.
class MessageReader : public QObject {
public:
    MessageReader(QLocalSocket* socket, std::function<void(const QString&)> deliver)
        : QObject(socket), m_socket(socket), m_deliver(std::move(deliver))
    {
        connect(socket, &QLocalSocket::readyRead, this, &MessageReader::read);
        // The socket owns this reader, so both go together. deleteLater matters because the
        // disconnect can be signalled while read() is still running.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void read()
    {
        m_buffer += m_socket->readAll();
        if (m_buffer.size() < kLengthBytes) return;
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // Compared as unsigned before any cast, so a length of 0xFFFFFFFF cannot turn into -1 in
        // the int arithmetic below. After the abort the sender gets no answer and sendMessage()
        // returns false.
        if (length > quint32(SingleInstance::kMaxMessageBytes)) {
            qCWarning(lcShell) << "single instance: refused a message of" << length << "bytes";
            m_socket->abort();
            return;
        }
        if (m_buffer.size() < kLengthBytes + int(length)) return;
        const QString message = QString::fromUtf8(m_buffer.mid(kLengthBytes, int(length)));
        // The answer goes out before delivery, so the time the receiver spends on the message does
        // not use up the sender's timeout.
        m_socket->write(&kTaken, 1);
        m_socket->flush();
        m_socket->disconnectFromServer();
        // The buffer is not cleared, so further bytes would otherwise deliver the same message
        // again.
        disconnect(m_socket, &QLocalSocket::readyRead, this, &MessageReader::read);
        m_deliver(message);
    }

    QLocalSocket* m_socket;
    std::function<void(const QString&)> m_deliver;
    QByteArray m_buffer;
};

}  // namespace

QString SingleInstance::DefaultKey()
{
    return KeyFor(QCoreApplication::applicationFilePath());
}

QString SingleInstance::KeyFor(const QString& programPath)
{
    // The session is the session bus, where the plug-in class is offered: a program that the bus starts
    // has no login-session variables, but it has the bus address (without the bus's ",guid=" part).
    const QByteArray busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS").split(',').first();
    // A change in path, user or bus address gives another key, and so another lock and socket. An
    // address "unix:path=/run/user/1000/bus,guid=ab" counts only up to the comma.
    const QByteArray identity = programPath.toUtf8() + '\n' +
                                QByteArray::number(::getuid()) + '\n' + busAddress;
    return QStringLiteral("qzcamera-") +
           QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    m_socketPath = folder.filePath(key + QStringLiteral(".socket"));
    m_lock = std::make_unique<QLockFile>(folder.filePath(key + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
    if (!m_lock->tryLock(0)) {
        // Only a lock held by someone else counts as a running instance. With another error, such
        // as a folder that cannot be written, isRunning() stays false although this process does
        // not listen.
        m_otherIsRunning = m_lock->error() == QLockFile::LockFailedError;
        if (!m_otherIsRunning) qCWarning(lcShell) << "single instance: cannot use" << folder.path();
        return;
    }
    // A crashed process can leave its socket file behind, which would make listen() fail. Only the
    // lock holder gets here, so a live instance keeps its socket.
    QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server.listen(m_socketPath))
        qCWarning(lcShell) << "single instance: cannot listen on" << m_socketPath << m_server.errorString();
}

SingleInstance::~SingleInstance()
{
    // The lock is released later, with the members, so a successor cannot take the key while this
    // server still listens.
    m_server.close();
}

bool SingleInstance::sendMessage(const QString& message, int timeoutMs)
{
    // One clock covers connecting, writing and the answer: if connecting takes 300 of 1000 ms, 700
    // remain for the rest.
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    // The running instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(RemainingMs(clock, timeoutMs))) break;
        if (RemainingMs(clock, timeoutMs) == 0) return false;
        QThread::msleep(20);
    }
    socket.write(Frame(message));
    if (!socket.waitForBytesWritten(RemainingMs(clock, timeoutMs))) return false;
    char answer = 0;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(RemainingMs(clock, timeoutMs))) return false;
    }
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}

void SingleInstance::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server.nextPendingConnection())
        new MessageReader(socket, [this](const QString& message) { emit messageReceived(message); });
}

}  // namespace shell
