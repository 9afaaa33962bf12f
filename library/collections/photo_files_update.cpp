// Writing chosen columns of a stored photo.
#include "library/collections/photo_files.h"

#include "library/collections/photo_update_statement.h"
#include "library/collections/photo_tables.h"
#include "library/collections/table_sql.h"

bool QVXPhotoFiles::writeColumns(const DBImageInfo& info, QPhotoUpdateFlag flags)
{
    ImageInfoDB& infos = ImageInfoTable();
    const collections::UpdateStatement update = collections::BuildPhotoUpdate(infos.getTableName(), info, flags);
    return !update.text.isEmpty() && collections::Execute(infos, update.text, update.values);
}

bool QVXPhotoFiles::updatePhotoFileToDB(QVXPhotoFile* photoFile, QPhotoUpdateFlag flags)
{
    if (!photoFile || !writeColumns(photoFile->dbImageInfo, flags)) return false;
    updatePhotoFile(photoFile);
    return true;
}

bool QVXPhotoFiles::updatePhotoFileToDB(DBImageInfo& info, QPhotoUpdateFlag flags)
{
    QVXPhotoFile* held = findPhotoFileByID(info.id);
    if (!held) return false;
    // The held item takes the new values only once they are stored.
    DBImageInfo changed = held->dbImageInfo;
    collections::CopyFlaggedFields(changed, info, flags);
    if (!writeColumns(changed, flags)) return false;
    m_items.changeUnderLock(held, [&](QVXPhotoFile& item) { item.dbImageInfo = changed; });
    updatePhotoFile(held);
    return true;
}

bool QVXPhotoFiles::saveRotateAngle(QVXPhotoFile* photoFile, QPhotoUpdateFlag flags)
{
    if (!photoFile) return false;
    photoFile->saveMemory();
    return updatePhotoFileToDB(photoFile, flags);
}
