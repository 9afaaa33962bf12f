// The photo roll (the photos that the camera's import stored) and edited photos.
#include "library/collections/photo_files.h"


using collections::OnTable;
using collections::Select;

void QVXPhotoFiles::loadPhotoRoll()
{
    loadRows("select * from %1 where fIsDeleted=0 and fIsPhotoRoll=1", nullptr, true);
}

bool QVXPhotoFiles::isPhotoRoll(QString& fullPath)
{
    ImageInfoDB& infos = PhotoFileKind::infoTable();
    // A backslash is an ordinary character of a file name here, so the path is taken as it is.
    QSqlQuery row = Select(infos, OnTable(infos, "select fIsPhotoRoll from %1 where fullPath=?"), {fullPath});
    return row.next() && row.value(0).toBool();
}

int QVXPhotoFiles::getLatestPhotoRollID()
{
    ImageInfoDB& infos = PhotoFileKind::infoTable();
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
    ImageInfoDB& infos = PhotoFileKind::infoTable();
    AlbumFileListDB& albumLists = *getDatabaseService()->getAlbumFileListDB();
    const DBImageInfo info = recordOf(*photoFile);
    const QString originalPath = isOriginal ? QStringLiteral("") : info.fullPath;  // empty, not NULL
    const QString move = OnTable(infos, "update %1 set fullPath=? , fIsEdited=%2 , fRotateAngle=%3 , fileSize=%4 , "
                                         "mediaModifyDate=? , originalPath=? where id=%5")
                             .arg(isOriginal ? 0 : 1)
                             .arg(info.fRotateAngle)
                             .arg(info.fileSize)
                             .arg(info.id);
    // The photo, its thumbnails and its album entries follow the new path only once its row does.
    if (!collections::Execute(infos, move, {newPath, storage::SqlValue(info.mediaModifyDate), originalPath}))
        return false;

    if (newPath != info.fullPath) deleteThumbnails(info.fullPath);
    saveThumbnails(mini, small, medium, large);
    collections::Execute(albumLists, OnTable(albumLists, "update %1 set fullPath=? where fileID=%2").arg(info.id),
                         {newPath});
    m_items.changeItem(
        photoFile,
        [newPath, originalPath, isOriginal](QVXPhotoFile& item) {
            item.dbImageInfo.originalPath = originalPath;
            item.dbImageInfo.fullPath = newPath;
            item.dbImageInfo.fIsEdited = !isOriginal;
            item.saveMemory();
        },
        [this, photoFile](Items::Placed placed) {
            if (placed.item) announceUpdated(placed.index, placed.item);
            else updatePhotoFile(photoFile);  // the caller's item: the held one of its id follows it
        });
    return true;
}

bool QVXPhotoFiles::HasTitle(QString& title)
{
    ImageInfoDB& infos = PhotoFileKind::infoTable();
    return collections::HasRow(infos, OnTable(infos, "select id from %1 where name=? COLLATE NOCASE"), {title});
}
