// The video rows: storing a video, writing flagged columns, the trash can, the worker connection.
#include "library/collections/video_files.h"

#include "library/collections/table_sql.h"
#include "library/collections/update_statement.h"
#include "library/storage/database_service.h"

#include <array>
#include <memory>

using collections::Column;
using collections::OnTable;

namespace {

// The writable columns in the order of the statement.
constexpr std::array<collections::UpdateColumn<DBVideoInfo>, 21> kVideoColumns{{
    Column<&DBVideoInfo::name>(VideoUpdate::Name, "name", true),
    Column<&DBVideoInfo::fileSize>(VideoUpdate::FileSize, "fileSize", false),
    Column<&DBVideoInfo::modifyDate>(VideoUpdate::ModifyDate, "modifyDate", true),
    Column<&DBVideoInfo::rating>(VideoUpdate::Rating, "rating", false),
    Column<&DBVideoInfo::description>(VideoUpdate::Description, "description", true),
    Column<&DBVideoInfo::artist>(VideoUpdate::Artist, "artist", true),
    Column<&DBVideoInfo::genre>(VideoUpdate::Genre, "genre", true),
    Column<&DBVideoInfo::year>(VideoUpdate::Year, "year", false),
    Column<&DBVideoInfo::lastPlayed>(VideoUpdate::LastPlayed, "lastPlayed", true),
    Column<&DBVideoInfo::mostPlayed>(VideoUpdate::MostPlayed, "mostPlayed", false),
    Column<&DBVideoInfo::fIsDeleted>(VideoUpdate::IsDeleted, "fIsDeleted", false),
    Column<&DBVideoInfo::fIsEdited>(VideoUpdate::IsEdited, "fIsEdited", false),
    Column<&DBVideoInfo::originalPath>(VideoUpdate::OriginalPath, "originalPath", true),
    Column<&DBVideoInfo::duration>(VideoUpdate::Duration, "duration", true),
    Column<&DBVideoInfo::thumbnail>(VideoUpdate::Thumbnail, "thumbnail", true),
    Column<&DBVideoInfo::markIn>(VideoUpdate::Marks, "markIn", false),
    Column<&DBVideoInfo::markOut>(VideoUpdate::Marks, "markOut", false),
    Column<&DBVideoInfo::resolutionX>(VideoUpdate::Resolution, "resolutionX", false),
    Column<&DBVideoInfo::resolutionY>(VideoUpdate::Resolution, "resolutionY", false),
    Column<&DBVideoInfo::aspectRatioX>(VideoUpdate::AspectRatio, "aspectRatioX", false),
    Column<&DBVideoInfo::aspectRatioY>(VideoUpdate::AspectRatio, "aspectRatioY", false),
}};

VideoInfoDB& VideoInfoTable()
{
    return *getDatabaseService()->getVideoInfoDB();
}

// The stored row of the video's key (path as stored, clip marks) with the columns asked for.
QSqlQuery StoredRow(const char* columns, const DBVideoInfo& info)
{
    VideoInfoDB& videos = VideoInfoTable();
    // Clips share the path of their file, so the marks are part of the key. The table name goes in
    // first, so that arg, which fills the lowest marker left, reaches %2. Path and marks are bound
    // as values.
    return collections::Select(
        videos,
        OnTable(videos, "select %2 from %1 where fullPath=? and markIn=? and markOut=? ").arg(QLatin1String(columns)),
        {info.fullPath, info.markIn, info.markOut});
}

// Whether the stored time and size differ from the record's (times to the second).
bool Changed(const QVariant& storedTime, const QVariant& storedSize, const DBVideoInfo& info)
{
    // Two times within one second, such as 5.2 s and 5.9 s past the minute, count as equal; a file
    // rewritten that quickly is noticed only if its size differs.
    return storage::DateTimeFromSql(storedTime).toSecsSinceEpoch() != info.modifyDate.toSecsSinceEpoch() ||
           storedSize.toLongLong() != info.fileSize;
}

bool RunOnVideo(const char* statement, int id)
{
    // The result tells that the statement ran, not that a row had the id; EmptyPhotoFile, which
    // needs to know that, counts the rows instead.
    VideoInfoDB& videos = VideoInfoTable();
    return collections::Execute(videos, OnTable(videos, statement).arg(id));
}

}  // namespace

bool QVXVideoFiles::addPhotoFileToDB(DBVideoInfo& info)
{
    // The columns are read by position below: 0 time, 1 trash mark, 2 id, 3 size. A change to this
    // list must be followed there.
    QSqlQuery row = StoredRow("modifyDate,fIsDeleted,id,fileSize", info);
    QVXVideoFile item;
    if (!row.next()) {
        // Ends the select, so that its result is no longer open when the same table is written.
        row.finish();
        if (!VideoInfoTable().insertRecord(&info)) return true;
        // Filled only after the insert, so that the copy the collection keeps carries the id of
        // the new row.
        item.setDBImageInfo(info);
        addPhotoFile(&item);
        return true;
    }
    // Must be set before the item is filled: the statements and the lookup of the held item below
    // go by this id.
    info.id = row.value(2).toInt();
    const bool inTrash = row.value(1).toInt() != 0;
    const bool changed = Changed(row.value(0), row.value(3), info);
    row.finish();
    item.setDBImageInfo(info);
    if (inTrash) {
        if (RunOnVideo("update %1 set fIsDeleted=0 where id=%2", info.id)) addPhotoFile(&item);
    } else if (changed) {
        // A row outside the trash can may already be held here, so it is changed in place; adding
        // it would store a second copy.
        updatePhotoFileToDB(&item, VideoUpdate::All);
    }
    return true;
}

