// One video of the library in memory: a copy of its "VideoInfo" row (a whole file, or a clip of one
// with its marks) and two flags. Video items keep no decoded pictures.
#pragma once

#include "library/storage/video_info_db.h"

#include <QMetaType>
#include <QPixmap>

class QVXVideoFile {
public:
    QVXVideoFile() = default;
    QVXVideoFile(const QVXVideoFile&) = default;
    QVXVideoFile& operator=(const QVXVideoFile&) = default;
    virtual ~QVXVideoFile();

    // Replaces the record; the flags keep their values.
    void setDBImageInfo(DBVideoInfo& info);

    // The stored thumbnail decoded anew on every call; null when there is none or it is no BMP.
    // Pixmaps belong on the GUI thread.
    QPixmap getPixmapSmall();
    // Videos have one thumbnail size: always null.
    QPixmap getPixmapMini();
    QPixmap getPixmapMedium();
    QPixmap getPixmapLarge();
    // Nothing to drop: no pixmap is kept.
    void saveMemory() {}

    DBVideoInfo videoInfo;
    bool fileExists = true;    // whether the file existed when the collection took the item
    bool infoComplete = true;  // false while the background service has still to read the video
};

// Items cross threads in the collections' queued signals.
Q_DECLARE_METATYPE(QVXVideoFile*)
