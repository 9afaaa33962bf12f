/*
 * Exercises loading and saving of pictures against real files. Most tests build a picture from a
 * generated pattern, save it under a name whose extension picks the format, and then load it again
 * or let Qt or ExifTool read it, so that the written files are also judged by independent readers.
 * Forged, cut or special files check that a load fails with the right error instead of exhausting
 * memory or hanging. Metadata goes in through small helpers that wrap a value as an id, a pointer
 * and a size in bytes, and it has to be set before the save that should carry it.
 */
#include "platform/imaging/exif_ids.h"
#include "platform/imaging/qor_picture.h"
#include "platform/imaging/sound_file.h"
#include "tests/platform/imaging/imaging_test_util.h"
#include "tests/support/exiftool.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace Canvora;
using imagingtest::Pattern;
using imagingtest::PictureOf;
using imagingtest::Rgb;
using testsupport::ExifTool;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// GoogleTest makes a new fixture for each test, so each gets its own temporary folder, which is
// removed with it. Tests can therefore reuse names such as folder.jpg and list the folder without
// meeting files of another test.
class CodecTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The array type is deduced whole, so for a latitude of three rationals sizeof(T) covers all
// three, not a pointer. An explicit size replaces that default.
template <class T>
bool setExif(QorPicture& picture, std::uint32_t id, const T& value, std::uint32_t size = sizeof(T))
{
    return picture.SetExifProperty({id, const_cast<T*>(&value), size});
}

// The size counts bytes and includes the terminating zero: "QZ" has two UTF-16 units, so 2 * 2 + 2
// = 6 bytes are passed.
bool setText(QorPicture& picture, std::uint32_t id, const QString& text)
{
    return picture.SetExifProperty({id, const_cast<ushort*>(text.utf16()), std::uint32_t(text.size() * 2 + 2)});
}

// The default of 520 bytes is the whole buffer, 260 units of two bytes, so a caller may pass a
// smaller size to test truncation but never a larger one. The marker text keeps a missing property
// apart from one that holds an empty string.
QString getText(const QorPicture& picture, std::uint32_t id, std::uint32_t size = 520)
{
    char16_t buffer[260] = {};
    PropertyRequest request{id, buffer, size};
    return picture.GetExifProperty(request) ? QString::fromUtf16(buffer) : QStringLiteral("<absent>");
}

// Returns a null reference when Load reports anything but 0, so callers must test the result
// before using it. With the default mask of 0 no sound file is extracted, which the sound test
// below checks.
QorRef<QorPicture> load(const QString& file, LoadMode mode, QSize box = {}, std::uint32_t mask = 0)
{
    QorRef<QorPicture> picture(QorPicture::Create());
    if (picture->Load({mode, box, mask}, file) != 0) picture.reset();
    return picture;
}

}  // namespace

