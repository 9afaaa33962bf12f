// Loading 50,000 photo rows: into the photo collection (items, indexes, one signal per row), the
// same with a view sorted by date connected (each row placed at once, the dates in random order as
// a catalogue of several cameras and imports has them), and through a plain QSqlQuery loop that
// reads the same columns into records, over the same file.
#include "bench/library/collections/bench_photo_library.h"
#include "library/collections/photo_files.h"
#include "library/collections/photo_files_sort.h"
#include "library/storage/database_service.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Each benchmark first calls Photos(), whose first call stores the rows in a temporary library
// that later calls reuse, so storing stays outside the timed loops. An iteration then fills a new
// container from the database, checks the row count and drops the contents with the clock paused.
// The sorted run also checks which date comes first, which relies on the dates StoredPhotos wrote.
constexpr int kPhotos = 50000;

// The photo rows stored once, for the whole run.
class StoredPhotos {
public:
    StoredPhotos()
        : m_library(kPhotos, [](DBImageInfo& r, int i) {
              // Static, so the shuffle runs for the first photo and serves the rest. The fixed
              // seed repeats the same arrival order from run to run, and each place from 0 to
              // 49,999 occurs once.
              static const std::vector<int> order = [] {
                  std::vector<int> shuffled(kPhotos);
                  for (int n = 0; n < kPhotos; ++n) shuffled[n] = n;
                  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20240501));
                  return shuffled;
              }();
              const QDateTime taken(QDate(2024, 5, 1), QTime(8, 0));
              // Dates are distinct, 61 seconds apart: place 0 is 08:00:00, place 1 is 08:01:01,
              // place 60 is 09:01:00. The largest offset, 49,999 * 61 = 3,049,939 seconds, fits an
              // int.
              r.mediaModifyDate = taken.addSecs(order[i] * 61);
              r.mediaTag = QStringLiteral("holiday");
              r.exifDate = r.mediaModifyDate.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
              r.orientation = 1;
              r.latitude = 48.0 + i * 1e-5;
              r.longitude = 11.0 + i * 1e-5;
              r.altitude = 520.0;
              r.address = QStringLiteral("Munich");
              r.fIsPhotoRoll = true;
          })
    {
    }

private:
    BenchPhotoLibrary m_library;
};

const StoredPhotos& Photos()
{
    static const StoredPhotos photos;
    return photos;
}

void LoadPhotos_ours(benchmark::State& state)
{
    Photos();
    for (auto _ : state) {
        auto files = std::make_unique<QVXPhotoFiles>();
        files->loadImageInfoFromDatabase(nullptr);
        if (files->photoFilesCount() != kPhotos) state.SkipWithError("rows missing");
        state.PauseTiming();
        files.reset();
        state.ResumeTiming();
    }
}

void LoadPhotosDateSortedView_ours(benchmark::State& state)
{
    Photos();
    for (auto _ : state) {
        auto files = std::make_unique<QVXPhotoFiles>();
        auto view = std::make_unique<QVXPhotoFilesSort>();
        view->sortBy(PhotosSortDateTime, Qt::AscendingOrder, false);
        // Connected before the load, since a signal emitted earlier would not reach the view and
        // the count check would fail.
        QObject::connect(files.get(), &QVXPhotoFiles::photoFileAdded, view.get(), &QVXPhotoFilesSort::addPhotoFile);
        files->loadImageInfoFromDatabase(nullptr);
        if (view->photoFilesCount() != kPhotos) state.SkipWithError("rows missing");
        const QDateTime first = view->getQVXPhotoFile(0)->dbImageInfo.mediaModifyDate;
        // Only the photo at place 0 of the shuffle has this date, so an ascending view must start
        // with it.
        if (first != QDateTime(QDate(2024, 5, 1), QTime(8, 0))) state.SkipWithError("not sorted");
        state.PauseTiming();
        // The view goes first because it refers to photos held by the collection.
        view.reset();
        files.reset();
        state.ResumeTiming();
    }
}

void LoadPhotos_reference(benchmark::State& state)
{
    Photos();
    // Photos() must run before this, as it opens the photo side of the service.
    ImageInfoDB& infos = *getDatabaseService()->getImageInfoDB();
    for (auto _ : state) {
        std::vector<DBImageInfo> records;
        QSqlQuery row(infos.getDatabase());
        // Has to be set before exec; the rows are read once in order, so Qt need not cache them.
        row.setForwardOnly(true);
        // The indexes below follow the table's column order, which select * returns, so a column
        // inserted or moved there shifts them.
        row.exec(QStringLiteral("select * from ImageInfo where fIsDeleted=0"));
        while (row.next()) {
            DBImageInfo& r = records.emplace_back();
            r.id = row.value(0).toInt();
            r.name = row.value(1).toString();
            r.fullPath = row.value(2).toString();
            r.fileSize = row.value(3).toLongLong();
            r.mediaModifyDate = storage::DateTimeFromSql(row.value(4));
            r.mediaRating = row.value(5).toInt();
            r.mediaTag = row.value(6).toString();
            r.mediaComment = row.value(7).toString();
            r.exifDate = row.value(8).toString();
            r.orientation = row.value(9).toInt();
            r.latitude = row.value(10).toDouble();
            r.longitude = row.value(11).toDouble();
            r.altitude = row.value(12).toDouble();
            r.address = row.value(13).toString();
            r.faceDetected = row.value(14).toBool();
            r.fIsDeleted = row.value(15).toBool();
            r.fIsEdited = row.value(16).toBool();
            r.originalPath = row.value(17).toString();
            r.fIsPhotoRoll = row.value(18).toBool();
            r.fIsLocalLost = row.value(19).toBool();
            r.fRotateAngle = row.value(20).toInt();
        }
        if (records.size() != size_t(kPhotos)) state.SkipWithError("rows missing");
        state.PauseTiming();
        records.clear();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(LoadPhotos_ours)->Name("LoadPhotos/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPhotosDateSortedView_ours)->Name("LoadPhotosDateSortedView/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPhotos_reference)->Name("LoadPhotos/reference")->Unit(benchmark::kMillisecond);
