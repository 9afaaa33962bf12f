// One photo of the local catalogue of online albums in memory: a copy of its "OnlineImageInfo" row.
// The collections own the items; views and online albums hold pointers.
#pragma once

#include "library/storage/online_image_db.h"

#include <QMetaType>
#include <QStringList>

class QVXPhotoOnlineFile {
public:
    QVXPhotoOnlineFile() = default;
    QVXPhotoOnlineFile(const QVXPhotoOnlineFile&) = default;
    QVXPhotoOnlineFile& operator=(const QVXPhotoOnlineFile&) = default;
    virtual ~QVXPhotoOnlineFile() = default;

    void setDBOnlineImageInfo(DBOnlineImageInfo& info) { dbOnlineImageInfo = info; }
    QString getFullPath() const { return dbOnlineImageInfo.fullPath; }
    QString getName() const { return dbOnlineImageInfo.name; }
    // The names of the people found in the photo; none are read yet.
    QStringList& getPeopleNameList() { return peopleNameList; }
    // Drops the decoded thumbnails; the item holds none yet.
    void saveMemory() {}

    DBOnlineImageInfo dbOnlineImageInfo;

private:
    QStringList peopleNameList;
};

Q_DECLARE_METATYPE(QVXPhotoOnlineFile*)
