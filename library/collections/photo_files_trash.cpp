// The trash can, restoring from it, removal from the library, and a lost file's rows written again.
#include "library/collections/photo_files.h"

#include "library/collections/albumory.h"
#include "library/collections/photo_name_lists.h"
#include "library/collections/photo_tables.h"
#include "library/collections/table_sql.h"

using collections::OnTable;

bool QVXPhotoFiles::setTrashMark(QVXPhotoFile* photoFile, bool inTrash)
{
    if (!photoFile) return false;
    ImageInfoDB& infos = ImageInfoTable();
    const QString mark = OnTable(infos, "update %1 set fIsDeleted=%2 where id=%3")
                             .arg(inTrash ? 1 : 0)
                             .arg(photoFile->dbImageInfo.id);
    if (!collections::Execute(infos, mark)) return false;
    deletePhotoFile(photoFile);
    return true;
}

bool QVXPhotoFiles::sendPhotoFileToTrashcan(QVXPhotoFile* photoFile)
{
    return setTrashMark(photoFile, true);
}

bool QVXPhotoFiles::restorePhotoFileToLib(QVXPhotoFile* photoFile)
{
    return setTrashMark(photoFile, false);
}

bool QVXPhotoFiles::deletePhotoFileFromDB(QVXPhotoFile* photoFile)
{
    if (!photoFile) return false;
    ImageInfoDB& infos = ImageInfoTable();
    DBImageInfo& info = photoFile->dbImageInfo;
    if (!collections::Execute(infos, OnTable(infos, "delete from %1 where id=%2").arg(info.id))) return false;

    for (ImageThumbnailDB* thumbnails : PhotoThumbnailTables()) {
        collections::Execute(*thumbnails, OnTable(*thumbnails, "delete from %1 where fullPath=?"), {info.fullPath});
    }
    Albumory* root = getAlbumory();
    if (QVXPhotoTags* tags = root->getQVXPhotoTags(); tags && !info.mediaTag.isEmpty()) {
        tags->deletePhotoTagToDB(info.mediaTag);
    }
    if (QVXPhotoAddresses* addresses = root->getQVXPhotoAddresses(); addresses && !info.address.isEmpty()) {
        addresses->deletePhotoAddressToDB(info.address);
    }
    root->removePhotoFromAlbums(info.fullPath);
    deletePhotoFile(photoFile);
    return true;
}

bool QVXPhotoFiles::restoreDBImageInfo4LostImageFile(QVXPhotoFile* photoFile, DBImageThumbnail& mini,
                                                     DBImageThumbnail& small, DBImageThumbnail& medium,
                                                     DBImageThumbnail& large, QPhotoUpdateFlag flags)
{
    if (!photoFile) return false;
    photoFile->saveMemory();
    if (!saveThumbnail(mini, small, medium, large)) return false;
    updatePhotoFileToDB(photoFile, flags);
    return true;
}