bool QVXVideoFiles::_savePhotoFileToDB(DBVideoInfo& info)
{
    // The order differs from addPhotoFileToDB: here 1 is the id and 2 the size.
    QSqlQuery row = StoredRow("modifyDate, id, fileSize", info);
    if (!row.next()) {
        row.finish();
        // The new row is not added to the collection's items, unlike in addPhotoFileToDB.
        VideoInfoTable().insertRecord(&info);
        return true;
    }
    // The caller goes on with the stored row, changed or not.
    info.id = row.value(1).toInt();
    const bool changed = Changed(row.value(0), row.value(2), info);
    row.finish();
    if (changed) {
        QVXVideoFile item;
        item.setDBImageInfo(info);
        updatePhotoFileToDB(&item, VideoUpdate::All);
    }
    return true;
}

bool QVXVideoFiles::updatePhotoFileToDB(QVXVideoFile* photoFile, QVFileUpdateFlag flags)
{
    if (!photoFile) return false;
    VideoInfoDB& videos = VideoInfoTable();
    // The statement and the later change in memory read this one copy, so both store the same
    // values even if the caller's item changes in between. It is shared because the change may run
    // on the collection's thread after this method has returned.
    const auto source =
        std::make_shared<QVXVideoFile>(m_items.copyOf(*photoFile, [](const QVXVideoFile& item) { return item; }));
    const collections::UpdateStatement update =
        collections::BuildUpdate<DBVideoInfo>(videos.getTableName(), source->videoInfo, flags, kVideoColumns);
    // With no statement to run, or a failed one, the held item stays as it was, so memory does not
    // run ahead of the table.
    if (update.text.isEmpty() || !collections::Execute(videos, update.text, update.values)) return false;
    // A complete source marks the id as completing until the change has been made, which keeps the
    // worker from being handed the video again. Only flagged fields are copied: storing a
    // thumbnail leaves a rating that was changed meanwhile alone.
    changeHeld(source->videoInfo.id, source->infoComplete, [source, flags](QVXVideoFile& held) {
        collections::CopyFlaggedFields<DBVideoInfo>(held.videoInfo, source->videoInfo, flags, kVideoColumns);
        held.fileExists = source->fileExists;
        held.infoComplete = source->infoComplete;
    });
    // Tells that the row was written; the held item may still be waiting for its change.
    return true;
}

bool QVXVideoFiles::sendPhotoFileToTrashcan(QVXVideoFile* photoFile)
{
    // The row is marked first: if that fails, the item stays in the list and nothing is announced.
    if (!photoFile || !RunOnVideo("update %1 set fIsDeleted=1 where id=%2", photoFile->videoInfo.id)) return false;
    deletePhotoFile(photoFile);
    return true;
}

bool QVXVideoFiles::RestorePhotoFileFromTrashcan(QVXVideoFile* photoFile)
{
    if (!photoFile || !RunOnVideo("update %1 set fIsDeleted=0 where fIsDeleted=1 and id=%2", photoFile->videoInfo.id))
        return false;
    // The item may be this collection's own: it is written on the collection's thread.
    m_items.changeItem(
        photoFile, [](QVXVideoFile& item) { item.videoInfo.fIsDeleted = false; }, [](Items::Placed) {});
    // The cleared mark was not announced by itself; receivers hear only of this removal.
    deletePhotoFile(photoFile);
    return true;
}

bool QVXVideoFiles::EmptyPhotoFile(QVXVideoFile* photoFile, bool deleted)
{
    if (!photoFile) return false;
    VideoInfoDB& videos = VideoInfoTable();
    VideoPlayListMappingDB& entries = *getDatabaseService()->getVideoPlayListMappingDB();
    const int id = photoFile->videoInfo.id;
    // The row and the video's playlist entries go together, or neither does; both tables lie in
    // the file of the thread's "VideoInfo" connection.
    const bool emptied = collections::AllOrNothing(videos, [&] {
        // The trash mark is part of the condition: with deleted true, a row whose mark is 0
        // matches nothing and stays.
        const QString row = OnTable(videos, "delete from %1 where fIsDeleted=%2 and id=%3").arg(deleted ? 1 : 0).arg(id);
        const QString playlistEntries = OnTable(entries, "delete from %1 where fileID=%2").arg(id);
        // A count of 0 ends the work before the playlist entries are touched. For the entries it
        // is enough that the statement ran, since a video may be in no playlist.
        return collections::ExecuteCounting(videos, row) > 0 && collections::Execute(videos, playlistEntries);
    });
    if (!emptied) return false;
    // Comes after the transaction, so an undone deletion leaves the item in the list.
    deletePhotoFile(photoFile);
    return true;
}

void QVXVideoFiles::threadOpenConnection()
{
    // Has to run on the thread that will use the connection, before its first statement, because a
    // Qt SQL connection may be used only by the thread that created it.
    VideoInfoTable().openConnection();
}

void QVXVideoFiles::threadCloseConnection()
{
    // Closes the connection of the calling thread, so it belongs on the thread that opened it,
    // after its last statement.
    VideoInfoTable().closeConnection();
}
