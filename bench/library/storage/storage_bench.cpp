// Inserting 10,000 photos, each a photo row and its four thumbnail rows, inside one transaction per
// file: through our table classes, and through the raw sqlite3 API with the same statements prepared
// once. Both sides write fresh files with the same schema, indexes and journal mode, bind the same
// values (text as UTF-16, times as ISO text) and start each round from empty files.
#include "library/storage/database_service.h"
#include "library/storage/sql_value.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kPhotos = 10000;
// The time reported for one iteration therefore covers three rounds: 30,000 photo rows and 120,000
// thumbnail rows.
constexpr int kRoundsPerIteration = 3;  // each round writes fresh files; several smooth out the disk
// Indexed like the sizes array in InsertRound_ours and like kThumbnailFiles, from mini to large.
// Together they make 3,840 bytes for one photo, or 38.4 million bytes of thumbnails in a round.
constexpr int kThumbnailBytes[4] = {256, 512, 1024, 2048};

struct Photo {
    DBImageInfo info;
    std::array<DBImageThumbnail, 4> thumbnails;
};

// The rows are made once, on the first call, and then shared read-only by both sides. The
// benchmarks call this ahead of their loops, so making them is not timed.
const std::vector<Photo>& Photos()
{
    static const std::vector<Photo> photos = [] {
        std::vector<Photo> made(kPhotos);
        const QDateTime taken(QDate(2024, 5, 1), QTime(8, 0));
        for (int i = 0; i < kPhotos; ++i) {
            Photo& p = made[i];
            // The number is padded with zeros to five digits: i = 42 gives IMG_00042, and the path
            // below ends in IMG_00042.jpg.
            p.info.name = QStringLiteral("IMG_%1").arg(i, 5, 10, QLatin1Char('0'));
            p.info.fullPath = QStringLiteral("/home/user/Pictures/2024/%1.jpg").arg(p.info.name);
            p.info.fileSize = 3'000'000 + i;
            // Steps of 61 seconds give each photo its own time, changing both minutes and seconds:
            // photo 1 is from 08:01:01. The index on mediaModifyDate thus gets distinct keys in
            // rising order.
            p.info.mediaModifyDate = taken.addSecs(i * 61);
            p.info.exifDate = p.info.mediaModifyDate.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
            p.info.orientation = 1;
            p.info.latitude = 48.0 + i * 1e-5;
            p.info.longitude = 11.0 + i * 1e-5;
            p.info.altitude = 520.0;
            p.info.originalPath = p.info.fullPath;
            p.info.fIsPhotoRoll = true;
            for (int size = 0; size < 4; ++size) {
                DBImageThumbnail& t = p.thumbnails[size];
                t.fullPath = p.info.fullPath;
                t.mediaModifyDate = p.info.mediaModifyDate;
                // The fill letter moves with the photo and the size, so a photo's four thumbnails
                // differ. For i = 25 the first is filled with 'z' and the second with 'a', as 26 %
                // 26 is 0.
                t.thumbnail = QByteArray(kThumbnailBytes[size], char('a' + (i + size) % 26));
                t.recordTimestamp = taken;
            }
        }
        return made;
    }();
    return photos;
}

