/*
 * Answers for one photo from its record and reads thumbnails and people's names from the database
 * when they are first asked for. The getters of a fixed size all go through thumbnail(), where the
 * cache runs the loader only for a picture it lacks. Those reads use the record's full path, so
 * the caches are valid only for the path they were filled with.
 */
#include "library/collections/photo_online_file.h"

#include "library/collections/photo_tables.h"
#include "library/collections/thumbnail_pixmap.h"

QVXPhotoOnlineFile::QVXPhotoOnlineFile() = default;

QVXPhotoOnlineFile::QVXPhotoOnlineFile(const QVXPhotoOnlineFile& other)
    : ISlideShowFile(other),
      dbOnlineImageInfo(other.dbOnlineImageInfo),
      peopleNameList(other.peopleNameList),
      thumbnails(other.thumbnails)
{
}

QVXPhotoOnlineFile& QVXPhotoOnlineFile::operator=(const QVXPhotoOnlineFile& other)
{
    // Assigning an item to itself would otherwise empty its caches for nothing.
    if (this == &other) return *this;
    dbOnlineImageInfo = other.dbOnlineImageInfo;
    // The names and pictures were read for the old record's path and may not belong to the new
    // one.
    peopleNameList.clear();
    thumbnails.dropPictures();
    return *this;
}

QVXPhotoOnlineFile::~QVXPhotoOnlineFile() = default;

void QVXPhotoOnlineFile::setDBOnlineImageInfo(DBOnlineImageInfo& info)
{
    dbOnlineImageInfo = info;
}

QString QVXPhotoOnlineFile::getFullPath()
{
    return dbOnlineImageInfo.fullPath;
}

QString QVXPhotoOnlineFile::getName()
{
    return dbOnlineImageInfo.name;
}

int QVXPhotoOnlineFile::getRotateAngle()
{
    return dbOnlineImageInfo.fRotateAngle;
}

QPixmap QVXPhotoOnlineFile::getPixmapMini()
{
    return thumbnail(ThumbnailMini);
}

QPixmap QVXPhotoOnlineFile::getPixmapSmall()
{
    return thumbnail(ThumbnailSmall);
}

QPixmap QVXPhotoOnlineFile::getPixmapMedium()
{
    return thumbnail(ThumbnailMedium);
}

QPixmap QVXPhotoOnlineFile::getPixmapLarge()
{
    return thumbnail(ThumbnailLarge);
}

QPixmap QVXPhotoOnlineFile::getPixmapRecent()
{
    return RecentThumbnail(*this, thumbnails.recentSize());
}

QPixmap QVXPhotoOnlineFile::thumbnail(int size)
{
    return thumbnails.get(size, [&] {
        // The size is also the index into the table list, so the Thumbnail constants and the order
        // of the tables must agree.
        return collections::LoadThumbnail(*OnlineThumbnailTables()[size], dbOnlineImageInfo.fullPath);
    });
}

QStringList QVXPhotoOnlineFile::getPhotoOnlineFileTagList()
{
    // "a,,b" gives "a" and "b", while "a, b" gives "a" and " b" with its space.
    return dbOnlineImageInfo.mediaTag.split(QLatin1Char(','), Qt::SkipEmptyParts, Qt::CaseSensitive);
}

QStringList& QVXPhotoOnlineFile::getPeopleNameList()
{
    // An empty list also means not read yet, so a photo without people is queried again on each
    // call.
    if (peopleNameList.isEmpty()) peopleNameList = collections::PeopleNamesOf(dbOnlineImageInfo.fullPath);
    return peopleNameList;
}

void QVXPhotoOnlineFile::saveMemory()
{
    thumbnails.clear();
}
