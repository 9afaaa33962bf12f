// Shutter to file: a camera's 1600x1200 still image becomes a JPEG photo with the camera's EXIF block
// through the device manager (the record filled as for every photo, then the picture helper), against
// libjpeg-turbo encoding the same pixels at the same quality and subsampling plus exiv2 writing the same
// tags; both sync the file's data. Enhancement and the GPS position are off on both sides, as the
// reference has neither.
#include "bench/library/import/bench_photo.h"
#include "bench/library/import/reference_jpeg.h"
#include "capture/device_config.h"
#include "capture/device_manager.h"
#include "platform/win/dib_image.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// The device settings live in a home of the benchmark's own.
struct Inputs {
    QTemporaryDir home;
    QByteArray still;
    Inputs()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qz.*.debug=false"));
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")));
        CDeviceConfigInfoMgr settings;
        const std::int32_t off = 0;
        settings.SetAutoEnhance(&off);
        settings.SetSupportGPS(&off);
        still = win::ImageToPackedDib(BenchPhoto(kWidth, kHeight), 24);
    }
};

Inputs& inputs()
{
    static Inputs in;
    return in;
}

void Shutter_ours(benchmark::State& state)
{
    Inputs& in = inputs();
    const std::u16string path = in.home.filePath("ours.jpg").toStdU16String();
    CDeviceManager devices;
    for (auto _ : state) {
        if (!devices.SaveSnapshot(0, in.still.constData(), std::size_t(in.still.size()), path.c_str()))
            state.SkipWithError("not written");
    }
}

void Shutter_reference(benchmark::State& state)
{
    Inputs& in = inputs();
    const QString path = in.home.filePath("reference.jpg");
    tjhandle encoder = tjInitCompress();
    for (auto _ : state) {
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = std::string("QZ");
        exif["Exif.Image.Orientation"] = uint16_t(1);
        exif["Exif.Image.XResolution"] = Exiv2::URational(180, 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational(180, 1);
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
        exif["Exif.Image.DateTime"] =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
        exif["Exif.Image.YCbCrPositioning"] = uint16_t(1);
        exif["Exif.Photo.ExifVersion"] = "48 50 51 48";
        exif["Exif.Photo.ComponentsConfiguration"] = "1 2 3 0";
        exif["Exif.Photo.FlashpixVersion"] = "48 49 48 48";
        exif["Exif.Photo.ColorSpace"] = uint16_t(1);
        exif["Exif.Photo.PixelXDimension"] = uint32_t(kWidth);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(kHeight);
        if (!WriteReferenceJpeg(encoder, in.still, exif, path)) state.SkipWithError("not written");
    }
    tjDestroy(encoder);
}

}  // namespace

BENCHMARK(Shutter_ours)->Name("Shutter to file 1600x1200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Shutter_reference)->Name("Shutter to file 1600x1200/reference")->Unit(benchmark::kMillisecond);
