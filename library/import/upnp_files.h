// The media items of one kind that browses of UPnP servers found since the collection was last
// emptied, kept in name order. Picture collections also fetch each picture into a private
// temporary folder and make its thumbnail, on a worker thread of their own.
#pragma once

#include "library/import/media_item_type.h"
#include "library/import/upnp_file.h"

#include <QList>
#include <QPair>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

class BackgroundDownloadFile;
class CUPnPControler;
struct UPnPFileInfo;

class QVXUPnPFiles : public QObject {
    Q_OBJECT

public:
    QVXUPnPFiles(QObject* parent, MEDIA_ITEM_TYPE kind);
    explicit QVXUPnPFiles(MEDIA_ITEM_TYPE kind) : QVXUPnPFiles(nullptr, kind) {}
    ~QVXUPnPFiles() override;

    MEDIA_ITEM_TYPE kind() const { return m_kind; }

    // Browses the server's container; the items come through photoFileAdded, the end through
    // signal_browseFinish.
    void LoadUPnPFileList(void* server, const char* container);
    // Abandons the browses, stops the worker, empties the collection and emits signal_clear. The
    // items are freed as the views let them go.
    void CancelLoadingUPnPFiles();
    // Where the worker looks for its next item first; 0 for a negative index.
    void SetFirstShowIndex(int index);
    // A copy of the next item the worker has not handled (from the first shown one on, then from
    // the start), without its decoded thumbnail; null when every item is handled.
    std::unique_ptr<QVXUPnPFile> GetNextFileToDO();

    // Lists a copy of the item at its place by name, unless an item of the same address, or of the
    // same id on the same server, is listed; whether it was listed.
    bool addPhotoFile(QVXUPnPFile* file);
    // Copies the item over the listed one of the same id and server; true. Safe from any thread: the
    // change and its signal happen on the collection's thread.
    bool updatePhotoFile(QVXUPnPFile* file);
    // Takes the listed item of the same id and server out of the list; it is freed once no view
    // holds it (QVXUPnPFile::hold).
    bool deletePhotoFile(QVXUPnPFile* file);

    int photoFilesCount();
    QVXUPnPFile* getPhotoFile(int index);
    QVXUPnPFile* findPhotoFile(const QString& url);
    int getPhotoFileIndex(const QString& url);
    QVXUPnPFile* findPhotoFileByID(const QString& id);
    QStringList getAllPhotoFilesTagList() { return {}; }

    void lockBuffer() { m_buffer.lock(); }
    void unlockBuffer() { m_buffer.unlock(); }
    void copyBuffer(QList<QVXUPnPFile*>& files);
    void copyBuffer(QVector<QVXUPnPFile*>& files);

    // The name order: a strict weak order by the user's collation, null items last.
    static bool sortByFileNameAscending(const QVXUPnPFile* a, const QVXUPnPFile* b);

    // The private folder that downloads go to (mode 0700, removed with the collection).
    QString tempFolder() const { return m_tempFolder.path(); }

signals:
    void photoFileAdded(int index, QVXUPnPFile* file);
    void photoFileUpdated(int index, QVXUPnPFile* file);
    void photoFileDeleted(QVXUPnPFile* file);
    void signal_clear();
    void signal_browseFinish();

protected:
    void customEvent(QEvent* event) override;

private:
    void _BrowseContentResult(const std::vector<UPnPFileInfo>& records);
    void applyUpdate(const QVXUPnPFile& file);
    int indexOfId(const QString& id);
    // Items are the same by server and id: each server chooses its ids alone.
    using ItemKey = QPair<std::uint32_t, QString>;
    static ItemKey keyOf(const UPnPFileInfo& info) { return {info.serverHandle, info.id}; }
    void forget(const QVXUPnPFile& item);
    void clearPhotoFiles();

    MEDIA_ITEM_TYPE m_kind;
    QList<QVXUPnPFile*> m_items;  // each held by the collection
    QSet<QString> m_urls;  // of the listed items
    QSet<ItemKey> m_ids;
    QSet<ItemKey> m_handedOut;  // given to the worker, its result not back yet
    std::mutex m_buffer;
    std::unique_ptr<CUPnPControler> m_controler;
    QTemporaryDir m_tempFolder;
    std::unique_ptr<BackgroundDownloadFile> m_worker;
    int m_firstShowIndex = 0;
};
