// Storing one photo: its "ImageInfo" row and its four thumbnail rows, decided by the photo's path.
#include "library/collections/photo_files.h"

#include "library/collections/stored_photo.h"

using collections::FindStoredPhoto;
using collections::OnTable;
using collections::StoredPhoto;

namespace {

// Wraps a bare record in an item for the calls that take one. The updatePhotoFileToDB overload for
// records returns false when the collection holds no item with that id.
QVXPhotoFile ItemOf(const DBImageInfo& info)
{
    QVXPhotoFile item;
    item.dbImageInfo = info;
    return item;
}

}  // namespace

bool QVXPhotoFiles::saveThumbnail(DBImageThumbnail& mini, DBImageThumbnail& small, DBImageThumbnail& medium,
                                  DBImageThumbnail& large)
{
    return saveThumbnails(mini, small, medium, large);
}

// Writes to the tables without adding or selecting anything itself. The thumbnails are used only
// for a path that has no row yet; for a known photo they are ignored.
bool QVXPhotoFiles::_savePhotoFileToDB(DBImageInfo& info, DBImageThumbnail& mini, DBImageThumbnail& small,
                                       DBImageThumbnail& medium, DBImageThumbnail& large)
{
    ImageInfoDB& infos = PhotoFileKind::infoTable();
    const StoredPhoto stored = FindStoredPhoto(infos, info.fullPath);
    if (!stored.found) return insertWithThumbnails(info, mini, small, medium, large);
    // The caller's record gets the stored id before it is copied into the item, so the update
    // addresses the existing row.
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
    ImageInfoDB& infos = PhotoFileKind::infoTable();
    const StoredPhoto stored = FindStoredPhoto(infos, info.fullPath);
    if (!stored.found) {
        // A failed insert returns before the collection is touched, so no item is added for it.
        if (!insertWithThumbnails(info, mini, small, medium, large)) return false;
        addAndSelect(info);
        return true;
    }
    info.id = stored.id;
    if (stored.inTrash) {
        // Back from the trash can: only the mark changes; the row keeps its columns and thumbnails.
        const QString unmark = OnTable(infos, "update %1 set fIsDeleted=%2 where id=%3").arg(0).arg(info.id);
        // For id 42 the statement ends in "set fIsDeleted=0 where id=42". The photo joins the
        // collection only if that ran.
        if (collections::Execute(infos, unmark)) addAndSelect(info);
    } else if (collections::PhotoChanged(stored, info)) {
        saveThumbnails(mini, small, medium, large);
        QVXPhotoFile item = ItemOf(info);
        updatePhotoFileToDB(&item, PhotoUpdate::All);
        selectStored(info.id);
    } else if (QVXPhotoFile* held = findPhotoFileByID(info.id)) {
        // Nothing has changed, so there is nothing to store; a held item is still passed on as
        // updated and selected.
        updatePhotoFile(held);
        emit sgnSelPhotoFile(held, true);
    }
    return true;
}

void QVXPhotoFiles::addAndSelect(const DBImageInfo& info)
{
    QVXPhotoFile item = ItemOf(info);
    addPhotoFile(&item);
    // The item is looked up again by id, because the signal must not carry the address of the
    // local one, which ends with this function.
    selectStored(info.id);
}

void QVXPhotoFiles::selectStored(int id)
{
    if (QVXPhotoFile* held = findPhotoFileByID(id)) emit sgnSelPhotoFile(held, true);
}
