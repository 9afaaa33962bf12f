// Media objects on "http://" URLs, served from a file by a small server on loopback.
#include "mediainfo/stream_information.h"
#include "platform/ingestor/ingestor.h"
#include "tests/platform/ingestor/frame_index.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

// Serves one byte string at every path, with byte ranges, one request per connection.
class LoopbackServer {
public:
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. If
    // any step fails, port() stays 0 and no thread starts, so a caller can tell from a 0 that
    // nothing is listening.
    explicit LoopbackServer(QByteArray body) : m_body(std::move(body))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listener, 16) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    // The order matters: once the acceptor is joined, no connection thread can be added, so the
    // loop joins the complete list. The listener is closed last because the accept loop polls that
    // descriptor until it ends.
    ~LoopbackServer()
    {
        m_stop = true;
        if (m_acceptor.joinable()) m_acceptor.join();
        std::lock_guard lock(m_lock);
        for (std::thread& t : m_connections) t.join();
        close(m_listener);
    }
    int port() const { return m_port; }
    int requests() const { return m_requests; }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            pollfd wait{m_listener, POLLIN, 0};
            // The 50 ms timeout brings the loop back to m_stop when no client connects; a plain
            // accept would block and the destructor would wait for it without end.
            if (poll(&wait, 1, 50) <= 0) continue;
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0) continue;
            std::lock_guard lock(m_lock);
            m_connections.emplace_back([this, connection] { serve(connection); });
        }
    }

    void serve(int connection)
    {
        std::string request;
        char buffer[4096];
        // The request head may arrive in several pieces, so reading goes on until the blank line
        // that ends it, or until the client closes.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, std::size_t(got));
        }
        ++m_requests;
        std::smatch range;
        qsizetype start = 0;
        // Only the start of a range is used, and the reply runs to the end of the body. For a body
        // of 5000 bytes, "bytes=1000-" gives status 206, 4000 bytes and "Content-Range: bytes
        // 1000-4999/5000". A request without a range, or one from 0, gets status 200 and the whole
        // body.
        if (std::regex_search(request, range, std::regex("Range: bytes=(\\d+)-", std::regex::icase)))
            start = std::min<qsizetype>(std::stoll(range[1]), m_body.size());
        const QByteArray part = m_body.mid(start);
        std::string head = start > 0 ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        head += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        head += "Content-Length: " + std::to_string(part.size()) + "\r\n";
        if (start > 0)
            head += "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(m_body.size() - 1) + "/" +
                    std::to_string(m_body.size()) + "\r\n";
        head += "\r\n";
        sendAll(connection, head.data(), head.size());
        sendAll(connection, part.constData(), std::size_t(part.size()));
        close(connection);
    }

    static void sendAll(int connection, const char* data, std::size_t size)
    {
        while (size > 0) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return; without it SIGPIPE would end the test process.
            const ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
            if (sent <= 0) return;
            data += sent;
            size -= std::size_t(sent);
        }
    }

    const QByteArray m_body;
    int m_listener = -1;
    int m_port = 0;
    // The flag and the counter are atomic because several threads use them without holding m_lock.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_acceptor;
    // Guards m_connections, which the accept loop extends and the destructor joins.
    std::mutex m_lock;
    std::vector<std::thread> m_connections;
};

TEST(HttpMediaObject, FramesAndSoundComeFromAUrl)
{
    LoopbackServer server(ReadFile(FixturePath("frames.mp4")));
    ASSERT_NE(server.port(), 0);
    const std::u16string url = QString("http://127.0.0.1:%1/clip.mp4").arg(server.port()).toStdU16String();
    win::HRESULT hr = win::E_FAIL;
    CStreamSource* object = DSCreateMediaObjectEx(url.c_str(), 0, 0, &hr);
    ASSERT_TRUE(object) << std::hex << hr;
    tagSTREAM_INFORMATION info;
    ASSERT_EQ(DSGetObjectStreamInfo(object, &info), 1);
    EXPECT_EQ(info.width, kFixtureWidth);
    char16_t path[ingestor::kMediaPathCapacity];
    ASSERT_EQ(object->GetMediaPath(path), 1);
    EXPECT_EQ(std::u16string(path), url);

    // n * 40 + 20 is the middle of frame n, so the reads are at 140, 1620 and 500 ms; the last one
    // has to go back.
    for (int n : {3, 40, 12}) {
        MapDib record;
        auto* dib = static_cast<win::HGLOBAL>(object->GetVideoFrameData(static_cast<win::DWORD>(n * 40 + 20), &record, &hr));
        ASSERT_TRUE(dib);
        EXPECT_EQ(FrameIndexOfDib(dib), n);
        win::GlobalFree(dib);
    }
    void* data = nullptr;
    win::DWORD length = 0;
    ASSERT_EQ(object->GetAudioData(0, 1000, &data, &length, nullptr), win::S_OK);
    // With no format named, one second comes as 44100 samples of 4 bytes (two 16-bit channels),
    // 176400 bytes.
    EXPECT_EQ(length, 44100u * 4);
    win::GlobalFree(static_cast<win::HGLOBAL>(data));
    DSReleaseMediaObject(object);
    EXPECT_GE(server.requests(), 2) << "the readers open the URL themselves";
}

// Covers two ways to fail: a server that answers with bytes that are no media, and a port where no
// connection can be made.
TEST(HttpMediaObject, UnreachableAndMissingUrls)
{
    LoopbackServer server(QByteArray("not media"));
    win::HRESULT hr = win::S_OK;
    const std::u16string junk = QString("http://127.0.0.1:%1/junk").arg(server.port()).toStdU16String();
    EXPECT_FALSE(DSCreateMediaObjectEx(junk.c_str(), 0, 0, &hr));
    EXPECT_EQ(hr, ingestor::kUnsupportedStream);
    // A URL on a port that nobody listens on: the port the server had, after it is gone.
    int freedPort = 0;
    {
        LoopbackServer gone(QByteArray{});
        freedPort = gone.port();
    }
    const std::u16string closed = QString("http://127.0.0.1:%1/x.mp4").arg(freedPort).toStdU16String();
    EXPECT_FALSE(DSCreateMediaObjectEx(closed.c_str(), 0, 0, &hr));
    EXPECT_TRUE(win::Failed(hr));
}

}  // namespace
