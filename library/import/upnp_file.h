// One media item of a UPnP server as the file collection lists it: its record, and the thumbnail
// that the download worker made for it (as BMP file bytes, decoded on first use).
#pragma once

#include "library/import/upnp_file_info.h"
#include "library/storage/slide_show_file.h"

#include <QByteArray>
#include <QMetaType>
#include <QPixmap>
#include <QStringList>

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
    // Nonzero when the other item has the same address or the same id.
    int IsSameFile(const QVXUPnPFile* other) const;

    UPnPFileInfo info;
    QByteArray thumbnailBytes;

private:
    std::mutex m_lock;  // the thumbnail and assignment
    QPixmap m_thumbnail;
};

Q_DECLARE_METATYPE(QVXUPnPFile*)
