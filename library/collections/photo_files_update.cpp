// Writing chosen columns of a stored photo.
#include "library/collections/photo_files.h"

bool QVXPhotoFiles::updatePhotoFileToDB(QVXPhotoFile* photoFile, QPhotoUpdateFlag flags)
{
    return updateToDB(photoFile, flags);
}

bool QVXPhotoFiles::updatePhotoFileToDB(DBImageInfo& info, QPhotoUpdateFlag flags)
{
    QVXPhotoFile* held = findPhotoFileByID(info.id);
    if (!held) return false;
    // The held item takes the new values only once they are stored, on the collection's thread.
    DBImageInfo changed = recordOf(*held);
    collections::CopyFlaggedFields(changed, info, flags);
    if (!writeColumns(changed, flags)) return false;
    m_items.changeFirstWithId(
        info.id,
        [info, flags](QVXPhotoFile& item) { collections::CopyFlaggedFields(item.dbImageInfo, info, flags); },
        [this](Items::Placed placed) { announceUpdated(placed.index, placed.item); });
    return true;
}

bool QVXPhotoFiles::saveRotateAngle(QVXPhotoFile* photoFile, QPhotoUpdateFlag flags)
{
    if (!photoFile) return false;
    dropPictures(photoFile);
    return updatePhotoFileToDB(photoFile, flags);
}
