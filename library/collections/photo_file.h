// One photo of the library in memory: a copy of its "ImageInfo" row, and caches filled on demand:
// the four thumbnails (read from the thumbnail files, turned by the photo's stored angle) and the
// names of the people found in it. The collections own the items; everyone else holds pointers.
#pragma once

#include "library/collections/thumbnail_cache.h"
#include "library/storage/image_info_db.h"
#include "library/storage/slide_show_file.h"

#include <QByteArray>
#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QVXPhotoFile : public ISlideShowFile {
public:
    QVXPhotoFile();
    // Copies everything, the cached thumbnails (shared) included.
    QVXPhotoFile(const QVXPhotoFile& other);
    // Copies the record only: the caches start empty, the size asked for last stays.
    QVXPhotoFile& operator=(const QVXPhotoFile& other);
    virtual ~QVXPhotoFile();

    // Replaces the record; the caches stay as they are.
    void setDBImageInfo(DBImageInfo& info);

    QString getFullPath() override;
    QString getName() override;
    int getRotateAngle() override;
    QString getPhotoFileTag();

    // The thumbnail of one size, turned by the angle stored in the photo's row; null when the
    // size has no row or its bytes are no BMP. Pixmaps belong on the GUI thread.
    QPixmap getPixmapMini();
    QPixmap getPixmapSmall() override;
    QPixmap getPixmapMedium() override;
    QPixmap getPixmapLarge();
    // The thumbnail of the size asked for last (Mini when none was asked for).
    QPixmap getPixmapRecent();
    // The stored bytes of the Small thumbnail, unturned; empty when it has no row.
    QByteArray getByteArraySmall();
    // The names of the people of the photo's face rows, one per face, in the order of the rows;
    // read once, while it is still empty.
    QStringList& getPeopleNameList();
    // Drops the cached thumbnails.
    void saveMemory();

    DBImageInfo dbImageInfo;

private:
    QPixmap thumbnail(int size);

    QStringList peopleNameList;
    ThumbnailCache thumbnails;
};

// Items cross threads in the collections' queued signals.
Q_DECLARE_METATYPE(QVXPhotoFile*)
