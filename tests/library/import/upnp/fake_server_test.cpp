// Discovery, browsing, searching, cancelling and downloading against a media server of the test's
// own, inside the test's private network.
#include "library/import/background_download_file.h"
#include "library/import/upnp_controler.h"
#include "tests/library/import/upnp/fake_media_server.h"
#include "tests/library/import/upnp/private_network.h"
#include "tests/library/import/upnp/upnp_test_support.h"
#include "tests/support/hostile_files.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

using upnptest::FakeMediaServer;
using upnptest::FakeObject;
using upnptest::FakeResource;
using upnptest::ItemNamed;
using upnptest::Names;

// Encodes a one-colour picture in memory. Tests vary size and colour (64x48 blue, 40x30 green) so
// that two pictures differ in their bytes and a downloaded file can be compared with exactly one
// source.
QByteArray JpegBytes(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The caller passes the resources because the tests differ just there: several widths, a query, a
// wrong size or an address on another server.
FakeObject Picture(const QString& id, const QString& title, std::vector<FakeResource> resources)
{
    FakeObject o;
    o.id = id;
    o.title = title;
    o.upnpClass = QStringLiteral("object.item.imageItem.photo");
    o.resources = std::move(resources);
    return o;
}

// Derives the one resource from the id: "v1" gives "/media/v1.mp4". The size, resolution and
// duration are the same for every video, so a test can expect fixed values, such as 65 seconds.
FakeObject Video(const QString& id, const QString& title)
{
    FakeObject o;
    o.id = id;
    o.title = title;
    o.upnpClass = QStringLiteral("object.item.videoItem");
    o.resources = {{QStringLiteral("/media/") + id + QStringLiteral(".mp4"), 1000, QStringLiteral("640x480"),
                    QStringLiteral("0:01:05.500")}};
    return o;
}

// Makes just the entry in the parent's list. The children are set apart with setChildren under the
// same id, which is what lets "sub" list "pics" again and form a loop.
FakeObject Container(const QString& id, const QString& title)
{
    FakeObject o;
    o.id = id;
    o.title = title;
    o.container = true;
    return o;
}

// Whether the download worker has handled every item.
bool AllHandled(QVXUPnPFiles& files)
{
    // isDone means handled, not fetched: a failed download counts too and shows by its empty
    // fullPath. An empty list gives true at once, so check photoFilesCount() first.
    for (int i = 0; i < files.photoFilesCount(); ++i)
        if (!files.getPhotoFile(i)->info.isDone) return false;
    return true;
}

// An HTTP server that answers every request with a flood of bytes that starts like a JPEG, fed as
// the client takes them; with or without a Content-Length.
class FloodServer {
public:
    // Listens on a port the system picks, so two flood servers can run side by side. Connections
    // are served by the event loop of the thread that made this object; nothing is sent while that
    // loop stands still.
    FloodServer(qint64 bytes, bool declareLength) : m_bytes(bytes), m_declareLength(declareLength)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
        });
    }
    // The name serves just to give the address an extension such as ".jpg"; serve() doesn't look
    // at the path, so every name gets the same flood.
    QString url(const QString& name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name); }

