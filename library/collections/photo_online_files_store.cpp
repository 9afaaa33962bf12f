// Writing the catalogue of online photos: storing a photo with its thumbnails, chosen columns, the
// trash can, removal, a lost file's rows written again, and the caller's grouping of the writes.
#include "library/collections/photo_online_files.h"

#include "library/collections/photo_update_statement.h"
#include "library/collections/table_group.h"
#include "library/collections/table_sql.h"
#include "library/collections/thumbnail_rows.h"
#include "library/storage/database_service.h"

#include <array>

using collections::OnTable;

namespace {

OnlineImageInfoDB& OnlineImageInfoTable()
{
    return *getDatabaseService()->getOnlineImageInfoDB();
}

std::array<OnlineImageThumbnailDB*, 4> OnlineThumbnailTables()
{
    DatabaseService& service = *getDatabaseService();
    return {service.getOnlineImageThumbnailMiniDB(), service.getOnlineImageThumbnailSmallDB(),
            service.getOnlineImageThumbnailMediumDB(), service.getOnlineImageThumbnailLargeDB()};
}

// "OnlineImageInfo" and the four thumbnail tables, in the order every multi-table member walks them.
std::array<SQLiteDatabase*, 5> OnlineTables()
{
    const auto thumbnails = OnlineThumbnailTables();
    return {&OnlineImageInfoTable(), thumbnails[0], thumbnails[1], thumbnails[2], thumbnails[3]};
}

// Times count to the second, as the tables store them.
bool SameSecond(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

QVXPhotoOnlineFile ItemOf(DBOnlineImageInfo& info)
{
    QVXPhotoOnlineFile item;
    item.setDBOnlineImageInfo(info);
    return item;
}

}  // namespace

bool QVXPhotoOnlineFiles::saveThumbnails(DBOnlineImageThumbnail& mini, DBOnlineImageThumbnail& small,
                                         DBOnlineImageThumbnail& medium, DBOnlineImageThumbnail& large)
{
    const auto tables = OnlineThumbnailTables();
    DBOnlineImageThumbnail* thumbnails[4] = {&mini, &small, &medium, &large};
    bool all = true;
    for (int size = 0; size < 4; ++size) all = collections::SaveThumbnailRow(*tables[size], *thumbnails[size]) && all;
    return all;
}

bool QVXPhotoOnlineFiles::addPhotoOnlineFileToDB(DBOnlineImageInfo& info, DBOnlineImageThumbnail& mini,
                                                 DBOnlineImageThumbnail& small, DBOnlineImageThumbnail& medium,
                                                 DBOnlineImageThumbnail& large)
{
    OnlineImageInfoDB& infos = OnlineImageInfoTable();
    QSqlQuery row = collections::Select(
        infos, OnTable(infos, "select mediaModifyDate, id, fileSize from %1 where fullPath=?"), {info.fullPath});
    if (row.next()) {
        const bool changed = !SameSecond(storage::DateTimeFromSql(row.value(0)), info.mediaModifyDate) ||
                             row.value(2).toLongLong() != info.fileSize;
        // The caller goes on with the stored row, changed or not; a changed row keeps its thumbnails.
        info.id = row.value(1).toInt();
        row.finish();
        if (changed) {
            QVXPhotoOnlineFile item = ItemOf(info);
            updatePhotoOnlineFileToDB(&item, PhotoUpdate::All);
        }
        return true;
    }
    saveThumbnails(mini, small, medium, large);
    if (infos.insertRecord(&info)) {
        info.id = collections::LastInsertId(infos);
        QVXPhotoOnlineFile item = ItemOf(info);
        addPhotoOnlineFile(&item);
    }
    return true;
}

bool QVXPhotoOnlineFiles::updatePhotoOnlineFileToDB(QVXPhotoOnlineFile* photoOnlineFile, QOnlinePhotoUpdateFlag flags)
{
    if (!photoOnlineFile) return false;
    OnlineImageInfoDB& infos = OnlineImageInfoTable();
    const collections::UpdateStatement update =
        collections::BuildPhotoUpdate(infos.getTableName(), photoOnlineFile->dbOnlineImageInfo, flags);
    if (update.text.isEmpty() || !collections::Execute(infos, update.text, update.values)) return false;
    updatePhotoOnlineFile(photoOnlineFile);
    return true;
}

bool QVXPhotoOnlineFiles::setTrashMark(QVXPhotoOnlineFile* photoOnlineFile, bool inTrash)
{
    if (!photoOnlineFile) return false;
    OnlineImageInfoDB& infos = OnlineImageInfoTable();
    const QString mark = OnTable(infos, "update %1 set fIsDeleted=%2 where id=%3")
                             .arg(inTrash ? 1 : 0)
                             .arg(photoOnlineFile->dbOnlineImageInfo.id);
    if (!collections::Execute(infos, mark)) return false;
    deletePhotoOnlineFile(photoOnlineFile);
    return true;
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
    if (!photoOnlineFile) return false;
    OnlineImageInfoDB& infos = OnlineImageInfoTable();
    const DBOnlineImageInfo& info = photoOnlineFile->dbOnlineImageInfo;
    if (!collections::Execute(infos, OnTable(infos, "delete from %1 where id=%2").arg(info.id))) return false;
    for (OnlineImageThumbnailDB* thumbnails : OnlineThumbnailTables()) {
        collections::Execute(*thumbnails, OnTable(*thumbnails, "delete from %1 where fullPath=?"), {info.fullPath});
    }
    deletePhotoOnlineFile(photoOnlineFile);
    return true;
}

bool QVXPhotoOnlineFiles::restoreDBImageInfo4LostOnlineFile(QVXPhotoOnlineFile* photoOnlineFile,
                                                            DBOnlineImageThumbnail& mini, DBOnlineImageThumbnail& small,
                                                            DBOnlineImageThumbnail& medium,
                                                            DBOnlineImageThumbnail& large, QOnlinePhotoUpdateFlag flags)
{
    if (!photoOnlineFile) return false;
    if (!saveThumbnails(mini, small, medium, large)) return false;
    photoOnlineFile->saveMemory();
    updatePhotoOnlineFileToDB(photoOnlineFile, flags);
    return true;
}

void QVXPhotoOnlineFiles::beginTransaction()
{
    collections::BeginTransactions(OnlineTables());
}

void QVXPhotoOnlineFiles::endTransaction()
{
    collections::CommitTransactions(OnlineTables());
}

void QVXPhotoOnlineFiles::synchronousOff()
{
    collections::SetSynchronous(OnlineTables(), 0);
}

void QVXPhotoOnlineFiles::synchronousOn()
{
    collections::SetSynchronous(OnlineTables(), 2);
}

void QVXPhotoOnlineFiles::threadOpenConnection()
{
    collections::OpenConnections(OnlineTables());
}

void QVXPhotoOnlineFiles::threadCloseConnection()
{
    collections::CloseConnections(OnlineTables());
}
