// Against a real media server: the Debian-packaged one, started on loopback inside the test's
// private network over a folder of fixture photos, a video and music. Every item is compared with
// what the server's own database reports, and every download with its file.
#include "library/import/background_download_file.h"
#include "tests/library/import/upnp/private_network.h"
#include "tests/library/import/upnp/upnp_test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr const char* kServerProgram = "/usr/sbin/minidlnad";

// What the server's database holds of one item.
struct Expected {
    // Serves as the key of the map as well, and must equal the name the client reads for the item.
    QString title;
    QString upnpClass;
    qint64 size = 0;
    // Text such as "320x200" for wide.jpg. An item without a picture size leaves it empty, and the
    // size comparison is then skipped.
    QString resolution;
    // Whole seconds. -1 means that no usable duration is stored, and the test then compares none.
    int duration = -1;
    // The original file on disk, which every download is compared with.
    QString path;
};

// Binding to port 0 makes the kernel pick a free port, whose number is then read back. The socket
// closes on return, which frees that number for the server started afterwards.
int KernelChosenPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Drops the fraction and adds up hours, minutes and seconds: "0:01:02.500" becomes "0:01:02", then
// 0 + 60 + 2 = 62. Text without exactly three parts gives -1, the same value as for no duration.
int DurationSeconds(const QString& text)
{
    const QStringList parts = text.section(QLatin1Char('.'), 0, 0).split(QLatin1Char(':'));
    if (parts.size() != 3) return -1;
    return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
}

class MediaServerTest : public ::testing::Test {
protected:
    // The order matters: the media files must be complete before the server starts, because it is
    // told not to watch the folder. The database is read after the scan has ended, and discovery
    // starts last, when there is a server to find.
    void SetUp() override
    {
        // Checked before anything is started, so that without a namespace no server announces
        // itself on the machine's real network.
        if (!upnptest::PrivateNetworkFailure().isEmpty())
            GTEST_SKIP() << "no private network namespace: " << upnptest::PrivateNetworkFailure().toStdString();
        if (!QFileInfo(QString::fromLatin1(kServerProgram)).isExecutable())
            GTEST_SKIP() << kServerProgram << " is missing (tools/install-deps installs minidlna)";
        upnptest::UseProgramMediaTypes();
        QDir dir(m_root.path());
        dir.mkpath(QStringLiteral("media/Photos"));
        dir.mkpath(QStringLiteral("db"));
        m_media = dir.filePath(QStringLiteral("media"));
        // One picture is wider than tall and the other taller than wide, so a swap of width and
        // height would show. One lies in a subfolder and one at the top, so the scan has to go
        // down a level.
        QImage wide(320, 200, QImage::Format_RGB32);
        wide.fill(Qt::red);
        ASSERT_TRUE(wide.save(m_media + QStringLiteral("/Photos/wide.jpg"), "JPG"));
        QImage tall(90, 160, QImage::Format_RGB32);
        tall.fill(Qt::darkGreen);
        ASSERT_TRUE(tall.save(m_media + QStringLiteral("/tall.jpg"), "JPG"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_FIXTURE_DIR "/frames.mp4"), m_media + QStringLiteral("/clip.mp4")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_FIXTURE_DIR "/mi_cbr.mp3"), m_media + QStringLiteral("/tune.mp3")));

        const QString db = dir.filePath(QStringLiteral("db"));
        QFile config(dir.filePath(QStringLiteral("minidlna.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The two-argument arg() fills %1 and %2 in one pass, with %2 standing for both the
        // database and the log folder; the next arg() fills %3 with the port. The interface lo
        // keeps the server on loopback, and announcements two seconds apart keep the wait for
        // discovery short.
        config.write(QStringLiteral("media_dir=%1\ndb_dir=%2\nlog_dir=%2\nport=%3\nnetwork_interface=lo\n"
                                    "friendly_name=Fixture Server\ninotify=no\nnotify_interval=2\n")
                         .arg(m_media, db)
                         .arg(KernelChosenPort())
                         .toUtf8());
        // Writes the buffered text to disk before the server reads it.
        config.close();
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // Here -d keeps the server in the foreground, so it stays our child process: its log
        // arrives on the merged channels, and TearDown can end it through m_server.
        m_server.start(QString::fromLatin1(kServerProgram),
                       {QStringLiteral("-f"), config.fileName(), QStringLiteral("-d"), QStringLiteral("-P"),
                        db + QStringLiteral("/pid")});
        ASSERT_TRUE(m_server.waitForStarted());
        // The scan has ended when the server says so.
        QByteArray log;
        // The log is gathered over the polls, because the two words may arrive in different reads.
        ASSERT_TRUE(upnptest::WaitFor([&] {
            log += m_server.readAll();
            return log.contains("Scanning") && log.contains("finished");
        })) << log.toStdString();
        m_expected = readDatabase(db + QStringLiteral("/files.db"));
        // Two pictures, the video and the music track. Two items with one title would share a map
        // entry and fail here too.
        ASSERT_EQ(m_expected.size(), 4u);
        m_servers = std::make_unique<QVXUPnPServers>();
        m_handle = upnptest::WaitForServer(*m_servers, QStringLiteral("Fixture Server"));
        ASSERT_NE(m_handle, nullptr);
    }

    // Runs after a skipped or failed SetUp as well, so the server list may still be null and the
    // process may never have started. The client side goes first, while the server can still
    // answer; then the server is asked to end and is killed if it has not done so within five
    // seconds.
    void TearDown() override
    {
        m_servers.reset();
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) m_server.kill();
            m_server.waitForFinished();
        }
    }

    // The items by title.
    std::map<QString, Expected> readDatabase(const QString& file)
    {
        std::map<QString, Expected> items;
        {
            // The inner block ends the life of the query and the connection object before
            // removeDatabase(), which must not be called while either still uses the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("media-server"));
            db.setDatabaseName(file);
            // The server is still running on this file, so it is opened without the right to
            // change it.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            // The class pattern leaves out containers. The server can list one file under several
            // parents, so the object id pattern keeps to a single branch of its tree.
            EXPECT_TRUE(query.exec(QStringLiteral(
                "select d.TITLE, o.CLASS, d.SIZE, d.RESOLUTION, d.DURATION, d.PATH from OBJECTS o "
                "join DETAILS d on o.DETAIL_ID = d.ID where o.CLASS like 'item.%' and o.OBJECT_ID like '64$%'")));
            while (query.next()) {
                Expected e;
                e.title = query.value(0).toString();
                e.upnpClass = query.value(1).toString();
                e.size = query.value(2).toLongLong();
                e.resolution = query.value(3).toString();
                // A null column becomes -1, which keeps "no duration" apart from a duration of 0
                // seconds.
                e.duration = query.value(4).isNull() ? -1 : DurationSeconds(query.value(4).toString());
                e.path = query.value(5).toString();
                items[e.title] = e;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("media-server"));
        return items;
    }

    // Declared first and so destroyed last: the folder is removed after the server list and the
    // process that use it are gone.
    QTemporaryDir m_root;
    QString m_media;
    QProcess m_server;
    std::map<QString, Expected> m_expected;
    std::unique_ptr<QVXUPnPServers> m_servers;
    void* m_handle = nullptr;
};

