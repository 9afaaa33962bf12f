/*
 * Reads and writes one playlist's record and its ordered entries, and makes the picture shown for
 * it. The entries live in the view: loading fills it from the mapping rows, and saving writes a
 * row for each entry that has a video and hands the new row id back to that entry. Since those ids
 * are assigned while rows are still being written, both methods that insert rows note the old ids
 * first and set them back when the transaction is undone. The picture is built on request from the
 * first videos of the view and kept until those change.
 */
#include "library/collections/video_playlist.h"

#include "library/collections/album_columns.h"
#include "library/collections/collections_log.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

#include <QPainter>
#include <QUuid>

namespace {

VideoPlayListDB& PlaylistTable()
{
    return *getDatabaseService()->getVideoPlayListDB();
}

VideoPlayListMappingDB& MappingTable()
{
    return *getDatabaseService()->getVideoPlayListMappingDB();
}

// A mosaic cell, and the box a thumbnail is fitted into inside it.
constexpr int kCellWidth = 150;
constexpr int kCellHeight = 120;
// The box is 6 pixels smaller than the cell each way, so a thumbnail that fills it keeps a margin
// of 3 pixels on every side: (150 - 144) / 2 and (120 - 114) / 2.
constexpr int kThumbnailWidth = 144;
constexpr int kThumbnailHeight = 114;

QPixmap ThumbnailOf(const QVXVideoFile& video)
{
    QPixmap pixmap;
    // Missing or undecodable data leaves the pixmap null, which composeMosaic tests before it
    // scales.
    if (!video.videoInfo.thumbnail.isEmpty()) pixmap.loadFromData(video.videoInfo.thumbnail);
    return pixmap;
}

}  // namespace

// Created at the first call and shared by reference, so the host's assignment reaches every
// playlist. A QImage, unlike a QPixmap, may exist without a GUI application.
QImage& QVXVideoPlaylist::playlistBackground()
{
    static QImage background;
    return background;
}

QVXVideoPlaylist::QVXVideoPlaylist(QVXVideoFiles* videoFiles)
    : m_view(std::make_unique<QVXVideoFilesSort>(
          nullptr, QVXVideoFilesSort::AcceptCaptured | QVXVideoFilesSort::AcceptNotCaptured |
                       QVXVideoFilesSort::AcceptNotDeleted))
{
    if (!videoFiles) return;
    // Both go with the view.
    connect(videoFiles, &QVXVideoFiles::photoFileUpdated, m_view.get(), &QVXVideoFilesSort::updatePhotoFile);
    connect(videoFiles, &QVXVideoFiles::photoFileDeleted, m_view.get(), &QVXVideoFilesSort::deletePhotoFile);
}

QVXVideoPlaylist::~QVXVideoPlaylist() = default;

// The signal connections are not copied: this playlist goes on following the collection it was
// constructed with. The mosaic is copied together with the count and videos it was made from, so
// getThumbnail can tell that it still fits and need not draw it again.
QVXVideoPlaylist& QVXVideoPlaylist::operator=(QVXVideoPlaylist& other)
{
    if (this == &other) return *this;
    dbVideoPlayListInfo = other.dbVideoPlayListInfo;
    *m_view = *other.m_view;
    m_mosaic = other.m_mosaic;
    m_mosaicCount = other.m_mosaicCount;
    m_mosaicVideos = other.m_mosaicVideos;
    return *this;
}

// Adds to what the view already holds, without clearing it. Columns are read by position, 0 for
// the row id and 3 for the video id, so the column order of the table matters here.
void QVXVideoPlaylist::loadAlbumInfoFromDatabase(QVXVideoFiles* videoFiles)
{
    if (!videoFiles) return;
    VideoPlayListMappingDB& mapping = MappingTable();
    // The order of a playlist is the order in which its rows were written.
    QSqlQuery rows = collections::Select(
        mapping, collections::OnTable(mapping, "select * from %1 where albumGUID=? order by id"),
        {dbVideoPlayListInfo.albumGUID});
    int place = 0;
    while (rows.next()) {
        QVXVideoFile* video = videoFiles->findPhotoFileByID(rows.value(3).toInt());
        // Videos in the trash can show in no playlist (the view would refuse them) and take no place.
        if (!video || video->videoInfo.fIsDeleted) continue;
        // The place is counted after the skip above: of three rows whose second video is in the
        // trash, the first and third get places 1 and 2.
        m_view->addPhotoFilePlusID(-1, video, rows.value(0).toInt(), ++place);
    }
}