private:
    // Answers one connection. The handlers share `request` and `sent` through shared pointers, as
    // they outlive this call. `sent` is also the state: -1 while the request header is awaited, 0
    // up to m_bytes while the body goes out.
    void serve(QTcpSocket* socket)
    {
        // Collected over several reads, since the blank line that ends the request header may
        // arrive split.
        auto request = std::make_shared<QByteArray>();
        auto sent = std::make_shared<qint64>(-1);  // body bytes, once the header is out
        // Tops up the socket's write buffer and returns; it is called again each time the socket
        // has written something.
        const auto feed = [this, socket, sent] {
            // One MiB, built once and shared by all connections. The four leading bytes come back
            // at the start of each further chunk.
            static const QByteArray chunk = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray((1 << 20) - 4, '\0');
            // Stops adding once 4 MiB are queued, so the buffer stays below 5 MiB and a 300 MiB
            // body is never held whole. That matters because the test runs this server under an
            // address space cap.
            while (*sent >= 0 && *sent < m_bytes && socket->bytesToWrite() < 4 * chunk.size()) {
                // The minimum is taken in 64 bits and is at most 1 MiB, so narrowing it to int
                // loses nothing. A 300 MiB body goes out as 300 full chunks.
                const QByteArray part = chunk.left(int(std::min<qint64>(chunk.size(), m_bytes - *sent)));
                socket->write(part);
                *sent += part.size();
            }
            // Closes only after the buffer has drained. Without a Content-Length the close is what
            // tells the client that the body is over.
            if (*sent == m_bytes && socket->bytesToWrite() == 0) socket->disconnectFromHost();
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, request, sent, feed, this] {
            request->append(socket->readAll());
            // Ignores whatever comes after the first full request: one connection gets one answer,
            // as "Connection: close" announces.
            if (*sent >= 0 || !request->contains("\r\n\r\n")) return;
            QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n";
            // With the length the client can know of the 314572800 bytes before the body starts;
            // without it, it has to count what it receives.
            if (m_declareLength) header += "Content-Length: " + QByteArray::number(m_bytes) + "\r\n";
            socket->write(header + "\r\n");
            *sent = 0;
            // The first push; from here on bytesWritten keeps the body going.
            feed();
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        // A client that gives up early ends here as well. Deleting the socket drops its handlers
        // and with them the shared counters.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    qint64 m_bytes;
    bool m_declareLength;
};

// Gives each test a server, a folder and a server list of its own. The content is a small tree:
// the root holds "pics", "big" and "videos"; "pics" holds "sub", which links back to "pics". Tests
// add containers of their own, which they browse directly by id.
class FakeServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp here and the test body doesn't run, but TearDown still does; it
        // copes because resetting an empty unique_ptr does nothing.
        if (!upnptest::PrivateNetworkFailure().isEmpty()) GTEST_SKIP() << "no private network namespace: "
                                                                        << upnptest::PrivateNetworkFailure().toStdString();
        upnptest::UseProgramMediaTypes();
        // Short, so that a download from a server that never answers fails within a test's waiting
        // time. The setting is static and outlives the fixture, hence the reset in TearDown.
        BackgroundDownloadFile::SetTransferTimeout(1500);
        m_beach = JpegBytes(64, 48, Qt::blue);
        QFile beach(m_folder.filePath(QStringLiteral("beach.jpg")));
        ASSERT_TRUE(beach.open(QIODevice::WriteOnly));
        beach.write(m_beach);
        // Closing writes out the buffered bytes before the server can be asked for the file.
        beach.close();
        m_server = std::make_unique<FakeMediaServer>(QStringLiteral("Fake Server"), m_folder.path());

        // The widest resource stands in the middle, so taking the first or the last one would
        // show. It is also the only one of the three with a file in the folder.
        FakeObject beachItem =
            Picture(QStringLiteral("p1"), QStringLiteral("Beach"),
                    {{QStringLiteral("/media/small.jpg"), 10, QStringLiteral("640x480"), {}},
                     {QStringLiteral("/media/beach.jpg"), m_beach.size(), QStringLiteral("1024x768"), {}},
                     {QStringLiteral("/media/mid.jpg"), 20, QStringLiteral("800x600"), {}}});
        beachItem.date = QStringLiteral("2024-05-01T12:30:00Z");
        beachItem.artist = QStringLiteral("Ann");
        beachItem.genres = QStringList{QStringLiteral("Travel"), QStringLiteral("Sea")};
        beachItem.albums = QStringList{QStringLiteral("Summer")};
        m_server->setChildren(QStringLiteral("0"), {Container(QStringLiteral("pics"), QStringLiteral("Pictures")),
                                                    Container(QStringLiteral("big"), QStringLiteral("Big")),
                                                    Container(QStringLiteral("videos"), QStringLiteral("Videos"))});
        // One item for each way to be kept or dropped: a usable picture, a container, a picture
        // with an unsupported extension and an item of another media type.
        m_server->setChildren(QStringLiteral("pics"),
                              {beachItem, Container(QStringLiteral("sub"), QStringLiteral("Sub")),
                               Picture(QStringLiteral("p2"), QStringLiteral("Raw"),
                                       {{QStringLiteral("/media/raw.xyz"), 5, {}, {}}}),
                               Video(QStringLiteral("v9"), QStringLiteral("Clip in pictures"))});
        // A container that names its parent: followed once.
        m_server->setChildren(QStringLiteral("sub"),
                              {Picture(QStringLiteral("p3"), QStringLiteral("Deep"), {{QStringLiteral("/media/deep.jpg"), 7, {}, {}}}),
                               Container(QStringLiteral("pics"), QStringLiteral("Back up"))});
        std::vector<FakeObject> big;
        // 12001 items make two full pages of 5000 and a rest of 2001. The numbers are padded to
        // five digits, so "Clip 00000" to "Clip 12000" sort alike by name and by number.
        for (int i = 0; i < 12001; ++i) big.push_back(Video(QStringLiteral("b%1").arg(i), QStringLiteral("Clip %1").arg(i, 5, 10, QLatin1Char('0'))));
        m_server->setChildren(QStringLiteral("big"), std::move(big));
        m_server->setChildren(QStringLiteral("videos"), {Video(QStringLiteral("v1"), QStringLiteral("One")),
                                                         Video(QStringLiteral("v2"), QStringLiteral("Two"))});
        // Created after the content is in place, so that nobody browses a half-filled server.
        m_servers = std::make_unique<QVXUPnPServers>();
        m_handle = upnptest::WaitForServer(*m_servers, QStringLiteral("Fake Server"));
        // A fatal failure in SetUp keeps the test body from running with a null handle.
        ASSERT_NE(m_handle, nullptr);
    }

    void TearDown() override
    {
        // The client side goes first, while the server it may still be talking to exists.
        m_servers.reset();
        m_server.reset();
        // Also undoes the 60000 that one of the tests sets.
        BackgroundDownloadFile::SetTransferTimeout(30000);
    }

    QTemporaryDir m_folder;
    QByteArray m_beach;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<QVXUPnPServers> m_servers;
    // Names the server in browse and capability calls. The fixture passes it on and doesn't free
    // it.
    void* m_handle = nullptr;
};