TEST_F(CodecTest, LoadModesReadAllOrReducedOrOnlyTheHeader)
{
    const QImage image = Pattern(400, 300);
    QorRef<QorPicture> picture = PictureOf(image);
    ASSERT_EQ(picture->Save(path("a.jpg")), 0);
    ASSERT_EQ(picture->Save(path("a.png")), 0);

    struct Case {
        const char* file;
        LoadMode mode;
        QSize box;
        QSize canvas;
        // Zero for a header-only load, which gives the size and format but no layer to look at.
        int layers;
        PictureFormat format;
    };
    // A reduced load fits the picture into the box and keeps its proportions: 400 x 300 into 100 x
    // 100 is scaled by a quarter to 100 x 75.
    const Case cases[] = {
        {"a.jpg", LoadMode::Full, {}, {400, 300}, 1, PictureFormat::Jpeg},
        {"a.jpg", LoadMode::Reduced, {100, 100}, {100, 75}, 1, PictureFormat::Jpeg},
        {"a.jpg", LoadMode::Reduced, {1000, 1000}, {400, 300}, 1, PictureFormat::Jpeg},  // never enlarged
        {"a.jpg", LoadMode::HeaderOnly, {}, {400, 300}, 0, PictureFormat::Jpeg},
        {"a.png", LoadMode::HeaderOnly, {}, {400, 300}, 0, PictureFormat::Png},
        {"a.png", LoadMode::Full, {}, {400, 300}, 1, PictureFormat::Png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 mode %2").arg(c.file).arg(int(c.mode)).toStdString());
        QorRef<QorPicture> loaded = load(path(c.file), c.mode, c.box);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(QSize(loaded->Width(), loaded->Height()), c.canvas);
        EXPECT_EQ(loaded->LayerCount(), c.layers);
        EXPECT_EQ(loaded->Format(), c.format);
        if (c.layers) {
            // The canvas and the layer must shrink together, or the layer would no longer cover
            // the canvas after a reduced load.
            EXPECT_EQ(loaded->Layer(1)->Pixels().size(), c.canvas);
        }
    }
    // The lossless format gives the very pixels back.
    EXPECT_EQ(Rgb(load(path("a.png"), LoadMode::Full)->Layer(1)->Pixels()), image);
}

TEST_F(CodecTest, BadFilesAreRefused)
{
    QorRef<QorPicture> picture = PictureOf(Pattern(64, 48));
    ASSERT_EQ(picture->Save(path("good.jpg")), 0);
    const QByteArray jpeg = ReadFile(path("good.jpg"));
    ASSERT_TRUE(WriteFile(path("cut.jpg"), jpeg.left(jpeg.size() / 3)));
    ASSERT_TRUE(WriteFile(path("text.jpg"), "not a picture at all"));
    ASSERT_TRUE(WriteFile(path("empty.jpg"), ""));
    // One picture takes all these loads in turn, so the later ones also run on an object that has
    // already refused a file.
    QorRef<QorPicture> target(QorPicture::Create());
    for (const char* name : {"text.jpg", "empty.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        for (const LoadMode mode : {LoadMode::Full, LoadMode::Reduced, LoadMode::HeaderOnly})
            EXPECT_NE(target->Load({mode, {32, 32}, kLoadEverything}, path(name)), 0);
    }
    // A cut JPEG still decodes what it has (Qt's decoder fills the rest) or is refused; it never crashes.
    target->Load({LoadMode::Full, {}, kLoadEverything}, path("cut.jpg"));
    EXPECT_NE(target->Load({LoadMode::Full, {}, 0}, QString()), 0);
    // The extension picks the format, so an unknown one cannot be saved. The next check has a good
    // extension but a picture with neither canvas nor layer.
    EXPECT_NE(picture->Save(path("a.unknown")), 0);
    EXPECT_NE(QorRef<QorPicture>(QorPicture::Create())->Save(path("nothing.jpg")), 0);
}

TEST_F(CodecTest, HostileFilesCostNeitherMemoryNorTimeAndTheHeaderIsReadFirst)
{
    // Headers that promise far more pixels than the files hold, a giant file, a FIFO, a folder.
    ASSERT_TRUE(WriteFile(path("bomb.jpg"), testsupport::JpegClaiming({65500, 65500})));
    // 400 megapixels are too many for a full decode, but an eighth of each side is 2500 x 2500,
    // about 6 megapixels, which a reduced load can afford.
    ASSERT_TRUE(WriteFile(path("huge.jpg"), testsupport::JpegClaiming({20000, 20000})));
    ASSERT_TRUE(WriteFile(path("bits.png"), testsupport::PngOfBlackBits({16000, 16000})));
    // Within the pixel limit, but a hundred bytes for 90 and 100 megapixels: cut short or forged.
    ASSERT_TRUE(WriteFile(path("screen.gif"), testsupport::GifClaiming({20000, 5000})));
    ASSERT_TRUE(WriteFile(path("rows.bmp"), testsupport::BmpClaiming({30000, 3000})));
    ASSERT_TRUE(WriteFile(path("blank.png"), testsupport::PngOfBlackBits({2000, 2000})));  // 4 MP in 500 bytes
    // One GiB long, but sparse, so it takes hardly any disk space. Even the header read has to
    // refuse it as too large.
    ASSERT_TRUE(testsupport::WriteSparseFile(path("sparse.jpg"), qint64(1) << 30));
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that did not
    // look at the file type first would hang here rather than fail.
    ASSERT_TRUE(testsupport::MakeFifo(path("fifo.jpg")));
    ASSERT_TRUE(QDir().mkdir(path("folder.jpg")));
    // A picture whose extension lies is read by its content.
    ASSERT_EQ(PictureOf(Pattern(40, 30))->Save(path("jpeg.jpg")), 0);
    ASSERT_TRUE(QFile::rename(path("jpeg.jpg"), path("jpeg.png")));

    constexpr int kRead = kQorErrorRead;
    constexpr int kLarge = kQorErrorTooLarge;
    constexpr int kForged = kQorErrorFormat;
    struct Case {
        const char* file;
        int header, full, reduced;  // results of the three load modes
        // Compared only when the header read succeeds, so it stays empty for files that are
        // refused outright.
        QSize headerSize;
    };
    const Case cases[] = {
        {"bomb.jpg", 0, kLarge, kLarge, {65500, 65500}},  // too many pixels even for a reduced decode
        {"huge.jpg", 0, kLarge, 0, {20000, 20000}},       // libjpeg decodes it at an eighth
        {"bits.png", 0, kLarge, kLarge, {16000, 16000}},  // PNG has no reduced decode
        {"screen.gif", 0, kForged, kForged, {20000, 5000}},
        {"rows.bmp", 0, kForged, kForged, {30000, 3000}},
        {"blank.png", 0, 0, 0, {2000, 2000}},            // few enough pixels to decode whatever the size
        {"sparse.jpg", kLarge, kLarge, kLarge, {}},
        {"fifo.jpg", kRead, kRead, kRead, {}},
        {"folder.jpg", kRead, kRead, kRead, {}},
        {"jpeg.png", 0, 0, 0, {40, 30}},
    };
    // Lives until the test ends, so it covers the loads in the loop and the one after it.
    const testsupport::AddressSpaceCap cap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each file gets a new picture, but the three modes share it, so a load must cope with
        // what the one before left behind. For huge.jpg a refused full load comes between two that
        // succeed.
        QorRef<QorPicture> picture(QorPicture::Create());
        EXPECT_EQ(picture->Load({LoadMode::HeaderOnly, {}, kLoadEverything}, path(c.file)), c.header);
        if (c.header == 0) {
            EXPECT_EQ(QSize(picture->Width(), picture->Height()), c.headerSize);
        }
        EXPECT_EQ(picture->Load({LoadMode::Full, {}, kLoadEverything}, path(c.file)), c.full);
        EXPECT_EQ(picture->Load({LoadMode::Reduced, {384, 384}, kLoadEverything}, path(c.file)), c.reduced);
        if (c.reduced == 0) {
            // After a reduced load the width and height are those of the smaller picture, not of
            // the file: blank.png must come down from 2000 to at most 384 a side, while the 40 x
            // 30 picture already fits.
            EXPECT_LE(std::max(picture->Width(), picture->Height()), 384);
            EXPECT_EQ(picture->Layer(1)->Pixels().size(), QSize(picture->Width(), picture->Height()));
        }
    }
    EXPECT_EQ(load(path("jpeg.png"), LoadMode::Full)->Format(), PictureFormat::Jpeg);
}

TEST_F(CodecTest, ExifPropertiesRoundTripInTheirForms)
{
    QorRef<QorPicture> picture = PictureOf(Pattern(40, 30));
    const std::uint16_t orientation = 6;
    const _QORDIV fNumber{28, 10};
    const _QORDIV bias{-1, 3};
    // Degrees, minutes and seconds as fractions: 48 degrees, 12 minutes and 3050 / 100 = 30.5
    // seconds.
    const _QORDIV latitude[3] = {{48, 1}, {12, 1}, {3050, 100}};
    const std::uint8_t altitudeRef = 1;
    // Four characters without a terminator, so the size has to be exactly 4 and the value must not
    // be treated as text.
    const std::uint8_t version[4] = {'0', '2', '2', '0'};
    // The pattern's own width, so the check below holds whether the file keeps this value or the
    // one that saving fills in by itself, as the next test shows.
    const std::uint32_t width = 40;
    ASSERT_TRUE(setText(*picture, ExifId::Make, QStringLiteral("QZ Ünïcode")));
    ASSERT_TRUE(setText(*picture, ExifId::PlatformTexts[2], QStringLiteral("Titel äöü")));  // stored as UTF-16
    ASSERT_TRUE(setExif(*picture, ExifId::Orientation, orientation));
    ASSERT_TRUE(setExif(*picture, ExifId::FNumber, fNumber));
    ASSERT_TRUE(setExif(*picture, ExifId::ExposureBiasValue, bias));
    ASSERT_TRUE(setExif(*picture, ExifId::GPSLatitude, latitude));
    ASSERT_TRUE(setExif(*picture, ExifId::GPSAltitudeRef, altitudeRef));
    ASSERT_TRUE(setExif(*picture, ExifId::ExifVersion, version));
    ASSERT_TRUE(setExif(*picture, ExifId::PixelXDimension, width));
    // A refused call must leave the earlier value alone: the table below still expects 28 / 10 for
    // this id.
    EXPECT_FALSE(setExif(*picture, ExifId::FNumber, orientation));  // too short for a rational
    EXPECT_FALSE(setExif(*picture, 12345, orientation));             // not an EXIF id
    ASSERT_EQ(picture->Save(path("p.jpg")), 0);

    // A header-only load must already bring the metadata along, although it decodes no layer.
    QorRef<QorPicture> read = load(path("p.jpg"), LoadMode::HeaderOnly);
    ASSERT_TRUE(read);
    std::int32_t hasExif = 0;
    PropertyRequest flag{PropertyId::HasExif, &hasExif, 4};
    ASSERT_TRUE(read->GetProperty(flag));
    EXPECT_EQ(hasExif, 1);
    EXPECT_EQ(getText(*read, ExifId::Make), QStringLiteral("QZ Ünïcode"));
    EXPECT_EQ(getText(*read, ExifId::PlatformTexts[2]), QStringLiteral("Titel äöü"));
    // Six bytes have room for three UTF-16 units: Q, Z and the terminator. Text that is too long
    // is cut and the call still succeeds.
    EXPECT_EQ(getText(*read, ExifId::Make, 6), QStringLiteral("QZ"));  // bounded, still terminated
    EXPECT_EQ(getText(*read, ExifId::Model), QStringLiteral("<absent>"));

    struct Bytes {
        std::uint32_t id;
        QByteArray expected;
    };
    // Takes the value as it lies in memory, so the comparison proves that a property comes back in
    // the same size and byte order it was set in, whatever order the file uses.
    auto bytesOf = [](const auto& v) { return QByteArray(reinterpret_cast<const char*>(&v), sizeof v); };
    const Bytes expected[] = {
        {ExifId::Orientation, bytesOf(orientation)}, {ExifId::FNumber, bytesOf(fNumber)},
        {ExifId::ExposureBiasValue, bytesOf(bias)},   {ExifId::GPSLatitude, bytesOf(latitude)},
        {ExifId::GPSAltitudeRef, bytesOf(altitudeRef)}, {ExifId::ExifVersion, bytesOf(version)},
        {ExifId::PixelXDimension, bytesOf(width)},
    };
    for (const Bytes& e : expected) {
        SCOPED_TRACE(e.id);
        // Larger than the values in the table. Only the leading bytes, as many as the expected
        // value has, are compared, so what follows them is not checked.
        QByteArray buffer(64, '\0');
        PropertyRequest request{e.id, buffer.data(), std::uint32_t(buffer.size())};
        ASSERT_TRUE(read->GetExifProperty(request));
        EXPECT_EQ(buffer.left(e.expected.size()), e.expected);
    }
}

TEST_F(CodecTest, SavedExifIsStandardAndOnlyWhereTheFormatHoldsIt)
{
    QorRef<QorPicture> picture = PictureOf(Pattern(120, 80));
    ASSERT_TRUE(setText(*picture, ExifId::Make, QStringLiteral("QZ")));
    const _QORDIV latitude[3] = {{1, 1}, {2, 1}, {3000, 1000}};
    ASSERT_TRUE(setExif(*picture, ExifId::GPSLatitude, latitude));
    ASSERT_TRUE(setText(*picture, ExifId::GPSLatitudeRef, QStringLiteral("S")));
    ASSERT_EQ(picture->Save(path("s.jpg")), 0);
    ASSERT_EQ(picture->Save(path("s.bmp")), 0);
    ASSERT_EQ(picture->Save(path("s.tif")), 0);

    EXPECT_EQ(testsupport::ExifToolWarnings(path("s.jpg")), QString());
    const QJsonObject jpeg = ExifTool(path("s.jpg"));
    EXPECT_EQ(jpeg.value("IFD0:Make").toString(), QStringLiteral("QZ"));
    // Nothing above set the width or the GPS version. Saving adds both, the width being that of
    // the 120-pixel picture.
    EXPECT_EQ(jpeg.value("ExifIFD:ExifImageWidth").toInt(), 120);
    EXPECT_EQ(jpeg.value("GPS:GPSVersionID").toString(), QStringLiteral("2 3 0 0"));
    // ExifTool joins the value and its reference into signed degrees: 1 + 2 / 60 + 3 / 3600 is
    // about 1.034167, negative because the reference is S. Losing either tag would break this.
    EXPECT_NEAR(jpeg.value("Composite:GPSLatitude").toDouble(), -(1 + 2 / 60.0 + 3 / 3600.0), 1e-6);
    EXPECT_FALSE(jpeg.contains("JFIF:JFIFVersion"));  // the EXIF segment comes right after the start

    const QJsonObject tiff = ExifTool(path("s.tif"));
    EXPECT_EQ(tiff.value("IFD0:Make").toString(), QStringLiteral("QZ"));
    // Saving as BMP succeeds although the metadata has no place there: the text is dropped and the
    // pixels stay exact.
    const QJsonObject bmp = ExifTool(path("s.bmp"));
    EXPECT_FALSE(bmp.contains("IFD0:Make"));
    EXPECT_EQ(Rgb(QImage(path("s.bmp"))), Pattern(120, 80));
}

TEST_F(CodecTest, ThumbnailGoesIntoTheFirstDirectoryAndFitsTheSegment)
{
    // A noisy 4000 x 3000 picture: its thumbnail is hard to compress.
    QImage big(4000, 3000, QImage::Format_RGB888);
    // A fixed seed gives the same noise in each run. The top byte is used because the low bits of
    // such a generator repeat in short cycles.
    quint32 seed = 1;
    for (int y = 0; y < big.height(); ++y) {
        uchar* row = big.scanLine(y);
        for (int x = 0; x < big.width() * 3; ++x) row[x] = uchar((seed = seed * 1664525u + 1013904223u) >> 24);
    }
    QorRef<QorPicture> picture = PictureOf(big);
    // Fast scaling picks single pixels and so keeps the noise. Smooth scaling would average it
    // towards grey and make the thumbnail easy to compress.
    const QImage small = big.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The descriptor points at the bottom row of bottom-up BGR rows.
    QByteArray rows(160 * 3 * 120, '\0');
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const QRgb p = small.pixel(x, y);
            // A row is 160 * 3 = 480 bytes, already a multiple of four, so it needs no padding.
            // Image row 0 goes to the last buffer row, at 119 * 480 = 57120.
            char* dst = rows.data() + (119 - y) * 480 + x * 3;
            dst[0] = char(qBlue(p)), dst[1] = char(qGreen(p)), dst[2] = char(qRed(p));
        }
    // The property is given the address of a handle, not of the descriptor itself, and the
    // descriptor in turn only points at the rows. Both are kept until the save is done, and the
    // test, not the picture, frees the handle.
    QorHandle handle = qorHeapAlloc(sizeof(ThumbnailDescriptor));
    *static_cast<ThumbnailDescriptor*>(qorHeapLock(handle)) =
        ThumbnailDescriptor{kPixelsBgr, 24, 160, 120, 480, reinterpret_cast<const std::uint8_t*>(rows.constData())};
    qorHeapUnlock(handle);
    ASSERT_TRUE(picture->SetProperty({PropertyId::Thumbnail, &handle, sizeof handle}));
    ASSERT_TRUE(setText(*picture, ExifId::Make, QStringLiteral("QZ")));
    ASSERT_EQ(picture->Save(path("t.jpg")), 0);
    qorHeapFree(handle);

    const QJsonObject tags = ExifTool(path("t.jpg"));
    // IFD1 is the thumbnail's directory, and 6 is the number EXIF uses there for JPEG compression.
    EXPECT_EQ(tags.value("IFD1:Compression").toInt(), 6);
    const QByteArray file = ReadFile(path("t.jpg"));
    // FF E1 marks the APP1 segment that carries EXIF. Offset 2 is right after the start-of-image
    // marker.
    ASSERT_EQ(file.mid(2, 2), QByteArray("\xFF\xE1"));
    // The big-endian length counts its own two bytes but not the marker's, so 2 is added to get
    // the whole segment. The field itself may thus be at most 65534.
    EXPECT_LE((uchar(file[4]) << 8 | uchar(file[5])) + 2, 65536);
    EXPECT_EQ(testsupport::ExifToolWarnings(path("t.jpg")), QString());
}

