// What the library holds under a photo's path, and whether a photo file differs from its row.
#pragma once

#include "library/storage/image_info_db.h"

#include <QDateTime>

namespace collections {

// Times count to the second, as the tables store them.
bool SameSecond(const QDateTime& a, const QDateTime& b);

// The first "ImageInfo" row of a path: its id, time, size and trash mark.
struct StoredPhoto {
    bool found = false;
    int id = 0;
    QDateTime modified;
    qint64 size = 0;
    bool inTrash = false;
};

// Looked up on the calling thread's connection.
StoredPhoto FindStoredPhoto(ImageInfoDB& infos, const QString& fullPath);

// The file was replaced or touched since the row was written.
bool PhotoChanged(const StoredPhoto& stored, const DBImageInfo& info);

}  // namespace collections