TEST_F(FakeServerTest, BrowsesSubContainersOnceAndReadsEveryField)
{
    // With no search capabilities to offer, the server has to be browsed container by container.
    m_server->setSearchCapabilities(QString());
    QVXUPnPFiles pictures(nullptr, MEDIA_ITEM_IMAGE);
    ASSERT_TRUE(upnptest::BrowseAndWait(pictures, m_handle, "pics"));
    // The video, the unsupported extension and the containers give no item; "sub" is browsed once
    // although it links back to "pics".
    EXPECT_EQ(Names(pictures), (QStringList{QStringLiteral("Beach"), QStringLiteral("Deep")}));
    EXPECT_EQ(m_server->searchRequests(), 0);
    // One request for "pics" and one for "sub". Following the link back would make a third.
    EXPECT_EQ(m_server->browseRequests(), 2);

    const UPnPFileInfo& beach = ItemNamed(pictures, QStringLiteral("Beach"))->info;
    EXPECT_EQ(beach.url, m_server->baseUrl() + QStringLiteral("/media/beach.jpg"));  // the widest resource
    EXPECT_EQ(beach.width, 1024);
    EXPECT_EQ(beach.height, 768);
    EXPECT_EQ(beach.fileSize, m_beach.size());
    // The address ends in "jpg", while the protocol info checked below names just
    // application/octet-stream.
    EXPECT_EQ(beach.format, QStringLiteral("jpg"));
    EXPECT_EQ(beach.artist, QStringLiteral("Ann"));
    EXPECT_EQ(beach.genres, (QStringList{QStringLiteral("Travel"), QStringLiteral("Sea")}));
    EXPECT_EQ(beach.albums, QStringList{QStringLiteral("Summer")});
    // Compared in UTC, so the time zone of the machine doesn't matter.
    EXPECT_EQ(beach.mediaDate.toUTC(), QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC));
    // The field keeps the low 32 bits of the pointer. On a 64-bit system it can be compared like
    // this but not turned back into a handle.
    EXPECT_EQ(beach.serverHandle, quint32(reinterpret_cast<quintptr>(m_handle)));
    EXPECT_EQ(beach.resourceInfo, QStringLiteral("http-get:*:application/octet-stream:*"));

    // The server goes away: its item leaves the list.
    QSignalSpy gone(m_servers.get(), &QVXUPnPServers::photoFileDeleted);
    // The spy above has to exist before this call, or the signal could be missed.
    m_server->goAway();
    EXPECT_TRUE(upnptest::WaitFor([&] { return gone.count() == 1; }));
    EXPECT_EQ(m_servers->photoFilesCount(), 0);
}