// Rows go in by view order, so their rising ids give the same order back at the next load. A
// failed insert does not stop the loop, and entries before and after it may already carry new ids;
// callers therefore run this inside AllOrNothing and restore the ids when it returns false.
bool QVXVideoPlaylist::insertEntryRows()
{
    bool all = true;
    for (int i = 0; i < m_view->photoFilesCount(); ++i) {
        QVXViewVideoFile* entry = m_view->getQVXViewPhotoFile(i);
        const QVXVideoFile* video = entry->getQVXPhotoFile();
        if (!video) continue;
        DBVideoPlayListMappingInfo row;
        row.albumGUID = dbVideoPlayListInfo.albumGUID;
        row.fullPath = video->videoInfo.fullPath;
        row.fileID = video->videoInfo.id;
        if (MappingTable().insertRecord(&row)) entry->SetID(row.id);
        else all = false;
    }
    return all;
}

bool QVXVideoPlaylist::saveNewAlbumToDatabase()
{
    // The GUID has to exist before insertEntryRows, which writes it into each mapping row. It is
    // kept when the save fails, so a second attempt uses the same one.
    if (dbVideoPlayListInfo.albumGUID.isNull()) {
        dbVideoPlayListInfo.albumGUID = QUuid::createUuid().toString();
        dbVideoPlayListInfo.createTime = QDateTime::currentDateTime();
    }
    const int idBefore = dbVideoPlayListInfo.id;
    const QVector<int> entryIdsBefore = entryIds();
    const bool saved = collections::AllOrNothing(PlaylistTable(), [&] {
        return PlaylistTable().insertRecord(&dbVideoPlayListInfo) && insertEntryRows();
    });
    // Undone in the table: the record and the entries keep the ids they had.
    if (!saved) {
        dbVideoPlayListInfo.id = idBefore;
        setEntryIds(entryIdsBefore);
    }
    return saved;
}

// Ids are paired with entries by position alone, so the view must not be reordered, added to or
// cut between this call and setEntryIds.
QVector<int> QVXVideoPlaylist::entryIds() const
{
    QVector<int> ids;
    for (int i = 0; i < m_view->photoFilesCount(); ++i) ids.append(m_view->getQVXViewPhotoFile(i)->GetID());
    return ids;
}

void QVXVideoPlaylist::setEntryIds(const QVector<int>& ids)
{
    for (int i = 0; i < ids.size() && i < m_view->photoFilesCount(); ++i) m_view->getQVXViewPhotoFile(i)->SetID(ids[i]);
}

// The columns and the entries are two separate steps: columns already written stay written when
// the entries cannot be replaced, and that failure is logged, not returned.
bool QVXVideoPlaylist::updatePhotoAlbumToDatabase(QVXVideoPlaylist* playlist, QVPlaylistUpdateFlag flags)
{
    if (!playlist) return false;
    const bool written = collections::WriteFlaggedColumns(PlaylistTable(), playlist->dbVideoPlayListInfo, flags,
                                                          collections::kPlaylistColumns);
    if (!(flags & PlaylistUpdate::Entries)) return written;

    VideoPlayListMappingDB& mapping = MappingTable();
    const QString deleteRows = collections::OnTable(mapping, "delete from %1 where albumGUID=?");
    // Taken before the transaction because inserting overwrites the ids. With entries 7, 8 and 9
    // and a failing second insert, the first and third would hold ids of rows that were undone,
    // while rows 7, 8 and 9 are back in the table.
    const QVector<int> before = playlist->entryIds();
    const bool replaced = collections::AllOrNothing(mapping, [&] {
        return collections::Execute(mapping, deleteRows, {dbVideoPlayListInfo.albumGUID}) &&
               playlist->insertEntryRows();
    });
    // Undone in the table: the entries keep the ids of the rows that are still there.
    if (!replaced) {
        playlist->setEntryIds(before);
        qCWarning(lcCollections) << "the entries of playlist" << playlist->dbVideoPlayListInfo.id << "were not replaced";
    }
    return written;
}

