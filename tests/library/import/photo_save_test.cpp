/*
 * Saves packed DIBs as JPEG and BMP files in a temporary folder and reads them back with exiftool
 * and Qt, so that tags, stored types and pixels are judged by readers other than the writing code.
 * The frame cases go through the fixture's save, which hands back the helper's result, 1 for a
 * written file. The edited-photo case builds a picture object instead and runs the property
 * writer's steps on it in sequence before saving. The last test drives the writer's static
 * functions on a picture in memory, without a file.
 */
#include "library/import/exif_property_writer.h"
#include "library/import/qorlib_helper.h"
#include "platform/imaging/exif_ids.h"
#include "tests/library/import/file_sync_probe.h"
#include "tests/library/import/import_test_util.h"
#include "tests/support/exiftool.h"
#include "tests/support/temp_home.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Canvora;
using importtest::Bytes;
using importtest::Dib;
using importtest::Path;
using importtest::Pattern;
using importtest::Rgb;
using testsupport::ExifTool;
using testsupport::ExifToolFormats;

namespace {

class PhotoSaveTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // The record that the camera fills: maker text, orientation 1 and, when asked, a position.
    static _EXIF_INFORMATION cameraRecord(bool position)
    {
        _EXIF_INFORMATION info;
        ExifInformationReset(&info);
        // Only two characters are set, yet the tag is expected back as string[3], so the
        // terminator comes from the reset above.
        info.Make[0] = u'Q', info.Make[1] = u'Z';
        info.Orientation = 1;
        if (position) {
            // The longitude is negative for west and comes back as the reference W; the altitude
            // is the fraction 355/10, read back as 35.5.
            importtest::SetPosition(info, 48.858222, -2.2945);
            info.GPSAltitude = {355, 10};
        }
        return info;
    }

