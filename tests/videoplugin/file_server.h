// A loopback HTTP server that serves one file, with byte ranges, to as many connections at once as
// a media reader opens. The port is chosen by the kernel.
#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Answers each connection on a worker thread of its own, with the whole body or the part from a
// requested offset to the end. The constructor opens the listener and starts the accept thread,
// which records each client's descriptor and worker so that the destructor can end them. The body
// doesn't change after construction, so workers read it without a lock.
class FileServer {
public:
    explicit FileServer(QByteArray body) : m_body(std::move(body))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, when the port is known and the members declared after the thread exist,
        // since the loop uses them at once.
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    // Once the acceptor is joined, no client can be added, so the lists are final. Shutting the
    // clients down wakes workers blocked in recv or send; descriptors are closed only after the
    // joins, so no worker can touch a reused number.
    ~FileServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        {
            std::lock_guard lock(m_lock);
            for (int client : m_clients) ::shutdown(client, SHUT_RDWR);
        }
        for (std::thread& worker : m_workers) worker.join();
        for (int client : m_clients) ::close(client);
        ::close(m_listener);
    }

    QString url(const QString& name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name);
    }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            std::lock_guard lock(m_lock);
            m_clients.push_back(client);
            m_workers.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client)
    {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, std::size_t(got));
        }
        long long from = 0;
        const std::size_t range = request.find("Range: bytes=");
        // 13 is the length of the searched text, and stoll stops at the first non-digit: "Range:
        // bytes=500-" gives 500.
        if (range != std::string::npos) from = std::stoll(request.substr(range + 13));
        // Keeps the length from going negative: offset 1200 in a body of 1000 becomes 1000 and
        // leaves 0 bytes.
        from = std::min<long long>(from, m_body.size());
        const long long length = m_body.size() - from;
        std::string head = range == std::string::npos ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 206 Partial Content\r\n";
        head += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        head += "Content-Length: " + std::to_string(length) + "\r\n";
        if (range != std::string::npos) {
            // Both ends are inclusive: 1000 bytes read from 500 give "bytes 500-999/1000".
            head += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(m_body.size() - 1) + "/" +
                    std::to_string(m_body.size()) + "\r\n";
        }
        head += "\r\n";
        if (::send(client, head.data(), head.size(), MSG_NOSIGNAL) < 0) return;
        const char* data = m_body.constData() + from;
        // send may take only part of the rest, so the offset moves by what it took.
        for (long long sent = 0; sent < length;) {
            const ssize_t put = ::send(client, data + sent, std::size_t(length - sent), MSG_NOSIGNAL);
            if (put <= 0) return;
            sent += put;
        }
        ::shutdown(client, SHUT_WR);
    }

    QByteArray m_body;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<int> m_clients;
    std::vector<std::thread> m_workers;
};

}  // namespace testsupport
