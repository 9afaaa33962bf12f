// The photo roll (the photos that the camera's import stored) and edited photos.
#include "library/collections/photo_files.h"

#include "library/collections/photo_tables.h"
#include "library/collections/table_sql.h"

using collections::OnTable;
using collections::Select;

void QVXPhotoFiles::loadPhotoRoll()
{
    loadRows("select * from %1 where fIsDeleted=0 and fIsPhotoRoll=1", nullptr, true);
}

bool QVXPhotoFiles::isPhotoRoll(QString& fullPath)
{
    ImageInfoDB& infos = ImageInfoTable();
    // A backslash is an ordinary character of a file name here, so the path is taken as it is.
    QSqlQuery row = Select(infos, OnTable(infos, "select fIsPhotoRoll from %1 where fullPath=?"), {fullPath});
    return row.next() && row.value(0).toBool();
}

int QVXPhotoFiles::getLatestPhotoRollID()
{
    ImageInfoDB& infos = ImageInfoTable();
    int latestId = -1;
    QDateTime latest(QDate(70, 1, 1), QTime(0, 0));
    QSqlQuery rows = Select(infos, OnTable(infos, "select mediaModifyDate, id from %1 where fIsPhotoRoll=1"));
    while (rows.next()) {
        const QDateTime modified = storage::DateTimeFromSql(rows.value(0));
        if (!modified.isValid() || modified < latest) continue;
        latest = modified;
        latestId = rows.value(1).toInt();
    }
    return latestId;
}

bool QVXPhotoFiles::saveModifiedPhoto(QVXPhotoFile* photoFile, QString& newPath, bool isOriginal,
                                      DBImageThumbnail& mini, DBImageThumbnail& small, DBImageThumbnail& medium,
                                      DBImageThumbnail& large)
{
    if (!photoFile) return false;
    ImageInfoDB& infos = ImageInfoTable();
    AlbumFileListDB& albumLists = *getDatabaseService()->getAlbumFileListDB();
    const DBImageInfo& info = photoFile->dbImageInfo;
    const QString move = OnTable(infos, "update %1 set fullPath=? , fIsEdited=%2 , fRotateAngle=%3 , fileSize=%4 , "
                                         "mediaModifyDate=? where id=%5")
                             .arg(isOriginal ? 0 : 1)
                             .arg(info.fRotateAngle)
                             .arg(info.fileSize)
                             .arg(info.id);
    // The photo, its thumbnails and its album entries follow the new path only once its row does.
    if (!collections::Execute(infos, move, {newPath, storage::SqlValue(info.mediaModifyDate)})) return false;

    m_items.changeUnderLock(photoFile, [&](QVXPhotoFile& item) {
        item.dbImageInfo.originalPath = isOriginal ? QString() : item.dbImageInfo.fullPath;
        item.dbImageInfo.fullPath = newPath;
        item.dbImageInfo.fIsEdited = !isOriginal;
        item.saveMemory();
    });
    saveThumbnail(mini, small, medium, large);
    updatePhotoFile(photoFile);
    collections::Execute(albumLists, OnTable(albumLists, "update %1 set fullPath=? where fileID=%2").arg(info.id),
                         {newPath});
    return true;
}

bool QVXPhotoFiles::HasTitle(QString& title)
{
    ImageInfoDB& infos = ImageInfoTable();
    return collections::HasRow(infos, OnTable(infos, "select id from %1 where name=? COLLATE NOCASE"), {title});
}
