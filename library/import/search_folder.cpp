/*
 * Each file takes the same path: start lists the folder, processFile picks a handler by extension,
 * and the handler finds the stored row by full path and compares its time with the file's before
 * reading any content. Only a missing or outdated row leads to a read and a write. New videos and
 * online pictures are then announced to their collection, while changed ones are rewritten without
 * an announcement. The picture handlers use the database service without checking it, so they
 * count on start having found it first. The stop flag is the one piece of state shared between
 * threads.
 */
#include "library/import/search_folder.h"

#include "library/collections/albumory.h"
#include "library/collections/photo_online_files.h"
#include "library/collections/photo_update_statement.h"
#include "library/collections/stored_photo.h"
#include "library/collections/table_group.h"
#include "library/collections/table_sql.h"
#include "library/collections/video_files.h"
#include "library/import/import_records.h"
#include "library/import/media_basic_info.h"
#include "library/import/photo_exif_fields.h"
#include "library/import/qorlib_helper.h"
#include "library/storage/database_service.h"
#include "shell/common/system_helpers.h"

#include <QDir>

#include <array>

using collections::OnTable;

namespace {

constexpr int kSmallThumbnailBox = 128;
constexpr int kNewVideoRating = 3;

// The first row of a path: its time and id, selected in that order.
struct StoredRow {
    // Tells a missing row from a stored one, since id and modified keep their defaults in the
    // first case.
    bool found = false;
    QDateTime modified;
    int id = 0;
};

// The select text must name the time column first and the id second, because the values are taken
// by position. The table name replaces %1 and the path is bound to the question mark.
StoredRow FindRow(SQLiteDatabase& table, const char* select, const QString& fullPath)
{
    QSqlQuery row = collections::Select(table, OnTable(table, select), {fullPath});
    StoredRow stored;
    if (!row.next()) return stored;
    stored.found = true;
    stored.modified = storage::DateTimeFromSql(row.value(0));
    stored.id = row.value(1).toInt();
    return stored;
}

// Writes the small thumbnail row of a picture unless the row is that of the file as it is; a file
// that is not a readable picture gets no row.
template <class Table, class Record>
bool RefreshSmallThumbnail(Table& table, const QFileInfo& file)
{
    const StoredRow stored = FindRow(table, "select mediaModifyDate, id from %1 where fullPath=?", file.absoluteFilePath());
    if (stored.found && collections::SameSecond(stored.modified, file.lastModified())) return true;
    // One box size is asked for, so front() is the result for that size.
    const QByteArray bmp = PictureThumbnails(file.absoluteFilePath(), std::array{kSmallThumbnailBox}).front();
    // An unreadable file counts as handled. An older row, if there is one, stays with its old
    // time, so the next walk tries the file again.
    if (bmp.isEmpty()) return true;
    Record thumbnail;
    FillThumbnailRecord(file, thumbnail, bmp);
    // Choosing by whether the row was found keeps a changed file from getting a second row under
    // the same path.
    return stored.found ? table.updateRecord(&thumbnail) : table.insertRecord(&thumbnail);
}

bool IsReadablePicture(const QFileInfo& file)
{
    // The path string is a temporary and utf16() points into it, so the call has to stay within
    // this one expression. Splitting it would leave the pointer dangling.
    const win::SIZE size = QorlibHelper().GetPictureSize(reinterpret_cast<const char16_t*>(file.absoluteFilePath().utf16()));
    return size.cx > 0 && size.cy > 0;
}

// Hands a new row to its collection, wrapped in the collection's item; false without a collection.
template <class Collection, class Item, class Record>
bool AnnounceNew(Collection* collection, Record& info, void (Item::*wrap)(Record&), bool (Collection::*add)(Item*))
{
    if (!collection) return false;
    // The item lives on the stack, so the pointer given to the collection is good only until this
    // function returns.
    Item item;
    (item.*wrap)(info);
    return (collection->*add)(&item);
}

}  // namespace

// An atomic cannot be copied, so its value is loaded and stored by hand. The copy has its own flag
// afterwards: stopping one object does not stop the other.
SearchFolder::SearchFolder(const SearchFolder& other) : m_types(other.m_types), m_stop(other.m_stop.load()) {}

