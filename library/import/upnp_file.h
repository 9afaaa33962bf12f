// One media item of a UPnP server as the file collection lists it: its record, and the thumbnail
// that the download worker made for it (as BMP file bytes, decoded on first use).
#pragma once

#include "library/import/upnp_file_info.h"
#include "library/storage/slide_show_file.h"

#include <QByteArray>
#include <QMetaType>
#include <QPixmap>
#include <QStringList>

#include <atomic>
#include <mutex>

class QVXUPnPFile : public ISlideShowFile {
public:
    QVXUPnPFile() = default;
    QVXUPnPFile(const QVXUPnPFile& other);
    // Copies the record and both forms of the thumbnail under this item's lock.
    QVXUPnPFile& operator=(const QVXUPnPFile& other);
    virtual ~QVXUPnPFile() = default;

    QString getFullPath() override { return info.fullPath; }
    QString getName() override { return info.name; }
    // The thumbnail, decoded from its bytes when needed; null without bytes or when they do not decode.
    QPixmap getPixmapSmall() override;
    int getRotateAngle() override { return 0; }
    QPixmap getPixmapMedium() override { return getPixmapSmall(); }

    void setThumbnail(const QPixmap& thumbnail);
    // Drops the decoded thumbnail; the bytes stay.
    void saveMemory();
    QStringList getPhotoFileTagList() { return {}; }
    // Nonzero when the other item has the same address, or the same id on the same server.
    int IsSameFile(const QVXUPnPFile* other) const;
    // Whether the other item is the same item of the same server (ids are the servers' own).
    bool SameItem(const UPnPFileInfo& other) const { return info.serverHandle == other.serverHandle && info.id == other.id; }

    // Views that show an item hold it. An item of a collection is freed when the collection has let
    // it go (cleared or deleted it) and the last view has too; other items are never freed by this.
    void hold();
    void letGo();

    UPnPFileInfo info;
    QByteArray thumbnailBytes;

private:
    friend class QVXUPnPFiles;
    // A new item owned by its holders, the collection that makes it being the first.
    static QVXUPnPFile* makeShared(const QVXUPnPFile& from);

    std::mutex m_lock;  // the thumbnail and assignment
    QPixmap m_thumbnail;
    std::atomic<int> m_holders{0};
    bool m_freedByHolders = false;  // set before the item is shared, never changed
};

Q_DECLARE_METATYPE(QVXUPnPFile*)