TEST_F(FakeServerTest, SearchesByClassWhereTheServerCan)
{
    m_server->setSearchCapabilities(QStringLiteral("dc:title,upnp:class"));
    // On a loaded machine the first answer can come after the browse stopped waiting for it (it
    // then browses); once it came it is kept.
    std::uint32_t caps = 0;
    ASSERT_TRUE(upnptest::WaitFor([&] { return ucaGetSearchCapabilities(m_handle, &caps) == 0; }));
    // Masked, because other bits may be set for the other capability, dc:title.
    EXPECT_EQ(caps & UCA_CAN_SEARCH_CLASS, UCA_CAN_SEARCH_CLASS);
    QVXUPnPFiles pictures(nullptr, MEDIA_ITEM_IMAGE);
    ASSERT_TRUE(upnptest::BrowseAndWait(pictures, m_handle, "0"));
    // A single entry: one search from the root stands in for browsing the tree.
    EXPECT_EQ(m_server->criteria(),
              QStringList{QStringLiteral("upnp:class derivedfrom \"object.item.imageItem\"")});
    // "Raw" matches the searched class too, but its extension is unsupported, so it is dropped
    // here just as when browsing.
    EXPECT_EQ(Names(pictures), (QStringList{QStringLiteral("Beach"), QStringLiteral("Deep")}));
}

