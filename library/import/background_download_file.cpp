/*
 * Works through a collection's UPnP items on one idle-priority thread. run() asks the owner for
 * the next item, passes it to the method for its media class and gives it back through
 * updatePhotoFile; with no item left it sleeps on m_work until Wake or Stop sets it. Pictures are
 * fetched into the folder under a name worked out from the item, while videos are read straight
 * from their address. m_stopRequested ends a running fetch and a null m_owner ends the loop, so
 * Start sets both before the thread runs.
 */
#include "library/import/background_download_file.h"

#include "library/import/media_basic_info.h"
#include "library/import/upnp_files.h"
#include "library/import/video_helper_binding.h"
#include "platform/imaging/image_helper.h"
#include "platform/imaging/picture_file.h"
#include "shell/common/system_helpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace {

std::atomic<int> g_transferTimeout{30000};

constexpr int kTitleChars = 80;
constexpr int kExtensionChars = 10;

// The title as a file-name part: separators, control characters and characters that file managers
// or shells treat specially become "_", leading dots go (so no ".." and no hidden file), and the
// length is bounded.
QString SafeTitle(const QString& title)
{
    QString safe;
    safe.reserve(std::min<int>(title.size(), kTitleChars));
    for (const QChar c : title) {
        if (safe.size() >= kTitleChars) break;
        const bool unsafe = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                            c.isSurrogate() || QStringLiteral("/\\:*?\"<>|").contains(c);
        safe += unsafe ? QChar(u'_') : c;
    }
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' '))) safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("item") : safe;
}

// The extension of the address's path with its dot, letters and digits only, or nothing.
QString SafeExtension(const QString& url)
{
    const QString extension = GetFileExtension(QUrl(url).path());
    // Sizes count the dot: ".jpg" is 4, and 2 to 11 pass, so a bare dot or a long tail gives no
    // extension.
    if (extension.size() < 2 || extension.size() > kExtensionChars + 1) return {};
    for (int i = 1; i < extension.size(); ++i)
        if (!extension[i].isLetterOrNumber() || extension[i].unicode() > 127) return {};
    return extension;
}

}  // namespace

BackgroundDownloadFile::BackgroundDownloadFile(QVXUPnPFiles* owner, const QString& folder)
    : m_owner(owner), m_folder(folder)
{
}

BackgroundDownloadFile::~BackgroundDownloadFile()
{
    Stop();
}

bool BackgroundDownloadFile::Start(QVXUPnPFiles* owner)
{
    m_stopRequested = false;
    m_owner = owner;
    start(QThread::IdlePriority);
    return true;
}

bool BackgroundDownloadFile::Stop()
{
    // The flag and the null owner must be in place before the event is set, or the woken thread
    // could still find an owner and go back to sleep, and wait() would not return.
    m_stopRequested = true;
    m_owner = nullptr;
    m_work.set();
    wait();
    return true;
}

bool BackgroundDownloadFile::Wake()
{
    m_work.set();
    return true;
}

bool BackgroundDownloadFile::WaitForWork()
{
    m_work.wait();
    return true;
}

void BackgroundDownloadFile::SetTransferTimeout(int milliseconds)
{
    g_transferTimeout = milliseconds;
}

QString BackgroundDownloadFile::LocalFileName(const UPnPFileInfo& info)
{
    // The line breaks keep the three parts apart, so handle 1 with id "23" and handle 12 with id
    // "3" hash differently. Twelve hex digits tell apart items with equal titles, and the same
    // three parts give the same name again, which lets downloadFile find an earlier file.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(info.serverHandle) + '\n' + info.id.toUtf8() + '\n' + info.url.toUtf8());
    return SafeTitle(info.name) + QLatin1Char('-') + QString::fromLatin1(hash.result().toHex().left(12)) +
           SafeExtension(info.url);
}

qint64 BackgroundDownloadFile::MaxDownloadBytes(const UPnPFileInfo& info)
{
    return info.fileSize > 0 ? std::min<qint64>(info.fileSize, Canvora::kMaxPictureFileBytes) : Canvora::kMaxPictureFileBytes;
}

