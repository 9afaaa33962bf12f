// The worker thread of a picture collection of UPnP items: takes the collection's items one at a
// time, fetches each picture over HTTP into the collection's private folder, makes its thumbnail
// and gives the item back. It sleeps while there is nothing to do and is woken by the collection.
#pragma once

#include "library/import/manual_reset_event.h"
#include "library/import/upnp_file.h"

#include <QString>
#include <QThread>

#include <atomic>

class QNetworkAccessManager;
class QVXUPnPFiles;

class BackgroundDownloadFile : public QThread {
    Q_OBJECT

public:
    // Edge of a thumbnail.
    static constexpr int kThumbnailSize = 384;
    static constexpr int kVideoThumbnailSize = 256;

    BackgroundDownloadFile(QVXUPnPFiles* owner, const QString& folder);
    ~BackgroundDownloadFile() override;  // stops the thread

    // Starts the thread at idle priority for the owner; true.
    bool Start(QVXUPnPFiles* owner);
    // Ends a fetch in progress (leaving no file of it), and waits until the thread has ended; true.
    bool Stop();
    // Tells the thread that there is work (it goes on by itself while items remain); true.
    bool Wake();
    // Waits for work; true when it came.
    bool WaitForWork();

    // How long a fetch may go without receiving anything before it is given up.
    static void SetTransferTimeout(int milliseconds);

    // The local file of an item in the folder: its title made safe (no separators, no "..", no
    // control characters, bounded), a part that tells the item apart, and the extension of its
    // address.
    static QString LocalFileName(const UPnPFileInfo& info);

    // What a picture's download may bring when its item declares no size (and at most when it
    // does): no picture file that can be read is larger.
    static qint64 MaxDownloadBytes(const UPnPFileInfo& info);

    // Fetches the address into the path: the body goes to a temporary file beside it that takes the
    // path's name only when the whole body came with a success status. False otherwise, and no file
    // is left; a body (or a declared length) above `maxBytes` ends the fetch as failed.
    // `stopRequested` is polled; a fetch that sees it set ends at once.
    static bool FetchToFile(QNetworkAccessManager& network, const QString& url, const QString& path, qint64 maxBytes,
                            const std::atomic<bool>* stopRequested = nullptr);

protected:
    void run() override;

private:
    int downloadFile(QVXUPnPFile* item);
    int makeVideoThumbnail(QVXUPnPFile* item);
    int processMusicFile(QVXUPnPFile* item);

    std::atomic<QVXUPnPFiles*> m_owner;
    QString m_folder;
    ManualResetEvent m_work;
    std::atomic<bool> m_stopRequested{false};
    QNetworkAccessManager* m_network = nullptr;  // the thread's, while it runs
};
