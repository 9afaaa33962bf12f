/*
 * Tests that the first SingleInstance made for a key owns it and receives the texts of later ones.
 * Both sides live in one process, so the order of construction decides their roles. The first can
 * take a message only while this thread's event loop runs, so sends that should succeed block on a
 * worker thread instead.
 */
#include "shell/single_instance.h"

#include "tests/support/temp_home.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <future>

namespace {

using shell::SingleInstance;

class SingleInstanceTest : public testsupport::TempHomeTest {
protected:
    QString key = QStringLiteral("qzcamera-test");

    // Sends from a worker thread, so that this thread's event loop can take the message.
    bool sendFromWorker(SingleInstance& second, const QString& message, QSignalSpy& received)
    {
        std::future<bool> sent = std::async(std::launch::async, [&] { return second.sendMessage(message, 5000); });
        received.wait(5000);
        // Waiting for the result here also keeps the objects that the lambda captured by reference
        // alive until the worker is done.
        return sent.get();
    }
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsTextToTheFirst)
{
    SingleInstance first(key);
    EXPECT_FALSE(first.isRunning());
    SingleInstance second(key);
    ASSERT_TRUE(second.isRunning());

    QSignalSpy received(&first, &SingleInstance::messageReceived);
    for (const QString& text : {QStringLiteral("/CaptureVideo|word"), QString(), QStringLiteral("ünï|código")}) {
        // Without this the count would add up over the texts. The empty text must arrive as a
        // message too.
        received.clear();
        ASSERT_TRUE(sendFromWorker(second, text, received)) << text.toStdString();
        ASSERT_EQ(received.count(), 1);
        EXPECT_EQ(received.first().first().toString(), text);
    }
}

TEST_F(SingleInstanceTest, TheKeyIsFreeAgainWhenTheFirstEnds)
{
    auto first = std::make_unique<SingleInstance>(key);
    first.reset();
    SingleInstance next(key);
    EXPECT_FALSE(next.isRunning());
}

TEST_F(SingleInstanceTest, ALockLeftByADeadProcessIsTakenOver)
{
    const QString lockPath = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/" + key + ".lock";
    // The lines are a process number, a program name and a host name. The number lies above the
    // highest that Linux gives out (4194304), so no live process can match it, and the host is
    // this one.
    ASSERT_TRUE(testsupport::WriteFile(lockPath, "999999999\nQZCamera\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
    SingleInstance first(key);
    EXPECT_FALSE(first.isRunning());
}

TEST_F(SingleInstanceTest, AnInstanceThatDoesNotAnswerLetsTheSenderGiveUp)
{
    SingleInstance first(key);
    SingleInstance second(key);
    // This thread never returns to its event loop, so the first instance cannot answer.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(second.sendMessage("lost", 300));
    // Ten times the timeout leaves room for a slow machine.
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(SingleInstanceTest, AnOversizedMessageIsRefused)
{
    SingleInstance first(key);
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    std::future<bool> sent = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/" + key +
                               ".socket");
        if (!socket.waitForConnected(2000)) return false;
        QByteArray header(4, '\0');
        // Announces one byte more than the limit but sends only 1000, so the refusal has to come
        // from the length alone.
        qToBigEndian<quint32>(SingleInstance::kMaxMessageBytes + 1, header.data());
        socket.write(header + QByteArray(1000, 'x'));
        socket.waitForBytesWritten(2000);
        // The instance drops the connection instead of waiting for the rest.
        return socket.waitForDisconnected(3000) || socket.state() == QLocalSocket::UnconnectedState;
    });
    // Blocking in get() would stop the event loop that the instance needs to read the header and
    // drop the connection.
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(received.count(), 0);
}

}  // namespace
