// Importing a folder of 1,000 JPEGs (listing it by the supported types, then the photo import
// thread: EXIF, four thumbnails of 64, 128, 256 and 384 pixels and the rows), against libvips
// making the same four thumbnail sizes of the same files; and a rescan of the folder by the folder
// scanner with nothing changed, against its first scan, into a library in a temporary home. The
// library's workers run at idle priority, which a busy machine starves for minutes: here both sides
// of each pair run on a thread of normal priority, and the time of an iteration is the processor
// time the process spent on it (user and system), so that the ratios hold on a loaded machine.
// glib's headers (under vips) come before Qt's, whose "signals" keyword they use as a name.
#include <vips/vips.h>

#include "library/import/add_file_to_photo_library.h"
#include "library/import/qorlib_helper.h"
#include "library/import/search_folder.h"
#include "library/import/supported_media_types.h"
#include "library/storage/database_service.h"
#include "platform/win/dib_image.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <array>
#include <functional>

#include <sys/resource.h>

namespace {

constexpr int kPhotos = 1000;
constexpr std::array<int, 4> kThumbnailBoxes = {64, 128, 256, 384};

// A photo-like picture: smooth gradients with a little noise, a little different for each photo.
QImage photo(int width, int height, int n)
{
    QImage image(width, height, QImage::Format_RGB888);
    quint32 seed = 12345 + n;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            row[3 * x] = uchar(qBound(0, (x + n) * 255 / width % 256 + noise, 255));
            row[3 * x + 1] = uchar(qBound(0, y * 255 / height + noise, 255));
            row[3 * x + 2] = uchar(qBound(0, (x + y) * 127 / (width + height) + 64 + noise, 255));
        }
    }
    return image;
}

const char16_t* utf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

void pointHomeAt(const QString& root)
{
    for (const auto& [name, relative] : {std::pair{"HOME", ""}, {"XDG_CONFIG_HOME", ".config"},
                                          {"XDG_DATA_HOME", ".local/share"}, {"XDG_CACHE_HOME", ".cache"}}) {
        const QString path = QDir(root).filePath(QString::fromLatin1(relative));
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
}

// 1,000 photos of 640 x 480 from the camera, in a folder of a temporary home, with the media types.
struct Inputs {
    QTemporaryDir home{qEnvironmentVariable("QZ_BENCH_TMP", QDir::tempPath()) + QStringLiteral("/bench_import-XXXXXX")};
    QString folder = home.filePath(QStringLiteral("Pictures"));
    Inputs()
    {
        pointHomeAt(home.path());
        QDir().mkpath(folder);
        QSettings types(home.filePath(QStringLiteral("qvx.conf")), QSettings::IniFormat);
        types.setValue(QStringLiteral("SupportMediaTypes/ImageFileType"), QStringLiteral("*.jpg|*.png"));
        types.sync();
        SetMediaTypesSettingsFolder(home.path());
        for (int n = 0; n < kPhotos; ++n) {
            const QByteArray dib = win::ImageToPackedDib(photo(640, 480, n), 24);
            const QString path = QDir(folder).filePath(QStringLiteral("2024_05_01_10_%1.jpg").arg(n, 4, 10, QLatin1Char('0')));
            QorlibHelper().SaveBitmaptoFile(reinterpret_cast<const unsigned char*>(dib.constData()), std::size_t(dib.size()),
                                            utf16(path), nullptr, 0, 0, 0);
        }
        VIPS_INIT("bench_import");
        vips_concurrency_set(1);
        vips_cache_set_max(0);
    }

    QList<QString> listing() const
    {
        QDir dir(folder);
        dir.setNameFilters(SupportMediaTypes().getQVXFilters());
        dir.setFilter(QDir::Files);
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        QList<QString> paths;
        for (const QFileInfo& file : dir.entryInfoList()) paths.append(file.absoluteFilePath());
        return paths;
    }
};

Inputs& inputs()
{
    static Inputs in;
    return in;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `work` and gives the processor time it took as the iteration's time.
void measured(benchmark::State& state, const std::function<void()>& work)
{
    const double start = processorSeconds();
    work();
    state.SetIterationTime(processorSeconds() - start);
}

// Runs `work` on a thread of normal priority and waits for it.
void onThread(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    thread->start(QThread::NormalPriority);
    thread->wait();
    delete thread;
}

// Empties the photo tables, on a connection of the calling thread.
void emptyPhotoLibrary()
{
    DatabaseService& service = *getDatabaseService();
    service.Initialize(true);
    for (SQLiteDatabase* table : std::initializer_list<SQLiteDatabase*>{
             service.getImageInfoDB(), service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(),
             service.getImageThumbnailMediumDB(), service.getImageThumbnailLargeDB()}) {
        table->getDatabase().exec(QStringLiteral("delete from ") + table->getTableName());
    }
    service.UnInitialize();
}

void ImportFolder_ours(benchmark::State& state)
{
    const Inputs& in = inputs();
    for (auto _ : state) {
        emptyPhotoLibrary();
        measured(state, [&] {
            QList<QString> paths = in.listing();
            AddFileToPhotoLibrary importer;
            importer.Start2(paths);
            importer.setPriority(QThread::NormalPriority);
            importer.Stop();
        });
    }
}

void ImportFolder_reference(benchmark::State& state)
{
    const Inputs& in = inputs();
    for (auto _ : state) {
        measured(state, [&] { onThread([&] {
            for (const QString& path : in.listing()) {
                const QByteArray file = QFile::encodeName(path);
                for (int box : kThumbnailBoxes) {
                    VipsImage* thumbnail = nullptr;
                    if (vips_thumbnail(file.constData(), &thumbnail, box, "height", box, nullptr) != 0) return;
                    size_t length = 0;
                    void* pixels = vips_image_write_to_memory(thumbnail, &length);
                    benchmark::DoNotOptimize(pixels);
                    g_free(pixels);
                    g_object_unref(thumbnail);
                }
            }
        }); });
    }
}

// One walk of the folder by the folder scanner on a thread that holds both sides of the library.
void walkFolder()
{
    onThread([] {
        getDatabaseService()->Initialize(true);
        getDatabaseService()->Initialize(false);
        SearchFolder().start(inputs().folder, false);
        getDatabaseService()->UnInitialize();
        getDatabaseService()->UnInitialize();
    });
}

void Rescan_ours(benchmark::State& state)
{
    inputs();
    emptyPhotoLibrary();
    walkFolder();
    for (auto _ : state) measured(state, walkFolder);
}

void FirstScan_reference(benchmark::State& state)
{
    inputs();
    for (auto _ : state) {
        emptyPhotoLibrary();
        measured(state, walkFolder);
    }
}

}  // namespace

BENCHMARK(ImportFolder_ours)->Name("Import 1000 JPEGs, 4 thumbnails each/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ImportFolder_reference)->Name("Import 1000 JPEGs, 4 thumbnails each/reference")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Rescan_ours)->Name("Rescan unchanged against first scan/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(FirstScan_reference)->Name("Rescan unchanged against first scan/reference")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