// A fresh home, so that each round writes new files.
class FreshHome {
public:
    // The environment belongs to the whole process, so this redirects data paths that are worked
    // out afterwards. It has to be made before the service is initialised for the round.
    FreshHome()
    {
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// One round through the table classes. The clock is stopped for setting up and shutting down, and
// runs for the transactions, the inserts and the commits. The timer must be running on entry and
// is running again on return.
void InsertRound_ours(benchmark::State& state, DatabaseService& service, const std::vector<Photo>& photos)
{
    state.PauseTiming();
    auto home = std::make_unique<FreshHome>();
    service.Initialize(true);
    // The tables are asked for again after each Initialize, as the round before ended with
    // UnInitialize. Their order has to match the thumbnails array of a Photo.
    ImageThumbnailDB* sizes[4] = {service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(),
                                  service.getImageThumbnailMediumDB(), service.getImageThumbnailLargeDB()};
    ImageInfoDB& infos = *service.getImageInfoDB();
    state.ResumeTiming();

    // Each of the five tables gets a transaction on its own database. Without one, SQLite would
    // commit after each insert, and the commits would outweigh the inserts.
    infos.getDatabase().transaction();
    for (ImageThumbnailDB* size : sizes) size->getDatabase().transaction();
    for (const Photo& photo : photos) {
        for (int size = 0; size < 4; ++size) {
            // insertRecord takes a pointer to a record it may change, while the photos are const
            // and used again in later rounds, so it is given a copy.
            DBImageThumbnail thumbnail = photo.thumbnails[size];
            if (!sizes[size]->insertRecord(&thumbnail)) state.SkipWithError("thumbnail insert failed");
        }
        DBImageInfo info = photo.info;
        if (!infos.insertRecord(&info)) state.SkipWithError("photo insert failed");
    }
    // The commits are part of the measured work, since they are what makes the inserted rows
    // permanent.
    for (ImageThumbnailDB* size : sizes) size->getDatabase().commit();
    infos.getDatabase().commit();

    state.PauseTiming();
    // The service is shut down first, and then the directory with its files is removed.
    service.UnInitialize();
    home.reset();
    state.ResumeTiming();
}

// The raw API side: one connection per file, statements prepared once.
struct RawFile {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;

    // The order counts: the journal mode is set before there is any content, and the table has to
    // exist before its index can be created and the insert prepared. The -1 makes SQLite read the
    // statement up to its terminating zero.
    RawFile(const QString& path, const char* create, const char* index, const char* insertSql)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, create, nullptr, nullptr, nullptr);
        sqlite3_exec(db, index, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr);
    }
    ~RawFile()
    {
        // The statement goes before the connection, because sqlite3_close refuses to close a
        // connection that still has unfinalized statements.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // An insert returns no rows, so SQLITE_DONE is its success. The reset makes the statement
    // ready to run again but keeps its bound values, so a column that is not bound anew would
    // repeat the value of the previous row.
    bool step()
    {
        const bool done = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        return done;
    }
    void text(int column, const QString& value)
    {
        // A null string is stored as NULL, an empty but non-null one as empty text.
        if (value.isNull()) {
            sqlite3_bind_null(insert, column);
        } else {
            // The length is in bytes, two for each UTF-16 unit: the nine characters of IMG_00042
            // are passed as 18.
            sqlite3_bind_text16(insert, column, value.utf16(), value.size() * 2, SQLITE_STATIC);
        }
    }
    // The text must live until the step, as the bound strings and blobs do (bound without a copy).
    void time(int column, const QDateTime& value)
    {
        // Each column keeps its text in a slot of its own, so binding column 4 does not destroy
        // the text still bound to column 2.
        times[column] = storage::SqlValue(value).toString();
        text(column, times[column]);
    }
    // Indexed by the column number, which has to stay below 8. The calls use 2 and 4.
    QString times[8];
};

const char* const kThumbnailFiles[4] = {"ImageThumbnail_Mini.db", "ImageThumbnail_Small.db",
                                        "ImageThumbnail_Medium.db", "ImageThumbnail_Large.db"};

// The same round through the raw API, with the same clock rules as InsertRound_ours. The temporary
// directory is declared before the files, so it also outlives them if the function is left early.
void InsertRound_reference(benchmark::State& state, const std::vector<Photo>& photos)
{
    state.PauseTiming();
    QTemporaryDir dir;
    std::vector<std::unique_ptr<RawFile>> thumbnails;
    for (const char* file : kThumbnailFiles) {
        thumbnails.push_back(std::make_unique<RawFile>(dir.filePath(file), kImageThumbnailCreate,
                                                       kImageThumbnailStatements.createIndex,
                                                       kImageThumbnailStatements.insert));
    }
    auto infos = std::make_unique<RawFile>(
        dir.filePath("ImageInfo.db"), kImageInfoNames.createStatement,
        "CREATE INDEX [IDX_ImageInfo_fullPath] ON [ImageInfo] ([fullPath] ASC);",
        "INSERT INTO ImageInfo(name, fullPath, fileSize, mediaModifyDate, mediaRating, mediaTag, mediaComment, "
        "exifDate, orientation, latitude, longitude, altitude, address, faceDetected, fIsDeleted, fIsEdited, "
        "originalPath, fIsPhotoRoll, fIsLocalLost, fRotateAngle) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The constructor creates a single index, so the other two are added here, still before the
    // first row. All three then have to be kept up to date by each insert.
    infos->exec("CREATE INDEX [IDX_ImageInfo_name] ON [ImageInfo] ([name] ASC);");
    infos->exec("CREATE INDEX [IDX_ImageInfo_mediaModifyDate] ON [ImageInfo] ([mediaModifyDate] ASC);");
    state.ResumeTiming();

    infos->exec("BEGIN");
    for (auto& file : thumbnails) file->exec("BEGIN");
    for (const Photo& photo : photos) {
        for (int size = 0; size < 4; ++size) {
            RawFile& f = *thumbnails[size];
            const DBImageThumbnail& t = photo.thumbnails[size];
            // Parameters count from 1 and follow the column order of
            // kImageThumbnailStatements.insert. If that order changes, these numbers have to
            // change with it.
            f.text(1, t.fullPath);
            f.time(2, t.mediaModifyDate);
            sqlite3_bind_blob(f.insert, 3, t.thumbnail.constData(), t.thumbnail.size(), SQLITE_STATIC);
            f.time(4, t.recordTimestamp);
            if (!f.step()) state.SkipWithError("thumbnail insert failed");
        }
        RawFile& f = *infos;
        const DBImageInfo& r = photo.info;
        // The numbers from 1 to 20 are the positions in the INSERT text above. A column added in
        // the middle of that text shifts the numbers of those after it.
        f.text(1, r.name);
        f.text(2, r.fullPath);
        // Bound as 64 bits, so a large file size is not cut off.
        sqlite3_bind_int64(f.insert, 3, r.fileSize);
        f.time(4, r.mediaModifyDate);
        sqlite3_bind_int(f.insert, 5, r.mediaRating);
        f.text(6, r.mediaTag);
        f.text(7, r.mediaComment);
        f.text(8, r.exifDate);
        sqlite3_bind_int(f.insert, 9, r.orientation);
        sqlite3_bind_double(f.insert, 10, r.latitude);
        sqlite3_bind_double(f.insert, 11, r.longitude);
        sqlite3_bind_double(f.insert, 12, r.altitude);
        f.text(13, r.address);
        sqlite3_bind_int(f.insert, 14, r.faceDetected);
        sqlite3_bind_int(f.insert, 15, r.fIsDeleted);
        sqlite3_bind_int(f.insert, 16, r.fIsEdited);
        f.text(17, r.originalPath);
        sqlite3_bind_int(f.insert, 18, r.fIsPhotoRoll);
        sqlite3_bind_int(f.insert, 19, r.fIsLocalLost);
        sqlite3_bind_int(f.insert, 20, r.fRotateAngle);
        if (!f.step()) state.SkipWithError("photo insert failed");
    }
    for (auto& file : thumbnails) file->exec("COMMIT");
    infos->exec("COMMIT");

    state.PauseTiming();
    // The connections close here, before the directory goes out of scope and deletes the files
    // under them.
    thumbnails.clear();
    infos.reset();
    state.ResumeTiming();
}

void InsertPhotos_ours(benchmark::State& state)
{
    // One service object is used for all rounds. Each round initialises it on a new home and shuts
    // it down again.
    DatabaseService& service = *getDatabaseService();
    const std::vector<Photo>& photos = Photos();
    for (auto _ : state) {
        for (int round = 0; round < kRoundsPerIteration; ++round) InsertRound_ours(state, service, photos);
    }
}

void InsertPhotos_reference(benchmark::State& state)
{
    const std::vector<Photo>& photos = Photos();
    for (auto _ : state) {
        for (int round = 0; round < kRoundsPerIteration; ++round) InsertRound_reference(state, photos);
    }
}

}  // namespace

BENCHMARK(InsertPhotos_ours)->Name("InsertPhotos/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(InsertPhotos_reference)->Name("InsertPhotos/reference")->Unit(benchmark::kMillisecond);
