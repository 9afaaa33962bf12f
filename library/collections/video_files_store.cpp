// The video rows: storing a video from the import, writing flagged columns, the worker connection.
#include "library/collections/video_files.h"

#include "library/collections/stored_photo.h"
#include "library/collections/table_sql.h"
#include "library/collections/update_statement.h"
#include "library/storage/database_service.h"

#include <array>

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

}  // namespace

bool QVXVideoFiles::_savePhotoFileToDB(DBVideoInfo& info)
{
    VideoInfoDB& videos = VideoInfoTable();
    QSqlQuery row = collections::Select(
        videos, OnTable(videos, "select modifyDate, id, fileSize from %1 where fullPath=? and markIn=? and markOut=? "),
        {info.fullPath, info.markIn, info.markOut});
    if (!row.next()) {
        videos.insertRecord(&info);
        return true;
    }
    // The caller goes on with the stored row, changed or not.
    info.id = row.value(1).toInt();
    const bool changed = !collections::SameSecond(storage::DateTimeFromSql(row.value(0)), info.modifyDate) ||
                         row.value(2).toLongLong() != info.fileSize;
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
    const DBVideoInfo& info = photoFile->videoInfo;
    const collections::UpdateStatement update =
        collections::BuildUpdate<DBVideoInfo>(videos.getTableName(), info, flags, kVideoColumns);
    if (update.text.isEmpty() || !collections::Execute(videos, update.text, update.values)) return false;
    const Items::Placed placed = m_items.changeFirstWithId(info.id, [&](QVXVideoFile& held) {
        collections::CopyFlaggedFields<DBVideoInfo>(held.videoInfo, info, flags, kVideoColumns);
        held.fileExists = photoFile->fileExists;
        held.infoComplete = photoFile->infoComplete;
    });
    if (placed.item) emit photoFileUpdated(placed.index, placed.item);
    return true;
}

void QVXVideoFiles::threadOpenConnection()
{
    VideoInfoTable().openConnection();
}

void QVXVideoFiles::threadCloseConnection()
{
    VideoInfoTable().closeConnection();
}
