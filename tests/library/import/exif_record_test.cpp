/*
 * Checks how EXIF data gets into the fixed-size _EXIF_INFORMATION record and out of it again.
 * GetImageExif fills the record from a picture file and onExifProperty from raw bytes;
 * PresenceMask has a bit for each field that was filled, and GetExifProperty copies a single
 * present field to the caller. The photos are made on the spot, which needs the exiftool program
 * on the search path. Records are reset before their first use, so that what a test finds in them
 * comes from its own calls.
 */
#include "library/import/exif_record_io.h"
#include "platform/imaging/exif_ids.h"
#include "platform/imaging/sound_file.h"
#include "tests/library/import/import_test_util.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace Canvora;
using importtest::Path;
using importtest::Pattern;

namespace {

class ExifRecordTest : public ::testing::Test {
protected:
    // A JPEG without EXIF, then the tags written by exiftool (an independent writer).
    QString photoWithTags(const QString& name, const QStringList& tags)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(Pattern(32, 24).save(path, "JPEG"));
        // Without tags the file stays as Qt saved it. The checks in here are EXPECT, because
        // ASSERT works only in functions that return nothing.
        if (!tags.isEmpty()) {
            EXPECT_EQ(QProcess::execute("exiftool", QStringList{"-q", "-overwrite_original"} + tags + QStringList{path}), 0);
        }
        return path;
    }
    // The mask is shifted, not a 1: n goes up to 63, too far for shifting an int.
    bool bit(const _EXIF_INFORMATION& info, int n) const { return (info.PresenceMask >> n) & 1; }

    QTemporaryDir dir;
};

// Reads up to the closing zero, so a field that was filled to its end without one would be read
// past its limit.
QString text(const char16_t* field)
{
    return QString::fromUtf16(field);
}

}  // namespace

TEST_F(ExifRecordTest, ReadsEveryFieldOfAForeignPhoto)
{
    const QString longMake(300, QLatin1Char('M'));
    // A # after a tag name passes the raw number instead of the printed word. The ExifIFD prefix
    // fixes the group the tag is written to.
    const QString path = photoWithTags("full.jpg", {
        "-Make=" + longMake, "-Model=Cam 7", "-Software=Sw", "-ModifyDate=2010:03:07 09:05:03",
        "-ExposureTime=1/125", "-FNumber=2.8", "-ExposureProgram#=2", "-ISO=200", "-ExposureCompensation=-1/3",
        "-ExifIFD:MeteringMode#=0", "-ExifIFD:Flash#=0", "-FocalLength=35", "-FileSource#=3", "-ExifIFD:SceneCaptureType#=0",
        "-UserComment=Grüße ✓", "-Copyright=Rights", "-XPTitle=Títle", "-LensModel=Lens 1",
        "-GPSLatitude=48.5", "-GPSLatitudeRef=N", "-GPSLongitude=122.25", "-GPSLongitudeRef=W",
        "-GPSAltitude=35.5", "-GPSAltitudeRef#=0", "-Orientation#=6"});
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    ASSERT_EQ(GetImageExif(Path(path), &info), 1);

    EXPECT_EQ(text(info.Make), QString(259, QLatin1Char('M')));  // cut to the field, still terminated
    EXPECT_EQ(text(info.Model), QStringLiteral("Cam 7"));
    EXPECT_EQ(text(info.DateTime), QStringLiteral("2010:03:07 09:05:03"));
    EXPECT_EQ(info.ExposureTime.numerator, 1);
    EXPECT_EQ(info.ExposureTime.denominator, 125);
    // Exact comparison works for whichever fraction the writer chose: 28/10 and 14/5 give the same
    // double as 2.8.
    EXPECT_EQ(double(info.FNumber.numerator) / info.FNumber.denominator, 2.8);
    EXPECT_EQ(info.ExposureProgram, 2);
    EXPECT_EQ(info.ISOSpeedRatings, 200);
    EXPECT_NEAR(double(info.ExposureBiasValue.numerator) / info.ExposureBiasValue.denominator, -1 / 3.0, 1e-3);
    EXPECT_EQ(info.FileSource, 3);
    EXPECT_EQ(text(info.UserComment), QStringLiteral("Grüße ✓"));  // big-endian "UNICODE" text
    EXPECT_EQ(text(info.PlatformText[1]), QStringLiteral("Rights"));
    EXPECT_EQ(text(info.PlatformText[2]), QStringLiteral("Títle"));
    EXPECT_EQ(text(info.PlatformText[12]), QStringLiteral("Lens 1"));
    EXPECT_EQ(text(info.GPSLatitudeRef), QStringLiteral("N"));
    EXPECT_EQ(text(info.GPSLongitudeRef), QStringLiteral("W"));
    // Decimal degrees come back split up: 48.5 is 48 degrees 30 minutes, and 122.25 is 122 degrees
    // 15 minutes.
    EXPECT_EQ(info.GPSLatitude[0].numerator, 48);
    EXPECT_EQ(info.GPSLatitude[1].numerator, 30);
    EXPECT_EQ(info.GPSLongitude[1].numerator, 15);
    // Multiplied crosswise to compare with 71/2 = 35.5 in whole numbers; 355/10, for one, gives
    // 710 on both sides.
    EXPECT_EQ(info.GPSAltitude.numerator * 2, info.GPSAltitude.denominator * 71);
    // Zero values count as absent; the orientation is never read back into the record.
    EXPECT_FALSE(bit(info, 15));  // MeteringMode
    EXPECT_FALSE(bit(info, 16));  // Flash
    EXPECT_FALSE(bit(info, 22));  // SceneCaptureType
    EXPECT_FALSE(bit(info, 62));  // GPSAltitudeRef 0
    EXPECT_EQ(info.Orientation, 0);
    for (const int n : {2, 3, 5, 6, 7, 8, 9, 14, 17, 20, 24, 45, 46, 56, 58, 59, 60, 61, 63}) EXPECT_TRUE(bit(info, n)) << n;
    EXPECT_FALSE(bit(info, 0));
}

