// Loading 200 albums of 200 photos each over a library of 50,000 photos: into the album collection
// (albums found in the loaded photo collection, each a stored copy with its photo list), and through
// the SQL join of the member table with the photo table that reads the same pairs, over the same
// files.
#include "bench/library/collections/bench_photo_library.h"
#include "library/collections/photo_albums.h"
#include "library/storage/database_service.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPhotos = 50000;
constexpr int kAlbums = 200;
constexpr int kMembers = 200;

// A home of its own with the photos and albums stored once, and the photo collection loaded.
class StoredAlbums {
    BenchPhotoLibrary m_library{kPhotos};  // first: the photos are stored before they are loaded

public:
    StoredAlbums()
    {
        DatabaseService& service = *getDatabaseService();
        photos.loadImageInfoFromDatabase(nullptr);

        AlbumInfoDB& albums = *service.getAlbumInfoDB();
        AlbumFileListDB& members = *service.getAlbumFileListDB();
        // Two connections on one file: one writes at a time.
        albums.getDatabase().transaction();
        for (int a = 0; a < kAlbums; ++a) {
            DBAlbumInfo album;
            album.name = QStringLiteral("Album %1").arg(a);
            album.albumGUID = QStringLiteral("{album-%1}").arg(a);
            albums.insertRecord(&album);
        }
        albums.getDatabase().commit();
        members.getDatabase().transaction();
        for (int a = 0; a < kAlbums; ++a) {
            const QString albumGUID = QStringLiteral("{album-%1}").arg(a);
            // Members spread over the library.
            for (int m = 0; m < kMembers; ++m) {
                const QVXPhotoFile* photo = photos.getPhotoFile((a * 211 + m * 241) % kPhotos);
                DBAlbumFileList row;
                row.albumGUID = albumGUID;
                row.fullPath = photo->dbImageInfo.fullPath;
                row.fileID = photo->dbImageInfo.id;
                members.insertRecord(&row);
            }
        }
        members.getDatabase().commit();
    }

    QString folder() const
    {
        return QFileInfo(getDatabaseService()->getAlbumInfoDB()->getDatabase().databaseName()).path();
    }

    QVXPhotoFiles photos;
};

StoredAlbums& Stored()
{
    static StoredAlbums stored;
    return stored;
}

void LoadAlbums_ours(benchmark::State& state)
{
    StoredAlbums& stored = Stored();
    for (auto _ : state) {
        auto albums = std::make_unique<QVXPhotoAlbums>(&stored.photos);
        albums->loadAlbumsFromDatabase(nullptr);
        if (albums->photoAlbumsCount() != kAlbums || albums->getAlbum(0)->getPhotoFilesCount() != kMembers)
            state.SkipWithError("albums missing");
        state.PauseTiming();
        albums.reset();
        state.ResumeTiming();
    }
}

struct JoinedMember {
    QString albumGUID;
    int photoId;
    QString fullPath;
};

void LoadAlbums_reference(benchmark::State& state)
{
    StoredAlbums& stored = Stored();
    const QString connection = QStringLiteral("albums_bench_join");
    if (!QSqlDatabase::contains(connection)) {
        QSqlDatabase joined = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        joined.setDatabaseName(stored.folder() + QStringLiteral("/PhotoAlbumInfo.db"));
        joined.open();
        QSqlQuery(joined).exec(QStringLiteral("attach database '%1/ImageInfo.db' as photos").arg(stored.folder()));
    }
    QSqlDatabase db = QSqlDatabase::database(connection);
    for (auto _ : state) {
        std::vector<JoinedMember> members;
        QSqlQuery row(db);
        row.setForwardOnly(true);
        row.exec(QStringLiteral("select l.albumGUID, p.id, p.fullPath from AlbumFileList l "
                                "join photos.ImageInfo p on p.id = cast(l.fileID as integer)"));
        while (row.next()) members.push_back({row.value(0).toString(), row.value(1).toInt(), row.value(2).toString()});
        if (members.size() != size_t(kAlbums * kMembers)) state.SkipWithError("rows missing");
        state.PauseTiming();
        members.clear();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(LoadAlbums_ours)->Name("LoadAlbums/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAlbums_reference)->Name("LoadAlbums/reference")->Unit(benchmark::kMillisecond);
