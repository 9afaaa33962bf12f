// One video of the library in memory: a copy of its "VideoInfo" row (a whole file, or a clip of one
// between its marks). The collections own the items; views and playlists hold pointers.
#pragma once

#include "library/storage/video_info_db.h"

#include <QMetaType>

class QVXVideoFile {
public:
    QVXVideoFile() = default;
    QVXVideoFile(const QVXVideoFile&) = default;
    QVXVideoFile& operator=(const QVXVideoFile&) = default;
    virtual ~QVXVideoFile() = default;

    // Replaces the record; the two flags keep their values.
    void setDBImageInfo(DBVideoInfo& info) { videoInfo = info; }
    // Video items keep no decoded pictures: nothing to drop.
    void saveMemory() {}

    DBVideoInfo videoInfo;
    bool fileExists = true;    // whether the file existed when it was added
    bool infoComplete = true;  // false while its information and thumbnail are still to be read
};

Q_DECLARE_METATYPE(QVXVideoFile*)
