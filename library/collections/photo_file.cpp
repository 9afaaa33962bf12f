/*
 * Holds one photo's record and reads its pictures and people's names from the database on demand.
 * The four size getters go through thumbnail(), which loads the stored picture, turns it and
 * leaves it in the cache. These lookups go by the record's path, so assignment empties the caches
 * along with replacing the record, while setDBImageInfo replaces the record alone.
 */
#include "library/collections/photo_file.h"

#include "library/collections/photo_tables.h"
#include "library/collections/table_sql.h"
#include "library/collections/thumbnail_pixmap.h"

#include <QTransform>

using collections::OnTable;
using collections::Select;

QVXPhotoFile::QVXPhotoFile() = default;

QVXPhotoFile::QVXPhotoFile(const QVXPhotoFile& other)
    : ISlideShowFile(other),
      dbImageInfo(other.dbImageInfo),
      peopleNameList(other.peopleNameList),
      thumbnails(other.thumbnails)
{
}

QVXPhotoFile& QVXPhotoFile::operator=(const QVXPhotoFile& other)
{
    // Without this check, assigning an item to itself would empty its caches.
    if (this == &other) return *this;
    dbImageInfo = other.dbImageInfo;
    peopleNameList.clear();
    thumbnails.dropPictures();
    return *this;
}

QVXPhotoFile::~QVXPhotoFile() = default;

void QVXPhotoFile::setDBImageInfo(DBImageInfo& info)
{
    dbImageInfo = info;
}

QString QVXPhotoFile::getFullPath()
{
    return dbImageInfo.fullPath;
}

QString QVXPhotoFile::getName()
{
    return dbImageInfo.name;
}

int QVXPhotoFile::getRotateAngle()
{
    return dbImageInfo.fRotateAngle;
}

QString QVXPhotoFile::getPhotoFileTag()
{
    return dbImageInfo.mediaTag;
}

QPixmap QVXPhotoFile::getPixmapMini()
{
    return thumbnail(ThumbnailMini);
}

QPixmap QVXPhotoFile::getPixmapSmall()
{
    return thumbnail(ThumbnailSmall);
}

QPixmap QVXPhotoFile::getPixmapMedium()
{
    return thumbnail(ThumbnailMedium);
}

QPixmap QVXPhotoFile::getPixmapLarge()
{
    return thumbnail(ThumbnailLarge);
}

QPixmap QVXPhotoFile::getPixmapRecent()
{
    return RecentThumbnail(*this, thumbnails.recentSize());
}

QPixmap QVXPhotoFile::thumbnail(int size)
{
    return thumbnails.get(size, [&] {
        // The size constant doubles as the index into the tables, so both must keep the same
        // order.
        QPixmap pixmap = collections::LoadThumbnail(*PhotoThumbnailTables()[size], dbImageInfo.fullPath);
        if (pixmap.isNull()) return pixmap;
        // The angle of the row, not of the record: the cache holds the picture as stored.
        ImageInfoDB& infos = ImageInfoTable();
        QSqlQuery angle = Select(infos, OnTable(infos, "select fRotateAngle from %1 where fullPath=?"),
                                 {dbImageInfo.fullPath});
        if (angle.next()) {
            // An angle of 450 becomes 90 and is turned, 360 becomes 0 and skips the transform, and
            // -90 stays -90 and turns the other way.
            const int degrees = angle.value(0).toInt() % 360;
            if (degrees != 0) pixmap = pixmap.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
        }
        return pixmap;
    });
}

QByteArray QVXPhotoFile::getByteArraySmall()
{
    ImageThumbnailDB& small = *getDatabaseService()->getImageThumbnailSmallDB();
    QSqlQuery stored =
        Select(small, OnTable(small, "select thumbnail from %1 where fullPath=?"), {dbImageInfo.fullPath});
    return stored.next() ? stored.value(0).toByteArray() : QByteArray();
}

QStringList& QVXPhotoFile::getPeopleNameList()
{
    // An empty list stands for not read yet, so a photo without names is looked up again on each
    // call.
    if (peopleNameList.isEmpty()) peopleNameList = collections::PeopleNamesOf(dbImageInfo.fullPath);
    return peopleNameList;
}

void QVXPhotoFile::saveMemory()
{
    // The names are kept here, unlike in assignment.
    thumbnails.clear();
}
