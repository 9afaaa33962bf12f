// Writing the catalogue of online photos: storing a photo with its thumbnails, chosen columns, the
// trash can, removal, a lost file's rows written again, and the caller's grouping of the writes.
#include "library/collections/photo_online_files.h"

#include "library/collections/stored_photo.h"

namespace {

// Wraps a record for the calls that take an item. The caller holds the result by value, so a
// pointer to it is good only within the caller's scope.
QVXPhotoOnlineFile ItemOf(DBOnlineImageInfo& info)
{
    QVXPhotoOnlineFile item;
    item.setDBOnlineImageInfo(info);
    return item;
}

}  // namespace

// The full path decides between two routes. A known path gives its stored id to info and rewrites
// the row only if the file changed; an unknown one gets a new row with its four thumbnails and
// then joins the collection. If that insertion fails, nothing is added.
bool QVXPhotoOnlineFiles::addPhotoOnlineFileToDB(DBOnlineImageInfo& info, DBOnlineImageThumbnail& mini,
                                                 DBOnlineImageThumbnail& small, DBOnlineImageThumbnail& medium,
                                                 DBOnlineImageThumbnail& large)
{
    OnlineImageInfoDB& infos = PhotoOnlineFileKind::infoTable();
    QSqlQuery row = collections::Select(
        infos, collections::OnTable(infos, "select mediaModifyDate, id, fileSize from %1 where fullPath=?"),
        {info.fullPath});
    if (row.next()) {
        // Either difference is enough: a stored size of 2000 against 2400 now counts as changed
        // even when both dates fall in the same second.
        const bool changed = !collections::SameSecond(storage::DateTimeFromSql(row.value(0)), info.mediaModifyDate) ||
                             row.value(2).toLongLong() != info.fileSize;
        // The caller goes on with the stored row, changed or not; a changed row keeps its thumbnails.
        info.id = row.value(1).toInt();
        // Ends the select before the update writes to the table it was reading. Both values needed
        // from the row, the id and the comparison, are taken by now.
        row.finish();
        if (changed) {
            QVXPhotoOnlineFile item = ItemOf(info);
            updatePhotoOnlineFileToDB(&item, PhotoUpdate::All);
        }
        return true;
    }
    row.finish();
    if (!insertWithThumbnails(info, mini, small, medium, large)) return false;
    QVXPhotoOnlineFile item = ItemOf(info);
    addPhotoOnlineFile(&item);
    return true;
}

bool QVXPhotoOnlineFiles::updatePhotoOnlineFileToDB(QVXPhotoOnlineFile* photoOnlineFile, QOnlinePhotoUpdateFlag flags)
{
    return updateToDB(photoOnlineFile, flags);
}

bool QVXPhotoOnlineFiles::sendPhotoOnlineFileToTrashcan(QVXPhotoOnlineFile* photoOnlineFile)
{
    return setTrashMark(photoOnlineFile, true);
}

bool QVXPhotoOnlineFiles::restorePhotoOnlineFileToLib(QVXPhotoOnlineFile* photoOnlineFile)
{
    return setTrashMark(photoOnlineFile, false);
}

bool QVXPhotoOnlineFiles::deletePhotoOnlineFileFromDB(QVXPhotoOnlineFile* photoOnlineFile)
{
    // The rows go first: if deleting them fails, the item stays in the collection, which then
    // still matches the database.
    if (!photoOnlineFile || !deleteRows(recordOf(*photoOnlineFile))) return false;
    return remove(photoOnlineFile);
}

bool QVXPhotoOnlineFiles::restoreDBImageInfo4LostOnlineFile(QVXPhotoOnlineFile* photoOnlineFile,
                                                            DBOnlineImageThumbnail& mini, DBOnlineImageThumbnail& small,
                                                            DBOnlineImageThumbnail& medium,
                                                            DBOnlineImageThumbnail& large, QOnlinePhotoUpdateFlag flags)
{
    if (!photoOnlineFile) return false;
    // The thumbnails are saved before the held pictures are dropped, so a failed save returns with
    // those pictures and the photo's columns untouched.
    if (!saveThumbnails(mini, small, medium, large)) return false;
    dropPictures(photoOnlineFile);
    updatePhotoOnlineFileToDB(photoOnlineFile, flags);
    return true;
}

void QVXPhotoOnlineFiles::beginTransaction()
{
    // Must be paired with endTransaction, which commits on the same set of tables.
    collections::BeginTransactions(tables());
}

void QVXPhotoOnlineFiles::endTransaction()
{
    collections::CommitTransactions(tables());
}

void QVXPhotoOnlineFiles::synchronousOff()
{
    collections::SetSynchronous(tables(), 0);
}

void QVXPhotoOnlineFiles::synchronousOn()
{
    // Sets 2 whatever was in force before synchronousOff; the earlier setting is not remembered.
    collections::SetSynchronous(tables(), 2);
}

void QVXPhotoOnlineFiles::threadOpenConnection()
{
    // A Qt SQL connection may be used only by the thread that opened it, so a worker calls this
    // before its first access and threadCloseConnection before it ends.
    collections::OpenConnections(tables());
}

void QVXPhotoOnlineFiles::threadCloseConnection()
{
    collections::CloseConnections(tables());
}
