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
constexpr int kThumbnailWidth = 144;
constexpr int kThumbnailHeight = 114;

QPixmap ThumbnailOf(const QVXVideoFile& video)
{
    QPixmap pixmap;
    if (!video.videoInfo.thumbnail.isEmpty()) pixmap.loadFromData(video.videoInfo.thumbnail);
    return pixmap;
}

// Runs `write` inside a savepoint of the table's connection: kept when it returns true, undone
// otherwise. A savepoint nests in a caller's transaction and stands alone outside one.
template <class Write>
bool AllOrNothing(SQLiteDatabase& table, Write&& write)
{
    if (!collections::Execute(table, QStringLiteral("SAVEPOINT playlist_entries"))) return false;
    const bool written = write();
    if (!written) collections::Execute(table, QStringLiteral("ROLLBACK TO playlist_entries"));
    collections::Execute(table, QStringLiteral("RELEASE playlist_entries"));
    return written;
}

}  // namespace

QImage& QVXVideoPlaylist::playlistBackground()
{
    static QImage background;
    return background;
}

QVXVideoPlaylist::QVXVideoPlaylist(QVXVideoFiles* videoFiles)
{
    if (!videoFiles) return;
    connect(videoFiles, &QVXVideoFiles::photoFileDeleted, this, [this](QVXVideoFile* deleted) {
        if (!deleted) return;
        const int id = deleted->videoInfo.id;
        m_entries.removeItems([id](const QVXVideoFile& video) { return video.videoInfo.id == id; });
    });
}

QVXVideoPlaylist::~QVXVideoPlaylist() = default;

QVXVideoPlaylist& QVXVideoPlaylist::operator=(QVXVideoPlaylist& other)
{
    if (this == &other) return *this;
    dbVideoPlayListInfo = other.dbVideoPlayListInfo;
    m_entries = other.m_entries;
    m_mosaic = other.m_mosaic;
    m_mosaicCount = other.m_mosaicCount;
    m_mosaicVideos = other.m_mosaicVideos;
    return *this;
}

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
        // Videos in the trash can show in no playlist.
        if (!video || video->videoInfo.fIsDeleted) continue;
        m_entries.append(video, rows.value(0).toInt(), ++place);
    }
}

bool QVXVideoPlaylist::insertEntryRows()
{
    bool all = true;
    for (int i = 0; i < m_entries.count(); ++i) {
        QVXVideoFile* video = m_entries.at(i);
        if (!video) continue;
        DBVideoPlayListMappingInfo row;
        row.albumGUID = dbVideoPlayListInfo.albumGUID;
        row.fullPath = video->videoInfo.fullPath;
        row.fileID = video->videoInfo.id;
        if (MappingTable().insertRecord(&row)) m_entries.setId(i, row.id);
        else all = false;
    }
    return all;
}

void QVXVideoPlaylist::saveNewAlbumToDatabase()
{
    if (dbVideoPlayListInfo.albumGUID.isNull()) {
        dbVideoPlayListInfo.albumGUID = QUuid::createUuid().toString();
        dbVideoPlayListInfo.createTime = QDateTime::currentDateTime();
    }
    PlaylistTable().insertRecord(&dbVideoPlayListInfo);
    insertEntryRows();
}

bool QVXVideoPlaylist::updatePhotoAlbumToDatabase(QVXVideoPlaylist* playlist, QVPlaylistUpdateFlag flags)
{
    if (!playlist) return false;
    const bool written = collections::WriteFlaggedColumns(PlaylistTable(), playlist->dbVideoPlayListInfo, flags,
                                                          collections::kPlaylistColumns);
    if (!(flags & PlaylistUpdate::Entries)) return written;

    VideoPlayListMappingDB& mapping = MappingTable();
    const QString deleteRows = collections::OnTable(mapping, "delete from %1 where albumGUID=?");
    const QVector<Entries::Entry> before = playlist->m_entries.entries();
    const bool replaced = AllOrNothing(mapping, [&] {
        return collections::Execute(mapping, deleteRows, {dbVideoPlayListInfo.albumGUID}) &&
               playlist->insertEntryRows();
    });
    // Undone in the table: the entries keep the ids of the rows that are still there.
    if (!replaced) {
        for (int i = 0; i < before.size(); ++i) playlist->m_entries.setId(i, before[i].id);
        qCWarning(lcCollections) << "the entries of playlist" << playlist->dbVideoPlayListInfo.id << "were not replaced";
    }
    return written;
}

bool QVXVideoPlaylist::clearPhotoAlbumToDatabase()
{
    VideoPlayListMappingDB& mapping = MappingTable();
    if (!collections::Execute(mapping, collections::OnTable(mapping, "delete from %1 where albumGUID=?"),
                              {dbVideoPlayListInfo.albumGUID}))
        return false;
    m_entries.clear();
    return true;
}

bool QVXVideoPlaylist::RemovePhotoFile(int entryId)
{
    if (entryId <= 0) return false;
    VideoPlayListMappingDB& mapping = MappingTable();
    collections::Execute(mapping, collections::OnTable(mapping, "delete from %1 where id=%2 ").arg(entryId));
    const QVector<Entries::Entry> entries = m_entries.entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].id != entryId) continue;
        m_entries.removeAt(i);
        break;
    }
    return true;
}

qint64 QVXVideoPlaylist::getDuration()
{
    qint64 total = 0;
    for (const QVXVideoFile* video : m_entries.items()) total += video->videoInfo.duration;
    return total;
}

QPixmap QVXVideoPlaylist::getThumbnail()
{
    if (!dbVideoPlayListInfo.thumbnail.isNull()) {
        QPixmap stored;
        stored.loadFromData(dbVideoPlayListInfo.thumbnail);
        return stored;
    }
    QVector<QVXVideoFile*> first = m_entries.items().mid(0, 4);
    const int count = first.size();
    if (count == m_mosaicCount && std::equal(first.begin(), first.end(), m_mosaicVideos.begin())) return m_mosaic;

    m_mosaicCount = count;
    m_mosaicVideos.fill(nullptr);
    std::copy(first.begin(), first.end(), m_mosaicVideos.begin());
    m_mosaic = composeMosaic(first);
    return m_mosaic;
}

QPixmap QVXVideoPlaylist::composeMosaic(const QVector<QVXVideoFile*>& videos) const
{
    if (videos.isEmpty()) return {};
    if (videos.size() == 1) return ThumbnailOf(*videos[0]);
    QPixmap canvas = QPixmap::fromImage(playlistBackground());
    if (canvas.isNull()) return canvas;
    QPainter painter(&canvas);
    for (int i = 0; i < videos.size(); ++i) {
        const QPixmap thumbnail = ThumbnailOf(*videos[i]);
        if (thumbnail.isNull()) continue;
        const QPixmap fitted =
            thumbnail.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int cellLeft = (i % 2) * kCellWidth;
        const int cellTop = (i / 2) * kCellHeight;
        painter.drawPixmap(cellLeft + (kCellWidth - fitted.width()) / 2, cellTop + (kCellHeight - fitted.height()) / 2,
                           fitted);
    }
    return canvas;
}

int QVXVideoPlaylist::getPhotoFilesCount()
{
    return m_entries.count();
}

QVXVideoFile* QVXVideoPlaylist::getPhotoFile(int index)
{
    return m_entries.at(index);
}
