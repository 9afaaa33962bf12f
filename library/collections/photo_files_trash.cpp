// The trash can, restoring from it, removal from the library, and a lost file's rows written again.
#include "library/collections/photo_files.h"

#include "library/collections/albumory.h"
#include "library/collections/photo_name_lists.h"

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
    // A copy, so the steps below don't depend on the item while rows and album entries are being
    // removed.
    const DBImageInfo info = recordOf(*photoFile);
    // If the rows can't be deleted, the tag and address counts, the albums and the collection stay
    // as they were.
    if (!deleteRows(info)) return false;
    Albumory* root = getAlbumory();
    if (QVXPhotoTags* tags = root->getQVXPhotoTags(); tags && !info.mediaTag.isEmpty()) {
        // The call takes a non-const reference and the record is const, hence the copy. The photo
        // gives up one use of its tag: a count of 3 becomes 2, while a count of 1 removes the
        // tag's row.
        QString tag = info.mediaTag;
        tags->deletePhotoTagToDB(tag);
    }
    if (QVXPhotoAddresses* addresses = root->getQVXPhotoAddresses(); addresses && !info.address.isEmpty()) {
        QString address = info.address;
        addresses->deletePhotoAddressToDB(address);
    }
    QString fullPath = info.fullPath;
    root->removePhotoFromAlbums(fullPath);
    return remove(photoFile);
}

bool QVXPhotoFiles::restoreDBImageInfo4LostImageFile(QVXPhotoFile* photoFile, DBImageThumbnail& mini,
                                                     DBImageThumbnail& small, DBImageThumbnail& medium,
                                                     DBImageThumbnail& large, QPhotoUpdateFlag flags)
{
    if (!photoFile) return false;
    dropPictures(photoFile);
    // The chosen columns are written only after all the thumbnails are stored.
    if (!saveThumbnails(mini, small, medium, large)) return false;
    updatePhotoFileToDB(photoFile, flags);
    return true;
}