SearchFolder& SearchFolder::operator=(const SearchFolder& other)
{
    m_types = other.m_types;
    m_stop = other.m_stop.load();
    return *this;
}

SearchFolder::~SearchFolder() = default;

// Sets the flag and returns at once, without waiting for the walk to end.
bool SearchFolder::stop()
{
    m_stop = true;
    return true;
}

// The leading :: picks the free function of the same name. Without it the method would call itself
// without end.
void SearchFolder::LoadPhotoGPSInfo(QString path, QString& latitude, QString& longitude, QString& altitude)
{
    ::LoadPhotoGPSInfo(path, latitude, longitude, altitude);
}

bool SearchFolder::start(QString folder, bool online)
{
    // Lets the object walk again after an earlier stop. A stop that arrives before this line is
    // lost.
    m_stop = false;
    DatabaseService* service = getDatabaseService();
    if (!service) return false;
    // Picture and online picture rows of one walk are committed together.
    const std::array<SQLiteDatabase*, 2> grouped = {service->getImageInfoDB(), service->getOnlineImageInfoDB()};
    collections::BeginTransactions(grouped);

    QDir dir(folder);
    // With all three lists empty there are no name filters, and QDir then lists every file. That
    // does no harm to the result, as processFile finds no handler for them and returns true.
    dir.setNameFilters(m_types.getQVXFilters());
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    bool handled = true;
    // The listing is made once before the loop, so files that appear during the walk are not
    // visited.
    for (QFileInfo& file : dir.entryInfoList()) {
        if (m_stop) break;
        if (!processFile(folder, file, online)) {
            handled = false;
            // Leaves the loop rather than the function, so the commit below still runs and keeps
            // the rows written before the failure.
            break;
        }
    }
    collections::CommitTransactions(grouped);
    return handled;
}

// The order of the questions decides when an extension stands in several lists: picture wins over
// video, video over music. An empty extension goes to the first list that is not empty.
bool SearchFolder::processFile(QString& folder, QFileInfo& file, bool online)
{
    QString extension = GetFileExtension(file.absoluteFilePath());
    if (m_types.isSupportedImageFile(extension)) return processImageFile(folder, file, online);
    if (m_types.isSupportedVideoFile(extension)) return processVideoFile(folder, file);
    if (m_types.isSupportedMusicFile(extension)) return processMusicFile(folder, file);
    return true;
}

// The results of the row and thumbnail steps are dropped on purpose of the walk: one picture that
// fails does not end it for the files after it.
bool SearchFolder::processImageFile(QString&, QFileInfo& file, bool online)
{
    // Local pictures get no "ImageInfo" row from a walk: the photo import writes those.
    if (online) {
        getOnlineImageFileInfo(file);
        getOnlineImageFileThumbnail(file);
    } else {
        getImageFileThumbnail(file);
    }
    return true;
}

// Returning true lets the walk go on to the next file.
bool SearchFolder::processMusicFile(QString&, QFileInfo&)
{
    return true;
}

bool SearchFolder::getImageFileThumbnail(const QFileInfo& file)
{
    return RefreshSmallThumbnail<ImageThumbnailSmallDB, DBImageThumbnail>(
        *getDatabaseService()->getImageThumbnailSmallDB(), file);
}

bool SearchFolder::getOnlineImageFileThumbnail(const QFileInfo& file)
{
    return RefreshSmallThumbnail<OnlineImageThumbnailSmallDB, DBOnlineImageThumbnail>(
        *getDatabaseService()->getOnlineImageThumbnailSmallDB(), file);
}

void SearchFolder::getDBOnlineImageInfoFromImageFile(const QFileInfo& file, DBOnlineImageInfo& info)
{
    FillPictureFileFields(file, info);
}

