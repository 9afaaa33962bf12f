#include "library/collections/photo_online_file.h"

#include "library/collections/photo_tables.h"
#include "library/collections/thumbnail_pixmap.h"

namespace {

std::array<SQLiteDatabase*, 4> OnlineThumbnailTables()
{
    DatabaseService& service = *getDatabaseService();
    return {service.getOnlineImageThumbnailMiniDB(), service.getOnlineImageThumbnailSmallDB(),
            service.getOnlineImageThumbnailMediumDB(), service.getOnlineImageThumbnailLargeDB()};
}

}  // namespace

QVXPhotoOnlineFile::QVXPhotoOnlineFile() : recentPixmapSize(ThumbnailNone) {}

QVXPhotoOnlineFile::QVXPhotoOnlineFile(const QVXPhotoOnlineFile& other)
    : ISlideShowFile(other),
      dbOnlineImageInfo(other.dbOnlineImageInfo),
      peopleNameList(other.peopleNameList),
      pixmaps(other.pixmaps ? std::make_unique<std::array<QPixmap, 4>>(*other.pixmaps) : nullptr),
      recentPixmapSize(other.recentPixmapSize)
{
}

QVXPhotoOnlineFile& QVXPhotoOnlineFile::operator=(const QVXPhotoOnlineFile& other)
{
    if (this == &other) return *this;
    dbOnlineImageInfo = other.dbOnlineImageInfo;
    peopleNameList.clear();
    pixmaps.reset();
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
    switch (recentPixmapSize) {
    case ThumbnailMini:
    case ThumbnailNone: return getPixmapMini();
    case ThumbnailSmall: return getPixmapSmall();
    case ThumbnailMedium: return getPixmapMedium();
    case ThumbnailLarge: return getPixmapLarge();
    default: return {};
    }
}

QPixmap QVXPhotoOnlineFile::thumbnail(int size)
{
    recentPixmapSize = size;
    if (pixmaps && !(*pixmaps)[size].isNull()) return (*pixmaps)[size];
    const QPixmap pixmap = collections::LoadThumbnail(*OnlineThumbnailTables()[size], dbOnlineImageInfo.fullPath);
    if (pixmap.isNull()) return {};
    if (!pixmaps) pixmaps = std::make_unique<std::array<QPixmap, 4>>();
    (*pixmaps)[size] = pixmap;
    return pixmap;
}

QStringList QVXPhotoOnlineFile::getPhotoOnlineFileTagList()
{
    return dbOnlineImageInfo.mediaTag.split(QLatin1Char(','), Qt::SkipEmptyParts, Qt::CaseSensitive);
}

QStringList& QVXPhotoOnlineFile::getPeopleNameList()
{
    if (peopleNameList.isEmpty()) peopleNameList = collections::PeopleNamesOf(dbOnlineImageInfo.fullPath);
    return peopleNameList;
}

void QVXPhotoOnlineFile::saveMemory()
{
    pixmaps.reset();
    recentPixmapSize = ThumbnailNone;
}