TEST_F(MediaServerTest, EveryItemReadsAsTheServerStoresItAndDownloadsByteForByte)
{
    QNetworkAccessManager network;
    int seen = 0;
    // A fresh collection per kind browses the same root "0"; what the three find must add up to
    // all the fixtures.
    for (const MEDIA_ITEM_TYPE kind : {MEDIA_ITEM_IMAGE, MEDIA_ITEM_VIDEO, MEDIA_ITEM_AUDIO}) {
        QVXUPnPFiles files(nullptr, kind);
        ASSERT_TRUE(upnptest::BrowseAndWait(files, m_handle, "0"));
        for (int i = 0; i < files.photoFilesCount(); ++i) {
            const UPnPFileInfo info = files.getPhotoFile(i)->info;
            SCOPED_TRACE(info.name.toStdString());
            // Must stop the test here: operator[] below would add an empty entry for an unknown
            // title and compare with that.
            ASSERT_EQ(m_expected.count(info.name), 1u);
            const Expected& e = m_expected[info.name];
            const char* classPrefix = kind == MEDIA_ITEM_IMAGE   ? "item.imageItem"
                                      : kind == MEDIA_ITEM_VIDEO ? "item.videoItem"
                                                                 : "item.audioItem";
            EXPECT_TRUE(e.upnpClass.startsWith(QLatin1String(classPrefix))) << e.upnpClass.toStdString();
            EXPECT_EQ(info.mediaClass, int(kind));
            EXPECT_EQ(info.fileSize, e.size);
            // The client's two numbers are put back into the server's form, such as 90x160 for
            // tall.jpg.
            if (!e.resolution.isEmpty()) {
                EXPECT_EQ(QStringLiteral("%1x%2").arg(info.width).arg(info.height), e.resolution);
            }
            if (e.duration >= 0) {
                EXPECT_EQ(info.duration, e.duration);
            }
            QFile original(e.path);
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            const QByteArray bytes = original.readAll();
            // The counter runs on over all three kinds, so no copy overwrites an earlier one.
            const QString copy = QDir(m_root.path()).filePath(QStringLiteral("copy-%1").arg(seen));
            ASSERT_TRUE(BackgroundDownloadFile::FetchToFile(network, info.url, copy, BackgroundDownloadFile::MaxDownloadBytes(info)));
            QFile fetched(copy);
            ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
            EXPECT_EQ(fetched.readAll(), bytes);
            ++seen;
        }
        if (kind != MEDIA_ITEM_IMAGE) continue;
        // The picture collection's own worker fetched each picture too.
        ASSERT_TRUE(upnptest::WaitFor([&] {
            // Polled until every picture is marked done; the files and thumbnails are read after
            // that.
            for (int i = 0; i < files.photoFilesCount(); ++i)
                if (!files.getPhotoFile(i)->info.isDone) return false;
            return true;
        }));
        for (int i = 0; i < files.photoFilesCount(); ++i) {
            const UPnPFileInfo& info = files.getPhotoFile(i)->info;
            QFile local(info.fullPath), original(m_expected[info.name].path);
            ASSERT_TRUE(local.open(QIODevice::ReadOnly)) << info.fullPath.toStdString();
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_EQ(local.readAll(), original.readAll());
            EXPECT_FALSE(files.getPhotoFile(i)->getPixmapSmall().isNull());
        }
    }
    // Two pictures, one video and one tune. Without this count, collections that came back empty
    // would pass, as the loops would check nothing.
    EXPECT_EQ(seen, 4);
}

}  // namespace