bool SearchFolder::getOnlineImageFileInfo(const QFileInfo& file)
{
    OnlineImageInfoDB& table = *getDatabaseService()->getOnlineImageInfoDB();
    const StoredRow stored = FindRow(table, "select mediaModifyDate, id from %1 where fullPath=?", file.absoluteFilePath());
    if (stored.found && collections::SameSecond(stored.modified, file.lastModified())) return true;
    // Checked before anything is written, so a file that only carries a picture's extension
    // neither gets a row nor changes one.
    if (!IsReadablePicture(file)) return true;
    DBOnlineImageInfo info;
    getDBOnlineImageInfoFromImageFile(file, info);
    if (stored.found) {
        // A changed file: its own fields are rewritten; nothing is announced.
        info.id = stored.id;
        // Only the three columns named by the flags are written. The other fields of info never
        // reach the stored row.
        const collections::UpdateStatement update = collections::BuildPhotoUpdate(
            table.getTableName(), info, PhotoUpdate::Name | PhotoUpdate::FileSize | PhotoUpdate::MediaModifyDate);
        return collections::Execute(table, update.text, update.values);
    }
    if (!table.insertRecord(&info)) return false;
    // The id is read back by path so that the announced record carries it. If the row is not
    // found, the insert still counts as done and nothing is announced.
    const StoredRow inserted = FindRow(table, "select mediaModifyDate, id from %1 where fullPath=?", info.fullPath);
    if (!inserted.found) return true;
    info.id = inserted.id;
    return notifyAddChanges(info);
}

// Once the service is there the answer is true, even when the insert or update fails, so one video
// cannot end the walk.
bool SearchFolder::processVideoFile(QString&, QFileInfo& file)
{
    DatabaseService* service = getDatabaseService();
    if (!service) return false;
    VideoInfoDB& videos = *service->getVideoInfoDB();
    const StoredRow stored = FindRow(videos, "select modifyDate, id from %1 where fullPath=?", file.absoluteFilePath());
    if (stored.found) {
        if (collections::SameSecond(stored.modified, file.lastModified())) return true;
        updateChangedVideo(file, stored.id);
        return true;
    }
    DBVideoInfo info;
    getVideoInfoFromFile(file, info);
    if (videos.insertRecord(&info)) notifyAddChanges(info);
    return true;
}

// FillVideoFileFields has to run first, because the plug-in read takes its path from
// info.fullPath. When that read fails, the fields taken from the file remain and the record is
// still usable.
void SearchFolder::getVideoInfoFromFile(const QFileInfo& file, DBVideoInfo& info)
{
    FillVideoFileFields(file, info);
    info.name = file.fileName();
    info.rating = kNewVideoRating;
    MediaBasicInfo read;
    if (read.ReadFileWithThumbnail(info.fullPath, kSmallThumbnailBox, kSmallThumbnailBox) == win::S_OK)
        TakeReadInformation(read, info);
}

bool SearchFolder::updateChangedVideo(const QFileInfo& file, int id)
{
    QVXVideoFile item;
    getVideoInfoFromFile(file, item.videoInfo);
    item.videoInfo.id = id;
    // The file's size and time, and what the plug-in read; the user's name, rating and marks stay.
    QVFileUpdateFlag columns = VideoUpdate::FileSize | VideoUpdate::ModifyDate;
    // An empty thumbnail is taken as a sign that the plug-in gave nothing, so the information
    // already stored is not overwritten with blanks.
    if (!item.videoInfo.thumbnail.isEmpty()) columns |= VideoUpdate::ReadInformation;
    // Without a library collection, a temporary one does the same write below.
    if (QVXVideoFiles* videos = getAlbumory()->getQVXVideoFiles()) return videos->updatePhotoFileToDB(&item, columns);
    QVXVideoFiles writer;
    return writer.updatePhotoFileToDB(&item, columns);
}

bool SearchFolder::notifyAddChanges(DBVideoInfo& info)
{
    // The record type selects the overload, and the two member pointers tell AnnounceNew how to
    // wrap and add that kind.
    return AnnounceNew(getAlbumory()->getQVXVideoFiles(), info, &QVXVideoFile::setDBImageInfo,
                       &QVXVideoFiles::addPhotoFile);
}

bool SearchFolder::notifyAddChanges(DBOnlineImageInfo& info)
{
    return AnnounceNew(getAlbumory()->getQVXPhotoOnlineFiles(), info, &QVXPhotoOnlineFile::setDBOnlineImageInfo,
                       &QVXPhotoOnlineFiles::addPhotoOnlineFile);
}
