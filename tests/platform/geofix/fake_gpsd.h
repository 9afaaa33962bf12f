// A gpsd stand-in on 127.0.0.1 for one client: it greets, waits for the client's watch request and
// then sends the report lines it was given, speaking gpsd's JSON protocol.
#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// The constructor opens the port and starts a thread that serves one connection; the destructor
// ends both. A test that needs another connection creates another object.
class FakeGpsd {
public:
    explicit FakeGpsd(QList<QByteArray> reports)
        : m_reports(std::move(reports))
    {
        // Port 0 in the zeroed address lets the system choose a free port, and getsockname reads
        // back which one. If a step fails, port() stays 0. Listening begins before the thread
        // starts, so a client can connect as soon as the constructor returns.
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeGpsd()
    {
        // The flag comes before the join, since the thread's waits end only on it. The listener is
        // closed after the join because the thread still uses it.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    // A port on which nothing listens.
    static int closedPort()
    {
        // The number is read first, then the destructor of `gone` closes the listener behind it.
        FakeGpsd gone({});
        return gone.port();
    }

private:
    // Waits in slices of 50 ms so that a stop is noticed soon; false means stopped. A hang-up also
    // counts as readable, and the read that follows then returns 0.
    bool waitReadable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        while (!m_stop)
            if (::poll(&p, 1, 50) > 0) return true;
        return false;
    }
    void send(int fd, const QByteArray& line) { (void)!::write(fd, line.constData(), std::size_t(line.size())); }
    void serve()
    {
        if (!waitReadable(m_listener)) return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        send(client, R"({"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14})" "\r\n");
        char request[512];
        // Whatever arrives first counts as the watch request; its content is not examined.
        if (waitReadable(client) && ::read(client, request, sizeof request) > 0) {
            send(client, R"({"class":"DEVICES","devices":[{"class":"DEVICE","path":"/dev/ttyACM0","activated":"2026-01-01T00:00:00.000Z"}]})" "\r\n");
            send(client, R"({"class":"WATCH","enable":true,"json":true})" "\r\n");
            for (const QByteArray& report : m_reports) send(client, report + "\r\n");
        }
        while (!m_stop) ::poll(nullptr, 0, 20);  // keeps the connection open, as gpsd does
        ::close(client);
    }

    QList<QByteArray> m_reports;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace testsupport