TEST_F(ExifRecordTest, AsciiCommentsAndPicturesWithoutExif)
{
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    ASSERT_EQ(GetImageExif(Path(photoWithTags("ascii.jpg", {"-UserComment=plain words"})), &info), 1);
    EXPECT_EQ(text(info.UserComment), QStringLiteral("plain words"));

    // A JPEG without EXIF, a file that is no picture, nothing at all: 0 and the record untouched.
    const QString bare = photoWithTags("bare.jpg", {});
    ASSERT_TRUE(testsupport::WriteFile(dir.filePath("text.jpg"), "no picture"));
    // Marks the record, which also still holds the comment read above. A call that cleared it
    // before failing would then be noticed by the memcmp.
    info.Model[0] = u'x';
    const _EXIF_INFORMATION before = info;
    for (const QString& p : {bare, dir.filePath("text.jpg"), dir.filePath("missing.jpg"), QString()})
        EXPECT_EQ(GetImageExif(Path(p), &info), 0) << p.toStdString();
    EXPECT_EQ(GetImageExif(nullptr, &info), 0);
    EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0);
}

TEST_F(ExifRecordTest, GetExifPropertyCopiesPresentFieldsWithinTheirSize)
{
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    const char16_t fourth[] = u"fourth field";
    // sizeof counts the closing zero too: 13 characters, 26 bytes.
    onExifProperty(ExifId::PlatformTexts[3], sizeof fourth, fourth, &info);
    const std::uint16_t iso = 400;
    onExifProperty(ExifId::ISOSpeedRatings, sizeof iso, &iso, &info);
    onExifProperty(ExifId::Orientation, sizeof iso, &iso, &info);  // not a field of the record

    char16_t buffer[300];
    // The filler shows how far the copy reached. The buffer offers 600 bytes but the field has
    // 520, which is 260 characters, so index 260 is the first to stay as it was.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    PropertyRequest request{ExifId::PlatformTexts[3], buffer, sizeof buffer};
    ASSERT_EQ(GetExifProperty(&info, &request), 1);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("fourth field"));
    // Pins the place of the field in the record: adding or resizing a field before it would move
    // it and break whoever reads by offset.
    EXPECT_EQ(reinterpret_cast<const char*>(&info) + 6132, reinterpret_cast<const char*>(info.PlatformText[3]));
    EXPECT_EQ(buffer[260], u'#');  // no more than the field's 520 bytes

    std::uint32_t wide = 0xFFFFFFFF;
    request = {ExifId::ISOSpeedRatings, &wide, sizeof wide};
    ASSERT_EQ(GetExifProperty(&info, &request), 1);
    // 400 is 0x0190, so the result is 0xFFFF0190 on a little-endian machine; the upper half keeps
    // its old bits although the request had room for four bytes.
    EXPECT_EQ(wide, 0xFFFF0000u | 400u);  // two bytes copied

    // Three ways to get 0: a field that was not filled, a property the record has no field for,
    // and an unknown id.
    for (const std::uint32_t id : {ExifId::PlatformTexts[4], ExifId::Orientation, 99999u}) {
        request = {id, buffer, sizeof buffer};
        EXPECT_EQ(GetExifProperty(&info, &request), 0) << id;
    }
}

TEST_F(ExifRecordTest, OnlyTheImagingPlatformsSoundCopiesAreDeleted)
{
    // The sound lies next to the photo under the name its tag gives, so that it can be found from
    // there.
    ASSERT_TRUE(testsupport::WriteFile(dir.filePath("memo.wav"), "RIFF"));
    const QString path = photoWithTags("memo.jpg", {"-Make=QZ", "-RelatedSoundFile=memo.wav"});
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    ASSERT_EQ(GetImageExif(Path(path), &info), 1);
    EXPECT_EQ(info.SoundFileDeleted, 1u);  // the platform's copy was met and deleted
    // The user's own recording must outlive the deletion of the copy.
    EXPECT_TRUE(QFile::exists(dir.filePath("memo.wav")));

    // A path that the platform did not make is never deleted.
    ExifInformationReset(&info);
    const QString user = dir.filePath("memo.wav");
    // The size is in bytes: two for each character and two for the closing zero.
    onExifProperty(PropertyId::SoundFile, std::uint32_t(user.size() * 2 + 2), user.utf16(), &info);
    EXPECT_TRUE(QFile::exists(user));
    EXPECT_EQ(info.SoundFileDeleted, 0u);
}