bool BackgroundDownloadFile::FetchToFile(QNetworkAccessManager& network, const QString& url, const QString& path,
                                         qint64 maxBytes, const std::atomic<bool>* stopRequested)
{
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;

    QNetworkRequest request(address);
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Connection", "close");
    request.setTransferTimeout(g_transferTimeout);
    QNetworkReply* reply = network.get(request);
    reply->setReadBufferSize(1 << 20);  // the body waits in the network, not in memory
    bool written = true;
    qint64 received = 0;
    bool tooLarge = false;
    // Sets tooLarge before abort(), which can emit finished and so re-enter these handlers. A body
    // of exactly maxBytes passes.
    const auto refuseBeyond = [&](qint64 bytes) {
        if (bytes <= maxBytes || tooLarge) return;
        tooLarge = true;
        qDebug() << "download of" << url << "stopped: more than the" << maxBytes << "bytes expected";
        reply->abort();
    };
    // As the context of the connections, the loop drops them when it is destroyed; the lambdas
    // refer to locals, and the reply can outlive this call through deleteLater.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop,
                     [&] { refuseBeyond(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Asks for one byte more than the limit leaves: with maxBytes 100 and 90 received it reads
        // up to 11, and the 101st byte is enough to refuse the body.
        const QByteArray data = reply->read(std::max<qint64>(0, maxBytes + 1 - received));
        received += data.size();
        refuseBeyond(received);
        if (!tooLarge && file.write(data) != data.size()) written = false;
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer stopPoll;
    if (stopRequested) {
        // The stop comes from another thread, but a reply may be aborted only on its own, so the
        // flag is polled here every 50 ms.
        QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
            if (*stopRequested) reply->abort();
        });
        stopPoll.start(50);
    }
    // A reply that has already finished would never quit the loop.
    if (!reply->isFinished()) loop.exec();
    if (!tooLarge) {
        const QByteArray rest = reply->read(std::max<qint64>(0, maxBytes + 1 - received));
        received += rest.size();
        refuseBeyond(received);
        if (file.write(rest) != rest.size()) written = false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool complete =
        written && !tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    reply->deleteLater();
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void BackgroundDownloadFile::run()
{
    videohelper::Reference videoHelper;
    // Created here and not in the constructor, since a QObject belongs to the thread that makes it
    // and this thread sends the requests.
    QNetworkAccessManager network;
    m_network = &network;
    for (;;) {
        if (!m_owner) break;
        // The reset comes before the owner and the items are looked at. A Wake or Stop after this
        // point leaves the event set, so the wait below returns at once instead of missing it; a
        // Stop just before it is caught by the second owner check.
        m_work.reset();
        QVXUPnPFiles* owner = m_owner;
        if (!owner) break;
        std::unique_ptr<QVXUPnPFile> item = owner->GetNextFileToDO();
        if (item) {
            int result = 1;
            switch (item->info.mediaClass) {
            case 3: result = downloadFile(item.get()); break;
            case 1: result = makeVideoThumbnail(item.get()); break;
            case 2: result = processMusicFile(item.get()); break;
            default: break;
            }
            item->info.isDone = true;
            // A stopped fetch leaves the item undone, so it comes again after a restart.
            if (result != 0 && m_owner) owner->updatePhotoFile(item.get());
            if (result == 0 || !m_owner) break;
            continue;  // straight on to the next item
        }
        WaitForWork();
    }
    m_network = nullptr;
}

int BackgroundDownloadFile::downloadFile(QVXUPnPFile* item)
{
    if (!m_network) return 1;
    const QString path = QDir(m_folder).filePath(LocalFileName(item->info));
    // FetchToFile gives the name only to a whole body, so an existing file can be used without
    // fetching it again.
    if (!QFileInfo::exists(path)) {
        const bool fetched = FetchToFile(*m_network, item->info.url, path, MaxDownloadBytes(item->info), &m_stopRequested);
        // Checked before the result: a stop leaves the item undone even if the file was completed,
        // and a later run then finds the file.
        if (m_stopRequested || !m_owner) return 0;
        if (!fetched) return 1;  // handled: no local copy, no thumbnail
    }
    item->info.fullPath = path;
    std::u16string wide = path.toStdU16String();
    if (win::HGLOBAL dib = IxOpenFileThumbnail(wide.c_str(), kThumbnailSize, kThumbnailSize, 0, 0)) {
        DibHandleToBmpBytes(dib, item->thumbnailBytes);
        win::GlobalFree(dib);
    }
    return 1;
}

int BackgroundDownloadFile::makeVideoThumbnail(QVXUPnPFile* item)
{
    item->info.format = GetFileExtension(QUrl(item->info.url).path()).remove(QLatin1Char('.'));
    MediaBasicInfo info;
    if (info.ReadFileWithThumbnail(item->info.url, kVideoThumbnailSize, kVideoThumbnailSize) < 0) return 1;
    item->info.width = info.width;
    item->info.height = info.height;
    item->info.duration = info.duration / 1000;
    item->info.aspectX = info.aspectX;
    item->info.aspectY = info.aspectY;
    if (!info.artist.isEmpty()) item->info.artist = info.artist;
    // Decoded on the thread that shows it.
    item->thumbnailBytes = info.thumbnail;
    return 2;
}

int BackgroundDownloadFile::processMusicFile(QVXUPnPFile*)
{
    return 1;
}