TEST_F(CodecTest, SavesAtomicallyAndKeepsTheOldFileOnFailure)
{
    QorRef<QorPicture> picture = PictureOf(Pattern(20, 20));
    ASSERT_TRUE(WriteFile(path("keep.jpg"), "old"));
    ASSERT_EQ(picture->Save(path("keep.jpg")), 0);
    // Hidden files are listed too, so a temporary file left over from the save would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.jpg"});
    EXPECT_EQ(QImageReader(path("keep.jpg")).size(), QSize(20, 20));
    ASSERT_EQ(picture->Save(path("new.jpg")), 0);
    // Made in the ordinary way to serve as the yardstick: temporary files are commonly readable by
    // their owner only, and a save that just renamed one would pass those tighter permissions on.
    ASSERT_TRUE(WriteFile(path("plain.txt"), "x"));
    EXPECT_EQ(QFileInfo(path("new.jpg")).permissions(), QFileInfo(path("plain.txt")).permissions());  // as any new file
    // Both are removed so that the last listing of this test can name its files exactly.
    QFile::remove(path("new.jpg"));
    QFile::remove(path("plain.txt"));

    // Failures leave what was there: a format without an encoder, a folder in the file's place.
    ASSERT_TRUE(WriteFile(path("old.gif"), "old"));
    EXPECT_NE(picture->Save(path("old.gif")), 0);
    EXPECT_EQ(ReadFile(path("old.gif")), QByteArray("old"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    EXPECT_NE(picture->Save(path("folder.jpg")), 0);
    EXPECT_NE(picture->Save(path("no/such/folder.jpg")), 0);
    // The listing is sorted by name and leaves folders out, so folder.jpg does not appear. None of
    // the three failed saves may add a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"keep.jpg", "old.gif"}));
}

TEST_F(CodecTest, SoundFilesAreHandedOutAsPrivateCopies)
{
    QorRef<QorPicture> picture = PictureOf(Pattern(16, 16));
    ASSERT_TRUE(setText(*picture, ExifId::Make, QStringLiteral("QZ")));
    ASSERT_EQ(picture->Save(path("memo.jpg")), 0);
    ASSERT_TRUE(WriteFile(path("memo.wav"), "RIFF sound"));
    ASSERT_TRUE(WriteFile(path("secret.txt"), "keep"));
    struct Case {
        const char* related;
        bool extracted;
    };
    // Only a plain name of an existing file beside the picture leads to a sound. A path that
    // leaves the folder or a file that is not there gives none.
    const Case cases[] = {{"memo.wav", true}, {"../memo.wav", false}, {"missing.wav", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.related);
        // ExifTool writes the name straight into the file, so the loader meets it as foreign input
        // that never went through the library's own setters.
        QProcess::execute("exiftool", {"-q", "-overwrite_original", QStringLiteral("-RelatedSoundFile=%1").arg(c.related),
                                       path("memo.jpg")});
        for (const std::uint32_t mask : {kLoadEverything, 0u}) {
            QorRef<QorPicture> read = load(path("memo.jpg"), LoadMode::HeaderOnly, {}, mask);
            ASSERT_TRUE(read);
            char16_t buffer[1024] = {};
            PropertyRequest request{PropertyId::SoundFile, buffer, sizeof buffer};
            const bool found = read->GetProperty(request);
            // Extraction has to be asked for: memo.wav is found under kLoadEverything, but not
            // with a mask of 0, although the name in the file is the same.
            EXPECT_EQ(found, c.extracted && mask);
            if (!found) continue;
            const QString copy = QString::fromUtf16(buffer);
            EXPECT_EQ(ReadFile(copy), QByteArray("RIFF sound"));
            EXPECT_TRUE(IsExtractedSoundFile(copy));
            // The copy outlives the call that produced it, so the caller has to remove it.
            QFile::remove(copy);
        }
    }
    // The original does not count as an extracted copy, and it is still there after the copies
    // were deleted, which shows that they were files of their own.
    EXPECT_FALSE(IsExtractedSoundFile(path("memo.wav")));
    EXPECT_TRUE(QFile::exists(path("memo.wav")));
}