// The rows go first, so a failed delete leaves the view as it was. The playlist's own row is not
// touched.
bool QVXVideoPlaylist::clearPhotoAlbumToDatabase()
{
    VideoPlayListMappingDB& mapping = MappingTable();
    if (!collections::Execute(mapping, collections::OnTable(mapping, "delete from %1 where albumGUID=?"),
                              {dbVideoPlayListInfo.albumGUID}))
        return false;
    m_view->clearPhotoFiles();
    return true;
}

// A saved entry is matched by row id, not by address, so an item taken from another copy of the
// same playlist works too. With one video held under rows 11 and 12, removing 12 leaves the entry
// of row 11.
bool QVXVideoPlaylist::RemovePhotoFile(QVXViewVideoFile* entry)
{
    if (!entry) return false;
    const int rowId = entry->GetID();
    int index = -1;
    for (int i = 0; i < m_view->photoFilesCount() && index < 0; ++i) {
        const QVXViewVideoFile* held = m_view->getQVXViewPhotoFile(i);
        // Entries never saved share the id -1: such an entry is known only by itself.
        if (rowId > 0 ? held->GetID() == rowId : held == entry) index = i;
    }
    if (rowId > 0) {
        VideoPlayListMappingDB& mapping = MappingTable();
        collections::Execute(mapping, collections::OnTable(mapping, "delete from %1 where id=%2 ").arg(rowId));
    }
    m_view->deletePhotoFileByIndex(index);
    return true;
}

// Summed afresh at each call, so it follows every change of the view; the playlists view uses it
// as its duration key.
qint64 QVXVideoPlaylist::getDuration()
{
    qint64 total = 0;
    for (const QVXVideoFile* video : m_view->targets()) total += video->videoInfo.duration;
    return total;
}

// A stored thumbnail wins and is decoded at each call. Otherwise the mosaic is drawn again when
// the first four videos differ in number, identity or order. The test compares pointers, so a new
// background shows after the next such change.
QPixmap QVXVideoPlaylist::getThumbnail()
{
    if (!dbVideoPlayListInfo.thumbnail.isNull()) {
        QPixmap stored;
        stored.loadFromData(dbVideoPlayListInfo.thumbnail);
        return stored;
    }
    QVector<QVXVideoFile*> first = m_view->targets().mid(0, 4);
    const int count = first.size();
    if (count == m_mosaicCount && std::equal(first.begin(), first.end(), m_mosaicVideos.begin())) return m_mosaic;

    m_mosaicCount = count;
    // Clears the slots past the new count: going from four videos to two would otherwise leave two
    // old pointers behind.
    m_mosaicVideos.fill(nullptr);
    std::copy(first.begin(), first.end(), m_mosaicVideos.begin());
    m_mosaic = composeMosaic(first);
    return m_mosaic;
}

// No video gives a null picture, a single one its own thumbnail unscaled, and two to four are
// drawn into a grid two cells wide.
QPixmap QVXVideoPlaylist::composeMosaic(const QVector<QVXVideoFile*>& videos) const
{
    if (videos.isEmpty()) return {};
    if (videos.size() == 1) return ThumbnailOf(*videos[0]);
    // The pixmap is a copy, so painting leaves the shared background unchanged. The null test
    // comes before the painter, which cannot paint on a null pixmap.
    QPixmap canvas = QPixmap::fromImage(playlistBackground());
    if (canvas.isNull()) return canvas;
    QPainter painter(&canvas);
    for (int i = 0; i < videos.size(); ++i) {
        const QPixmap thumbnail = ThumbnailOf(*videos[i]);
        // The cell stays empty and shows the background; later videos keep their own cells.
        if (thumbnail.isNull()) continue;
        const QPixmap fitted =
            thumbnail.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Videos 0 to 3 get the corners (0,0), (150,0), (0,120) and (150,120), so a background of
        // 300 by 240 holds them all. A 1920 by 1080 thumbnail is fitted to 144 by 81 and, as video
        // 3, drawn at (153,139).
        const int cellLeft = (i % 2) * kCellWidth;
        const int cellTop = (i / 2) * kCellHeight;
        painter.drawPixmap(cellLeft + (kCellWidth - fitted.width()) / 2, cellTop + (kCellHeight - fitted.height()) / 2,
                           fitted);
    }
    return canvas;
}

int QVXVideoPlaylist::getPhotoFilesCount()
{
    return m_view->photoFilesCount();
}

QVXVideoFile* QVXVideoPlaylist::getPhotoFile(int index)
{
    return m_view->getQVXPhotoFile(index);
}
