// Storing one photo: its "ImageInfo" row and its four thumbnail rows, decided by the photo's path.
#include "library/collections/photo_files.h"

#include "library/collections/photo_tables.h"
#include "library/collections/table_sql.h"
#include "library/collections/thumbnail_rows.h"

using collections::OnTable;

namespace {

// What the library holds under a path: the first row's id, time, size and trash mark.
struct StoredPhoto {
    bool found = false;
    int id = 0;
    QDateTime modified;
    qint64 size = 0;
    bool inTrash = false;
};

StoredPhoto FindStoredPhoto(ImageInfoDB& infos, const QString& fullPath)
{
    QSqlQuery row = collections::Select(
        infos, OnTable(infos, "select mediaModifyDate, fIsDeleted, id, fileSize from %1 where fullPath=?"), {fullPath});
    StoredPhoto stored;
    if (!row.next()) return stored;
    stored.found = true;
    stored.modified = storage::DateTimeFromSql(row.value(0));
    stored.inTrash = row.value(1).toInt() != 0;
    stored.id = row.value(2).toInt();
    stored.size = row.value(3).toLongLong();
    return stored;
}

// Times count to the second, as the table stores them.
bool SameSecond(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

// The file was replaced or touched since the row was written.
bool Changed(const StoredPhoto& stored, const DBImageInfo& info)
{
    return !SameSecond(stored.modified, info.mediaModifyDate) || stored.size != info.fileSize;
}

QVXPhotoFile ItemOf(const DBImageInfo& info)
{
    QVXPhotoFile item;
    item.dbImageInfo = info;
    return item;
}

// Inserts the record's row and gives the record the new row's id.
bool InsertPhotoRow(ImageInfoDB& infos, DBImageInfo& info)
{
    if (!infos.insertRecord(&info)) return false;
    info.id = collections::LastInsertId(infos);
    return true;
}

}  // namespace

bool QVXPhotoFiles::saveThumbnail(DBImageThumbnail& mini, DBImageThumbnail& small, DBImageThumbnail& medium,
                                  DBImageThumbnail& large)
{
    const auto tables = PhotoThumbnailTables();
    DBImageThumbnail* thumbnails[4] = {&mini, &small, &medium, &large};
    bool all = true;
    for (int size = 0; size < 4; ++size) all = collections::SaveThumbnailRow(*tables[size], *thumbnails[size]) && all;
    return all;
}

bool QVXPhotoFiles::_savePhotoFileToDB(DBImageInfo& info, DBImageThumbnail& mini, DBImageThumbnail& small,
                                       DBImageThumbnail& medium, DBImageThumbnail& large)
{
    ImageInfoDB& infos = ImageInfoTable();
    const StoredPhoto stored = FindStoredPhoto(infos, info.fullPath);
    if (!stored.found) {
        saveThumbnail(mini, small, medium, large);
        InsertPhotoRow(infos, info);
        return true;
    }
    info.id = stored.id;
    if (Changed(stored, info)) {
        QVXPhotoFile item = ItemOf(info);
        updatePhotoFileToDB(&item, PhotoUpdate::All);
    }
    return true;
}

bool QVXPhotoFiles::addPhotoFileToDB(DBImageInfo& info, DBImageThumbnail& mini, DBImageThumbnail& small,
                                     DBImageThumbnail& medium, DBImageThumbnail& large)
{
    ImageInfoDB& infos = ImageInfoTable();
    const StoredPhoto stored = FindStoredPhoto(infos, info.fullPath);
    if (!stored.found) {
        saveThumbnail(mini, small, medium, large);
        if (InsertPhotoRow(infos, info)) addAndSelect(info);
        return true;
    }
    info.id = stored.id;
    if (stored.inTrash) {
        // Back from the trash can: only the mark changes; the row keeps its columns and thumbnails.
        const QString unmark = OnTable(infos, "update %1 set fIsDeleted=%2 where id=%3").arg(0).arg(info.id);
        if (collections::Execute(infos, unmark)) addAndSelect(info);
    } else if (Changed(stored, info)) {
        saveThumbnail(mini, small, medium, large);
        QVXPhotoFile item = ItemOf(info);
        updatePhotoFileToDB(&item, PhotoUpdate::All);
        selectStored(info.id);
    } else if (QVXPhotoFile* held = findPhotoFileByID(info.id)) {
        updatePhotoFile(held);
        emit sgnSelPhotoFile(held, true);
    }
    return true;
}

void QVXPhotoFiles::addAndSelect(const DBImageInfo& info)
{
    QVXPhotoFile item = ItemOf(info);
    addPhotoFile(&item);
    selectStored(info.id);
}

void QVXPhotoFiles::selectStored(int id)
{
    if (QVXPhotoFile* held = findPhotoFileByID(id)) emit sgnSelPhotoFile(held, true);
}