TEST_F(FakeServerTest, BrowsesTwelveThousandItemsInPages)
{
    m_server->setSearchCapabilities(QString());
    QVXUPnPFiles videos(nullptr, MEDIA_ITEM_VIDEO);
    QSignalSpy finished(&videos, &QVXUPnPFiles::signal_browseFinish);
    ASSERT_TRUE(upnptest::BrowseAndWait(videos, m_handle, "big"));
    // Fatal, since index 12000 is read below.
    ASSERT_EQ(videos.photoFilesCount(), 12001);
    EXPECT_EQ(m_server->browseRequests(), 3);  // 5000, 5000, 2001
    EXPECT_EQ(videos.getPhotoFile(0)->info.name, QStringLiteral("Clip 00000"));
    // "0:01:05.500" is 60 + 5 seconds; the half second is dropped.
    EXPECT_EQ(videos.getPhotoFile(12000)->info.duration, 65);
    // Three pages, yet one finish signal for the whole browse.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(FakeServerTest, CancelMidBrowseDropsItsResultsAndANewBrowseWorks)
{
    m_server->setSearchCapabilities(QString());
    // Holds the answer back long enough for the cancel to fall between request and answer.
    m_server->setSlowContainer(QStringLiteral("big"), 400);
    QVXUPnPFiles videos(nullptr, MEDIA_ITEM_VIDEO);
    QSignalSpy cleared(&videos, &QVXUPnPFiles::signal_clear);
    videos.LoadUPnPFileList(m_handle, "big");
    // Counts requests on arrival, so the browse is known to be under way before it is cancelled.
    ASSERT_TRUE(upnptest::WaitFor([&] { return m_server->requestsReceived() >= 1; }));
    videos.CancelLoadingUPnPFiles();
    // Checked without waiting: the clear signal has been emitted by the time the cancel returns.
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_TRUE(upnptest::BrowseAndWait(videos, m_handle, "videos"));
    // The slow answer goes out; one more browse after it shows that nothing of it arrived.
    ASSERT_TRUE(upnptest::WaitFor([&] { return m_server->browseRequests() >= 2; }));
    QSignalSpy finished(&videos, &QVXUPnPFiles::signal_browseFinish);
    ASSERT_TRUE(upnptest::BrowseAndWait(videos, m_handle, "videos"));
    // A leftover of the cancelled browse would show up here as a "Clip 00000" or the like.
    EXPECT_EQ(Names(videos), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(FakeServerTest, DownloadsPicturesSafelyAndCompletely)
{
    const QByteArray queried = JpegBytes(40, 30, Qt::green);
    // The server compares the query byte for byte, so "%20" must arrive as it is, neither decoded
    // to a space nor encoded again to "%2520".
    m_server->serveWithQuery(QStringLiteral("q.jpg"), "token=a%20b&n=1", queried);
    QTcpServer stalled;  // accepts connections and never answers
    // The system completes the connection for a listening socket even though nobody accepts it
    // here, so the client connects and then waits until the 1500 ms run out.
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    m_server->setSearchCapabilities(QString());
    // d1, d2 and d5 can be fetched, d3 and d4 cannot. The title of d2 tries path steps, both
    // separators and characters unfit for a file name. The "#x" of d5 is a fragment, which HTTP
    // clients don't send, so it gets the same bytes as d2.
    m_server->setChildren(
        QStringLiteral("downloads"),
        {Picture(QStringLiteral("d1"), QStringLiteral("Beach"), {{QStringLiteral("/media/beach.jpg"), m_beach.size(), {}, {}}}),
         Picture(QStringLiteral("d2"), QStringLiteral("../../escape/..\\x\u200e:*"),
                 {{QStringLiteral("/query/q.jpg?token=a%20b&n=1"), queried.size(), {}, {}}}),
         Picture(QStringLiteral("d3"), QStringLiteral("Missing"), {{QStringLiteral("/media/missing.jpg"), 1, {}, {}}}),
         Picture(QStringLiteral("d4"), QStringLiteral("Stalled"),
                 {{QStringLiteral("http://127.0.0.1:%1/s.jpg").arg(stalled.serverPort()), 1, {}, {}}}),
         // The same title and extension as the first, another picture: a file of its own.
         Picture(QStringLiteral("d5"), QStringLiteral("Beach"), {{QStringLiteral("/query/q.jpg?token=a%20b&n=1#x"), 0, {}, {}}})});
    QVXUPnPFiles pictures(nullptr, MEDIA_ITEM_IMAGE);
    ASSERT_TRUE(upnptest::BrowseAndWait(pictures, m_handle, "downloads"));
    ASSERT_EQ(pictures.photoFilesCount(), 5);
    ASSERT_TRUE(upnptest::WaitFor([&] { return AllHandled(pictures); }));

    const QString folder = pictures.tempFolder();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // The mask leaves out the file type bits; 0700 gives access to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    QStringList local;
    for (int i = 0; i < pictures.photoFilesCount(); ++i) {
        const UPnPFileInfo& info = pictures.getPhotoFile(i)->info;
        SCOPED_TRACE(info.id.toStdString());
        if (info.id == QLatin1String("d3") || info.id == QLatin1String("d4")) {
            EXPECT_TRUE(info.fullPath.isEmpty());  // 404 and stalled: nothing kept
            continue;
        }
        ASSERT_FALSE(info.fullPath.isEmpty());
        // The file lies directly in the folder, so the "../" in d2's title led neither out of it
        // nor into a subfolder.
        EXPECT_EQ(QFileInfo(info.fullPath).absolutePath(), QDir(folder).absolutePath());
        QFile file(info.fullPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // d1 and d5 share a title, so this also shows that neither overwrote the other.
        EXPECT_EQ(file.readAll(), info.id == QLatin1String("d1") ? m_beach : queried);
        EXPECT_FALSE(pictures.getPhotoFile(i)->thumbnailBytes.isEmpty());
        EXPECT_FALSE(pictures.getPhotoFile(i)->getPixmapSmall().isNull());
        local << info.fullPath;
    }
    EXPECT_EQ(local.size(), 3);
    // removeDuplicates returns how many entries it removed; 0 means three different paths.
    EXPECT_EQ(local.removeDuplicates(), 0);
    // Only the complete files are in the folder: no partial or temporary file of a failed fetch.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(FakeServerTest, DownloadsStopAtTheDeclaredSizeOrTheCapAndLeaveNothing)
{
    // 300 MiB, chosen against the cap of 256 MiB checked at the end: either limit must stop the
    // download before the body is through.
    constexpr qint64 kFlood = qint64(300) << 20;
    FloodServer unannounced(kFlood, false);
    FloodServer announced(kFlood, true);
    m_server->setSearchCapabilities(QString());
    // f1 promises 1000 bytes and gets a flood without a length. f2 promises nothing and its answer
    // declares 300 MiB, above the cap. f3 is an honest picture that must still arrive beside the
    // two failures.
    m_server->setChildren(
        QStringLiteral("flood"),
        {Picture(QStringLiteral("f1"), QStringLiteral("Declared small"), {{unannounced.url(QStringLiteral("a.jpg")), 1000, {}, {}}}),
         Picture(QStringLiteral("f2"), QStringLiteral("Undeclared, long body"), {{announced.url(QStringLiteral("b.jpg")), 0, {}, {}}}),
         Picture(QStringLiteral("f3"), QStringLiteral("Beach"), {{QStringLiteral("/media/beach.jpg"), 0, {}, {}}})});
    QVXUPnPFiles pictures(nullptr, MEDIA_ITEM_IMAGE);
    // Apart from the list's own folder, so the direct fetch below can't disturb the file count
    // there.
    QTemporaryDir folder;
    QNetworkAccessManager network;
    {
        // Holds for this block only; the checks after it run without the limit.
        const testsupport::AddressSpaceCap cap;
        ASSERT_TRUE(upnptest::BrowseAndWait(pictures, m_handle, "flood"));
        ASSERT_EQ(pictures.photoFilesCount(), 3);
        ASSERT_TRUE(upnptest::WaitFor([&] { return AllHandled(pictures); }));
        // A body without a length, for an item without a size, stops at the cap (here a small one).
        EXPECT_FALSE(BackgroundDownloadFile::FetchToFile(network, unannounced.url(QStringLiteral("c.jpg")),
                                                         folder.filePath(QStringLiteral("c.jpg")), 3 << 20));
    }
    for (int i = 0; i < pictures.photoFilesCount(); ++i) {
        const QVXUPnPFile& item = *pictures.getPhotoFile(i);
        SCOPED_TRACE(item.info.name.toStdString());
        const bool good = item.info.id == QLatin1String("f3");
        EXPECT_EQ(item.info.fullPath.isEmpty(), !good);
        EXPECT_EQ(item.thumbnailBytes.isEmpty(), !good);
    }
    // Nothing of the floods stays, not even a partial file.
    EXPECT_EQ(QDir(pictures.tempFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    UPnPFileInfo undeclared;
    // With no size given the cap is 268435456 bytes, less than the 314572800 of the flood.
    EXPECT_EQ(BackgroundDownloadFile::MaxDownloadBytes(undeclared), qint64(256) << 20);
}

TEST_F(FakeServerTest, AServerThatNeverAnswersBlocksNoCaller)
{
    m_server->setSilent(true);
    QVXUPnPFiles videos(nullptr, MEDIA_ITEM_VIDEO);
    QElapsedTimer calls;
    calls.start();
    for (int i = 0; i < 3; ++i) videos.LoadUPnPFileList(m_handle, "videos");
    // Each call waited for the capabilities before (5 s); now the question goes out once, in the
    // background.
    EXPECT_LT(calls.elapsed(), 2500);
    ASSERT_TRUE(upnptest::WaitFor([&] { return m_server->capabilityRequests() > 0; }));
    std::uint32_t caps = 0;
    // Pending, not failed: the question is still open, and asking again returns at once with that
    // state.
    EXPECT_EQ(ucaGetSearchCapabilities(m_handle, &caps), UCA_E_PENDING);
    videos.CancelLoadingUPnPFiles();
    // Three loads and the direct call above share one question to the server.
    EXPECT_EQ(m_server->capabilityRequests(), 1);
}

TEST_F(FakeServerTest, AFailedCapabilitiesQuestionIsRememberedAndTheServerBrowsed)
{
    m_server->setCapabilitiesFailing(true);
    QVXUPnPFiles videos(nullptr, MEDIA_ITEM_VIDEO);
    ASSERT_TRUE(upnptest::BrowseAndWait(videos, m_handle, "videos"));
    EXPECT_EQ(Names(videos), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    // Cancelling must not make the client forget the failure, or the next browse would ask again.
    videos.CancelLoadingUPnPFiles();
    ASSERT_TRUE(upnptest::BrowseAndWait(videos, m_handle, "videos"));
    EXPECT_EQ(videos.photoFilesCount(), 2);
    std::uint32_t caps = 0;
    // The failure itself is kept and returned, unlike the pending state of a server that is
    // silent.
    EXPECT_EQ(ucaGetSearchCapabilities(m_handle, &caps), UCA_E_FAILED);
    // One question for two browses and the direct call.
    EXPECT_EQ(m_server->capabilityRequests(), 1);
    EXPECT_EQ(m_server->searchRequests(), 0);
}

TEST_F(FakeServerTest, CancelDuringAStalledFetchLeavesNoFile)
{
    // Far longer than the 10 s allowed below, so the fetch can't end by its own timeout and only
    // the cancel can explain a quick stop.
    BackgroundDownloadFile::SetTransferTimeout(60000);
    QTcpServer stalled;
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    m_server->setSearchCapabilities(QString());
    m_server->setChildren(QStringLiteral("stall"), {Picture(QStringLiteral("s1"), QStringLiteral("Stalled"),
                                                            {{QStringLiteral("http://127.0.0.1:%1/s.jpg").arg(stalled.serverPort()), 1, {}, {}}})});
    QVXUPnPFiles pictures(nullptr, MEDIA_ITEM_IMAGE);
    ASSERT_TRUE(upnptest::BrowseAndWait(pictures, m_handle, "stall"));
    // Shows that the download has connected and is now waiting for an answer.
    ASSERT_TRUE(upnptest::WaitFor([&] { return stalled.hasPendingConnections(); }));
    QElapsedTimer stopping;
    stopping.start();
    pictures.CancelLoadingUPnPFiles();
    EXPECT_LT(stopping.elapsed(), 10000);
    EXPECT_TRUE(QDir(pictures.tempFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