    // Zero for width and height keeps the frame's own size, and a null info still gives a file,
    // only without the camera's tags.
    int save(const QImage& image, const QString& name, const _EXIF_INFORMATION* info, int width = 0, int height = 0,
             int enhance = 0)
    {
        const QByteArray dib = Dib(image);
        return QorlibHelper().SaveBitmaptoFile(Bytes(dib), std::size_t(dib.size()), Path(path(name)), info, width,
                                              height, enhance);
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(PhotoSaveTest, CameraPhotoCarriesStandardExifThatAnotherReaderAccepts)
{
    const _EXIF_INFORMATION info = cameraRecord(true);
    ASSERT_EQ(save(Pattern(320, 240), "photo.jpg", &info), 1);
    EXPECT_EQ(testsupport::ExifToolWarnings(path("photo.jpg")), QString());

    const QJsonObject tags = ExifTool(path("photo.jpg"));
    // A value alone does not show how it was stored: 320 reads the same as a 16-bit or a 32-bit
    // number. The type and count are therefore fetched separately.
    const QMap<QString, QString> formats = ExifToolFormats(path("photo.jpg"));
    struct Expected {
        const char* tag;
        QJsonValue value;
        const char* format;
    };
    // Counts of text include the terminator: QZ makes string[3] and N makes string[2]. The version
    // is undef[4] because its four characters carry no terminator.
    const Expected expected[] = {
        {"IFD0:Make", "QZ", "string[3]"},
        {"IFD0:Orientation", 1, "int16u[1]"},
        {"IFD0:XResolution", 180, "rational64u[1]"},
        {"IFD0:YResolution", 180, "rational64u[1]"},
        {"IFD0:ResolutionUnit", 2, "int16u[1]"},
        {"ExifIFD:ExifVersion", "0230", "undef[4]"},
        {"ExifIFD:ExifImageWidth", 320, "int32u[1]"},
        {"ExifIFD:ExifImageHeight", 240, "int32u[1]"},
        {"GPS:GPSVersionID", "2 3 0 0", "int8u[4]"},
        {"GPS:GPSLatitudeRef", "N", "string[2]"},
        {"GPS:GPSLongitudeRef", "W", "string[2]"},
        {"GPS:GPSAltitudeRef", 0, "int8u[1]"},
        {"GPS:GPSAltitude", 35.5, "rational64u[1]"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.tag);
        EXPECT_EQ(tags.value(e.tag), e.value);
        EXPECT_EQ(formats.value(e.tag), QString(e.format));
    }
    EXPECT_EQ(formats.value("GPS:GPSLatitude"), QStringLiteral("rational64u[3]"));
    // Composite tags are exiftool's signed decimal degrees, put together from the three rationals
    // and the reference letter. Seconds are stored in thousandths, and 0.001 / 3600 is about
    // 2.8e-7 degrees, so the tolerance of 1e-6 leaves room for that rounding.
    EXPECT_NEAR(tags.value("Composite:GPSLatitude").toDouble(), 48.858222, 1e-6);
    EXPECT_NEAR(tags.value("Composite:GPSLongitude").toDouble(), -2.2945, 1e-6);
    EXPECT_EQ(formats.value("IFD0:ModifyDate"), QStringLiteral("string[20]"));
    EXPECT_TRUE(QDateTime::fromString(tags.value("IFD0:ModifyDate").toString(), "yyyy:MM:dd HH:mm:ss").isValid());
    EXPECT_FALSE(tags.contains("IFD1:Compression"));  // camera photos carry no thumbnail
}

TEST_F(PhotoSaveTest, WithoutAPositionThereIsNoGpsDirectory)
{
    const _EXIF_INFORMATION info = cameraRecord(false);
    ASSERT_EQ(save(Pattern(64, 48), "plain.jpg", &info), 1);
    ASSERT_EQ(save(Pattern(64, 48), "norecord.jpg", nullptr), 1);
    for (const char* name : {"plain.jpg", "norecord.jpg"}) {
        const QMap<QString, QString> formats = ExifToolFormats(path(name));
        // Without this check a file with no EXIF at all would pass the loop below, which only
        // looks for keys that must be absent.
        EXPECT_TRUE(formats.contains("IFD0:XResolution")) << name;
        for (const QString& key : formats.keys()) EXPECT_FALSE(key.startsWith("GPS:")) << name << key.toStdString();
    }
    EXPECT_EQ(ExifTool(path("norecord.jpg")).value("IFD0:Make").toString(), QString());
}

TEST_F(PhotoSaveTest, ARecordOrientationOutsideOneToEightIsWrittenUpright)
{
    // Values 0 and 9 lie just outside the range and become 1, while 6 has to pass unchanged, which
    // shows that the writer does not simply store 1 each time.
    const struct {
        std::uint16_t record;
        int written;
    } cases[] = {{0, 1}, {9, 1}, {6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        _EXIF_INFORMATION info = cameraRecord(false);
        info.Orientation = c.record;
        const QString name = QStringLiteral("orientation_%1.jpg").arg(c.record);
        ASSERT_EQ(save(Pattern(64, 48), name, &info), 1);
        EXPECT_EQ(ExifTool(path(name)).value("IFD0:Orientation").toInt(), c.written);
        EXPECT_EQ(testsupport::ExifToolWarnings(path(name)), QString());
    }
}

TEST_F(PhotoSaveTest, APhotosDataIsSyncedBeforeItTakesItsName)
{
    const _EXIF_INFORMATION info = cameraRecord(false);
    for (const char* name : {"synced.jpg", "synced.bmp"}) {
        SCOPED_TRACE(name);
        // Events of earlier saves are dropped first, so that the rename and sync found below
        // belong to this file.
        importtest::ClearFileEvents();
        ASSERT_EQ(save(Pattern(64, 48), name, &info), 1);
        const QStringList events = importtest::FileEvents();
        const auto renamed = std::find_if(events.begin(), events.end(), [&](const QString& event) {
            return event.startsWith("rename ") && event.endsWith(" -> " + path(name));
        });
        ASSERT_NE(renamed, events.end()) << events.join('\n').toStdString();
        // The prefix "rename " is 7 characters long, so "rename /d/x -> /d/synced.jpg" loses it,
        // and section then takes the part before the arrow, /d/x.
        const QString temporary = renamed->mid(7).section(" -> ", 0, 0);
        // The search ends at the rename, so a sync of the temporary file that came later counts as
        // missing: find then returns renamed itself.
        EXPECT_TRUE(std::find(events.begin(), renamed, "sync " + temporary) != renamed)
            << events.join('\n').toStdString();
    }
}

TEST_F(PhotoSaveTest, ResamplesToTheAskedSizeOnly)
{
    struct Case {
        int width, height;
        QSize expected;
    };
    // A size counts only when both sides are given: 800 by 0 keeps 640 by 480 just as 0 by 0 does.
    // The pair 100 by 300 is met exactly although its shape differs from the frame's.
    const Case cases[] = {{1280, 960, {1280, 960}}, {0, 0, {640, 480}}, {800, 0, {640, 480}}, {640, 480, {640, 480}},
                          {100, 300, {100, 300}}};
    for (const Case& c : cases) {
        const QString name = QStringLiteral("size_%1x%2.jpg").arg(c.width).arg(c.height);
        ASSERT_EQ(save(Pattern(640, 480), name, nullptr, c.width, c.height), 1);
        EXPECT_EQ(QImageReader(path(name)).size(), c.expected) << name.toStdString();
        EXPECT_EQ(ExifTool(path(name)).value("ExifIFD:ExifImageWidth").toInt(), c.expected.width());
    }
}

// A frame of another shape than the photo's (a 16:9 frame for a 4:3 photo, a 4:3 one for a 16:9 photo)
// is cut around its middle to the photo's shape, never stretched: the bands outside the middle, red
// on one side and blue on the other, are not in the photo.
TEST_F(PhotoSaveTest, AFrameOfAnotherShapeIsCutAroundItsMiddleNeverStretched)
{
    // The middle is the largest centred part of the frame with the photo's shape. For a 320 x 180
    // frame and a 160 x 120 photo it is 180 * 4 / 3 = 240 wide and starts at x = (320 - 240) / 2 =
    // 40.
    struct Case {
        QSize frame, middle, photo;
    };
    const Case cases[] = {{{320, 180}, {240, 180}, {160, 120}}, {{320, 240}, {320, 180}, {640, 360}},
                          {{300, 300}, {300, 225}, {120, 90}}};
    for (const Case& c : cases) {
        QImage frame(c.frame, QImage::Format_RGB888);
        const QRect middle(QPoint((c.frame.width() - c.middle.width()) / 2, (c.frame.height() - c.middle.height()) / 2),
                           c.middle);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, middle.contains(x, y) ? qRgb(0, 200, 0) : x + y < frame.width() ? qRgb(220, 0, 0) : qRgb(0, 0, 220));
        const QString name = QStringLiteral("shape_%1x%2.bmp").arg(c.photo.width()).arg(c.photo.height());
        ASSERT_EQ(save(frame, name, nullptr, c.photo.width(), c.photo.height()), 1);
        const QImage photo = Rgb(QImage(path(name)));
        ASSERT_EQ(photo.size(), c.photo) << name.toStdString();
        // The green inside is 200 with no red or blue. The limits of 150 and 60 allow slight
        // blending but catch a band that got into the photo.
        int notGreen = 0;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                if (qGreen(photo.pixel(x, y)) < 150 || qRed(photo.pixel(x, y)) > 60 || qBlue(photo.pixel(x, y)) > 60) ++notGreen;
        EXPECT_EQ(notGreen, 0) << name.toStdString();
    }
}

TEST_F(PhotoSaveTest, BmpKeepsTheExactPixelsAndEnhanceStretchesThem)
{
    // A row of 33 pixels takes 99 bytes and is padded to 100, so reading the rows without the
    // padding would slant the picture.
    const QImage image = Pattern(33, 17);  // rows padded in the DIB
    ASSERT_EQ(save(image, "exact.bmp", nullptr), 1);
    EXPECT_EQ(Rgb(QImage(path("exact.bmp"))), image);
    const QByteArray bytes = QorlibHelper().GetPicture(Path(path("exact.bmp")));
    EXPECT_EQ(Rgb(QImage::fromData(bytes, "BMP")), image);  // the DIB's last stored row is the top row

    QImage dull(40, 30, QImage::Format_RGB888);
    // Red runs only from 100 at the left to 139 at the right. With enhance set it is spread over
    // the whole range, so 100 becomes 0 and 139 becomes 255.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) dull.setPixel(x, y, qRgb(100 + x, 110 + y, 90 + x));
    ASSERT_EQ(save(dull, "dull.bmp", nullptr, 0, 0, 1), 1);
    const QImage enhanced = Rgb(QImage(path("dull.bmp")));
    EXPECT_EQ(qRed(enhanced.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(enhanced.pixel(39, 0)), 255);
    ASSERT_EQ(save(dull, "dull2.bmp", nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Rgb(QImage(path("dull2.bmp"))), dull);
}

TEST_F(PhotoSaveTest, RefusesDibsThatDoNotFitTheirBuffer)
{
    QByteArray dib = Dib(Pattern(16, 16));
    QorlibHelper helper;
    const QString target = path("bad.jpg");
    // One byte short is already refused, and the 20 bytes of the next call do not even hold the
    // 40-byte header.
    EXPECT_EQ(helper.SaveBitmaptoFile(Bytes(dib), std::size_t(dib.size() - 1), Path(target), nullptr, 0, 0, 0), 0);
    EXPECT_EQ(helper.SaveBitmaptoFile(Bytes(dib), 20, Path(target), nullptr, 0, 0, 0), 0);
    EXPECT_EQ(helper.SaveBitmaptoFile(nullptr, 0, Path(target), nullptr, 0, 0, 0), 0);
    EXPECT_EQ(helper.SaveBitmaptoFile(Bytes(dib), std::size_t(dib.size()), nullptr, nullptr, 0, 0, 0), 0);
    // The buffer was made for 16 rows, so 100000 rows ask for far more bytes than the size given,
    // and the call must return 0.
    reinterpret_cast<win::BITMAPINFOHEADER*>(dib.data())->biHeight = 100000;  // a header that lies about its size
    EXPECT_EQ(helper.SaveBitmaptoFile(Bytes(dib), std::size_t(dib.size()), Path(target), nullptr, 0, 0, 0), 0);
    EXPECT_FALSE(QFile::exists(target));
    // A palette DIB is a DIB too.
    const QImage gray = Pattern(8, 8).convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_Indexed8);
    // Qt saves an Indexed8 image with its colour table. Without the 14-byte file header, the info
    // header, the table and the pixels remain in one block.
    const QByteArray bmp = [&] {
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        gray.save(&buffer, "BMP");
        return b.mid(14);  // the packed DIB of the file
    }();
    EXPECT_EQ(helper.SaveBitmaptoFile(Bytes(bmp), std::size_t(bmp.size()), Path(path("gray.bmp")), nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Rgb(QImage(path("gray.bmp"))), Rgb(gray));
}

TEST_F(PhotoSaveTest, EditedPhotosGetAThumbnailThatFitsTheSegment)
{
    struct Case {
        QSize picture;
        QSize thumbnail;
    };
    const Case cases[] = {{{4000, 3000}, {160, 120}}, {{3000, 4000}, {120, 160}}, {{2000, 2000}, {160, 160}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.width());
        // A noisy picture gives a thumbnail that compresses badly.
        QImage noise(c.picture, QImage::Format_RGB888);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y) {
            uchar* row = noise.scanLine(y);
            for (int x = 0; x < noise.width() * 3; ++x) row[x] = uchar((seed = seed * 1664525u + 1013904223u) >> 24);
        }
        QorlibHelper helper;
        const QByteArray dib = Dib(noise);
        QorRef<QorPicture> picture(helper.DibDataToPicture(Bytes(dib), std::size_t(dib.size())));
        ASSERT_TRUE(picture);
        // The save step of the photo editor.
        CExifPropertyWriter writer;
        CExifPropertyWriter::SetExifTime(picture.get());
        CExifPropertyWriter::SetNormalExifInfo(picture.get());
        CExifPropertyWriter::SetExifOrientation(picture.get(), 0);
        QorRef<QorPicture> thumbnail(writer.CreateThumbnailImage(picture.get(), 160, 160));
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(QSize(thumbnail->Width(), thumbnail->Height()), c.thumbnail);
        ASSERT_EQ(writer.SetExifThumbnailImage(picture.get(), thumbnail.get()), 1);
        const QString file = path(QStringLiteral("edited_%1.jpg").arg(c.picture.width()));
        // Save reports success with 0, unlike SaveBitmaptoFile and SetExifThumbnailImage, which
        // report it with 1.
        ASSERT_EQ(picture->Save(file), 0);
        writer.FreeCache();

        const QJsonObject tags = ExifTool(file);
        EXPECT_EQ(tags.value("IFD0:Orientation").toInt(), 1);  // 0 is written as the upright 1
        EXPECT_EQ(tags.value("IFD1:Compression").toInt(), 6);
        // exiftool puts "base64:" before binary data in its JSON; mid(7) drops these 7 characters
        // before decoding.
        const QImage stored = QImage::fromData(QByteArray::fromBase64(
            ExifTool(file, {"-b", "-ThumbnailImage"}).value("IFD1:ThumbnailImage").toString().mid(7).toLatin1()));
        EXPECT_EQ(stored.size(), c.thumbnail);
        const QByteArray bytes = testsupport::ReadFile(file);
        // The EXIF segment has to come straight after the two bytes that open a JPEG, because its
        // length is then read from the fixed positions 4 and 5.
        ASSERT_EQ(bytes.mid(2, 2), QByteArray("\xFF\xE1"));
        // The length is stored high byte first and counts itself but not the 2-byte marker, hence
        // the + 2. A stored length of 65534 still passes and 65535 fails.
        EXPECT_LE((uchar(bytes[4]) << 8 | uchar(bytes[5])) + 2, 65536);
        EXPECT_EQ(testsupport::ExifToolWarnings(file), QString());
    }
}

TEST(ExifWriterTest, DegreesTimesAndOrientation)
{
    struct Case {
        double value;
        int degrees, minutes, thousandths;
    };
    // The sign is dropped. For 48.858222 the rest 0.858222 * 60 gives 51.49332 minutes, and
    // 0.49332 * 60 gives 29.5992 seconds, stored as 29599 thousandths. For 10.9999999 the seconds
    // 59.99964 round to 60.000, which must carry through the minutes to 11 degrees and not stay as
    // 60 seconds.
    const Case cases[] = {{-122.5, 122, 30, 0}, {48.858222, 48, 51, 29599}, {0.0, 0, 0, 0}, {10.9999999, 11, 0, 0}};
    for (const Case& c : cases) {
        _QORDIV d, m, s;
        CExifPropertyWriter::TransFloat2Degree(c.value, d, m, s);
        EXPECT_EQ(d.numerator, c.degrees) << c.value;
        EXPECT_EQ(d.denominator, 1);
        EXPECT_EQ(m.numerator, c.minutes) << c.value;
        EXPECT_EQ(s.numerator, c.thousandths) << c.value;
        EXPECT_EQ(s.denominator, 1000);
    }
    EXPECT_EQ(CExifPropertyWriter::ExifDateTimeText(QDateTime(QDate(2010, 3, 7), QTime(9, 5, 3))),
              QStringLiteral("2010:03:07 09:05:03"));

    QorRef<QorPicture> picture(QorPicture::Create());
    EXPECT_EQ(CExifPropertyWriter::SetExifCamera(picture.get(), nullptr), 0);
    EXPECT_EQ(CExifPropertyWriter::SetExifCamera(nullptr, nullptr), 0);
    _EXIF_INFORMATION empty;
    ExifInformationReset(&empty);
    ASSERT_EQ(CExifPropertyWriter::SetExifCamera(picture.get(), &empty), 1);
    // The buffer starts full of x, so the zero found at its start can only come from the property.
    char16_t make[4] = {u'x', u'x', u'x', u'x'};
    PropertyRequest request{ExifId::Make, make, sizeof make};
    EXPECT_TRUE(picture->GetExifProperty(request));  // an empty maker text is written as its terminator
    EXPECT_EQ(make[0], u'\0');
    for (const std::uint16_t value : {0, 9}) {
        CExifPropertyWriter::SetExifOrientation(picture.get(), value);
        std::uint16_t stored = 0;
        PropertyRequest get{ExifId::Orientation, &stored, sizeof stored};
        ASSERT_TRUE(picture->GetExifProperty(get));
        EXPECT_EQ(stored, 1) << value;
    }
    EXPECT_EQ(CExifPropertyWriter::SetExifOrientation(nullptr, 1), 0);
}
