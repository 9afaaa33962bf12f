// One photo of the local catalogue of online albums in memory: a copy of its "OnlineImageInfo" row,
// and caches filled on demand: the four thumbnails, as stored (never turned; a caller that wants
// them upright turns them by getRotateAngle), and the names of the people found in it. The
// collections own the items; views and online albums hold pointers.
#pragma once

#include "library/collections/thumbnail_cache.h"
#include "library/storage/online_image_db.h"
#include "library/storage/slide_show_file.h"

#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QVXPhotoOnlineFile : public ISlideShowFile {
public:
    QVXPhotoOnlineFile();
    // Copies everything, the cached thumbnails (shared) included.
    QVXPhotoOnlineFile(const QVXPhotoOnlineFile& other);
    // Copies the record only: the caches start empty, the size asked for last stays.
    QVXPhotoOnlineFile& operator=(const QVXPhotoOnlineFile& other);
    virtual ~QVXPhotoOnlineFile();

    // Replaces the record; the caches stay as they are.
    void setDBOnlineImageInfo(DBOnlineImageInfo& info);

    QString getFullPath() override;
    QString getName() override;
    int getRotateAngle() override;

    // The thumbnail of one size as stored; null when the size has no row or its bytes are no BMP
    // (a null picture is not kept: the next call reads again). Pixmaps belong on the GUI thread.
    QPixmap getPixmapMini();
    QPixmap getPixmapSmall() override;
    QPixmap getPixmapMedium() override;
    QPixmap getPixmapLarge();
    // The thumbnail of the size asked for last (Mini when none was asked for).
    QPixmap getPixmapRecent();
    // The tags of the record (separated by ","), without empty ones; not trimmed.
    QStringList getPhotoOnlineFileTagList();
    // The names of the people of the photo's face rows; read once, while it is still empty.
    QStringList& getPeopleNameList();
    // Drops the cached thumbnails.
    void saveMemory();

    DBOnlineImageInfo dbOnlineImageInfo;

private:
    QPixmap thumbnail(int size);

    QStringList peopleNameList;
    ThumbnailCache thumbnails;
};

// Items cross threads in the collections' queued signals.
Q_DECLARE_METATYPE(QVXPhotoOnlineFile*)
