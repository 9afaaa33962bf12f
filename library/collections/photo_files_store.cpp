// Storing one photo: its "ImageInfo" row and its four thumbnail rows, decided by the photo's path.
#include "library/collections/photo_files.h"

#include "library/collections/photo_tables.h"
#include "library/collections/stored_photo.h"
#include "library/collections/table_sql.h"
#include "library/collections/thumbnail_rows.h"

using collections::FindStoredPhoto;
using collections::OnTable;
using collections::StoredPhoto;

namespace {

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
    if (collections::PhotoChanged(stored, info)) {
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
    } else if (collections::PhotoChanged(stored, info)) {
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
