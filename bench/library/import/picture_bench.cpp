// Photos through the picture helper against Debian-packaged references, on the same pixels and files:
// - saving a 1920x1080 DIB with its EXIF block, against libjpeg-turbo encoding the same pixels at the
//   same quality and subsampling plus exiv2 writing the same tags; both sync the file's data;
// - reading a 12-megapixel photo's EXIF from its header, against exiv2's own read of the block, and
//   against decoding the whole photo;
// - reading that photo reduced to fit 384 pixels, against libvips' thumbnail (one thread each).
// glib's headers (under vips) come before Qt's, whose "signals" keyword they use as a name.
#include <vips/vips.h>

#include "bench/library/import/bench_photo.h"
#include "bench/library/import/reference_jpeg.h"
#include "library/import/exif_record_io.h"
#include "library/import/qorlib_helper.h"
#include "platform/win/dib_image.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>
#include <turbojpeg.h>

#include <memory>

namespace {

// Gives the camera data written into the photos that the helper saves. Fields not set below keep
// whatever ExifInformationReset leaves in them. SavePhoto_reference spells out the same make,
// orientation and position by hand, so a value changed here has to be changed there too, or the
// two sides write different tags.
_EXIF_INFORMATION cameraRecord()
{
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    info.Make[0] = u'Q', info.Make[1] = u'Z';
    info.Orientation = 1;
    info.GPSLatitudeRef[0] = u'N';
    info.GPSLongitudeRef[0] = u'E';
    // Each pair is a numerator and a denominator, in the order degrees, minutes, seconds:
    // 29599/1000 is 29.599 seconds, so the latitude is 48 + 51/60 + 29.599/3600, about 48.85822
    // degrees north. The longitude comes to 2.2945 degrees east in the same way.
    info.GPSLatitude[0] = {48, 1}, info.GPSLatitude[1] = {51, 1}, info.GPSLatitude[2] = {29599, 1000};
    info.GPSLongitude[0] = {2, 1}, info.GPSLongitude[1] = {17, 1}, info.GPSLongitude[2] = {40200, 1000};
    info.GPSAltitude = {355, 10};
    return info;
}

// The result points into the string's own buffer, so it is valid as long as that string lives
// unchanged. The callers pass named strings for this reason.
const char16_t* utf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// Members are initialised in the order they are declared: bigPhoto asks dir for a path, so dir has
// to stay above it.
struct Inputs {
    QTemporaryDir dir;
    QByteArray hdDib = win::ImageToPackedDib(BenchPhoto(1920, 1080), 24);
    QString bigPhoto = dir.filePath("big.jpg");
    Inputs()
    {
        const QByteArray dib = win::ImageToPackedDib(BenchPhoto(4000, 3000), 24);
        const _EXIF_INFORMATION info = cameraRecord();
        // The helper under test writes the big photo itself, so the reading benchmarks find the
        // record from cameraRecord() in it. 4000 x 3000 makes the 12 megapixels.
        QorlibHelper().SaveBitmaptoFile(reinterpret_cast<const unsigned char*>(dib.constData()), std::size_t(dib.size()),
                                        utf16(bigPhoto), &info, 0, 0, 0);
        VIPS_INIT("bench_pictures");
        vips_concurrency_set(1);
        // With its operation cache on, vips could answer a repeated thumbnail call with the same
        // arguments from memory, and later passes would measure no decoding.
        vips_cache_set_max(0);
    }
};

Inputs& inputs()
{
    // Built by the first benchmark that asks for it. The benchmarks call this ahead of their
    // loops, so the big photo and the start of vips stay out of the measured time.
    static Inputs in;
    return in;
}

void SavePhoto_ours(benchmark::State& state)
{
    const Inputs& in = inputs();
    const QString path = in.dir.filePath("ours.jpg");
    const _EXIF_INFORMATION info = cameraRecord();
    for (auto _ : state) {
        const int written = QorlibHelper().SaveBitmaptoFile(reinterpret_cast<const unsigned char*>(in.hdDib.constData()),
                                                            std::size_t(in.hdDib.size()), utf16(path), &info, 0, 0, 0);
        if (!written) state.SkipWithError("not written");
    }
}

void setText(Exiv2::ExifData& exif, const char* key, const std::string& text)
{
    exif[key] = text;
}

void SavePhoto_reference(benchmark::State& state)
{
    const Inputs& in = inputs();
    const QString path = in.dir.filePath("reference.jpg");
    // One encoder serves the whole loop, which keeps its creation out of the timing.
    tjhandle encoder = tjInitCompress();
    for (auto _ : state) {
        // The tags are built afresh in each pass, so the work of turning values into an EXIF block
        // is timed here as it is inside SaveBitmaptoFile.
        Exiv2::ExifData exif;
        setText(exif, "Exif.Image.Make", "QZ");
        // The C++ type of the value selects the tag's type: uint16_t gives a SHORT, uint32_t a
        // LONG and URational a RATIONAL. The casts therefore matter.
        exif["Exif.Image.Orientation"] = uint16_t(1);
        exif["Exif.Image.XResolution"] = Exiv2::URational(180, 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational(180, 1);
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
        setText(exif, "Exif.Image.DateTime", "2024:01:02 03:04:05");
        exif["Exif.Photo.PixelXDimension"] = uint32_t(1920);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(1080);
        setText(exif, "Exif.GPSInfo.GPSLatitudeRef", "N");
        // exiv2 parses a string by the tag's default type, so this one becomes three rationals and
        // not text.
        exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 29599/1000";
        setText(exif, "Exif.GPSInfo.GPSLongitudeRef", "E");
        exif["Exif.GPSInfo.GPSLongitude"] = "2/1 17/1 40200/1000";
        exif["Exif.GPSInfo.GPSAltitudeRef"] = "0";
        exif["Exif.GPSInfo.GPSAltitude"] = Exiv2::URational(355, 10);
        // Encoding, adding the tags, writing and syncing happen in this one call. Its result
        // reports on the last part: opening, writing, flushing and syncing the file.
        if (!WriteReferenceJpeg(encoder, in.hdDib, exif, path)) state.SkipWithError("not written");
    }
    tjDestroy(encoder);
}

void ReadExif_ours(benchmark::State& state)
{
    const QString path = inputs().bigPhoto;
    for (auto _ : state) {
        _EXIF_INFORMATION info;
        // The record is reset in each pass, so nothing read in the pass before can stand in for a
        // value.
        ExifInformationReset(&info);
        if (!GetImageExif(utf16(path), &info)) state.SkipWithError("no EXIF");
        benchmark::DoNotOptimize(info);
    }
}

void ReadExif_reference(benchmark::State& state)
{
    const std::string path = QFile::encodeName(inputs().bigPhoto).toStdString();
    for (auto _ : state) {
        std::unique_ptr<Exiv2::Image> image(Exiv2::ImageFactory::open(path, false).release());
        image->readMetadata();
        long count = 0;
        // Summing the counts visits each tag that was read and gives a result the compiler has to
        // keep.
        for (const Exiv2::Exifdatum& datum : image->exifData()) count += datum.count();
        benchmark::DoNotOptimize(count);
    }
}

// Decodes the same photo completely with the helper's own ReadPicture. It is the yardstick for
// what reading just the header saves, not a comparison with another library.
void ExifAgainstFullDecode_reference(benchmark::State& state)
{
    const QString path = inputs().bigPhoto;
    for (auto _ : state) {
        Canvora::QorRef<Canvora::QorPicture> picture(QorlibHelper().ReadPicture(utf16(path), false, 0));
        if (!picture) state.SkipWithError("not decoded");
    }
}

void ReducedDecode_ours(benchmark::State& state)
{
    const QString path = inputs().bigPhoto;
    for (auto _ : state) {
        Canvora::QorRef<Canvora::QorPicture> picture(QorlibHelper().ReadQorPictureThumbnail(utf16(path), 384, 384));
        // 4000 x 3000 fitted into 384 x 384 is scaled by 384/4000 = 0.096, which gives 384 x 288.
        // The width test thus also catches a picture that came back at another size.
        if (!picture || picture->Width() != 384) state.SkipWithError("not decoded");
    }
}

void ReducedDecode_reference(benchmark::State& state)
{
    const std::string path = QFile::encodeName(inputs().bigPhoto).toStdString();
    for (auto _ : state) {
        VipsImage* thumbnail = nullptr;
        // Without a height option vips uses the width for both sides of the box, so this fits 384
        // x 384 as ours does. The nullptr ends the list of options. On failure there is no image
        // to read or release, so the loop is left at once.
        if (vips_thumbnail(path.c_str(), &thumbnail, 384, nullptr) != 0) {
            state.SkipWithError("no thumbnail");
            break;
        }
        size_t length = 0;
        // vips computes pixels on demand: it is this write that makes the thumbnail get decoded
        // and scaled in full. The caller owns the returned buffer and frees it with g_free.
        void* pixels = vips_image_write_to_memory(thumbnail, &length);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(thumbnail);
    }
}

}  // namespace

BENCHMARK(SavePhoto_ours)->Name("SaveBitmaptoFile 1920x1080/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SavePhoto_reference)->Name("SaveBitmaptoFile 1920x1080/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadExif_ours)->Name("EXIF from the header of 12 MP/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadExif_reference)->Name("EXIF from the header of 12 MP/reference")->Unit(benchmark::kMicrosecond);
// ReadExif_ours is registered a second time under another name, so that the full decode also has a
// partner with the same prefix and the same unit.
BENCHMARK(ReadExif_ours)->Name("EXIF header against full decode/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(ExifAgainstFullDecode_reference)->Name("EXIF header against full decode/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(ReducedDecode_ours)->Name("Reduced decode 12 MP to 384/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ReducedDecode_reference)->Name("Reduced decode 12 MP to 384/reference")->Unit(benchmark::kMillisecond);
