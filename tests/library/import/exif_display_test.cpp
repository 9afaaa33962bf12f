/*
 * Checks the texts that CExifPropertyReader makes from photo properties. Values reach it in two
 * ways: as an _EXIF_INFORMATION record, filled by onExifProperty or by GetImageExif, or straight
 * from a picture file given by its path. The texts are then asked for by property id, where a null
 * pointer means that there is none. A record has to go through ExifInformationReset before
 * anything is put into it. Several tests run under a locale with a decimal comma, so a number
 * formatted or parsed by the user's locale would show up as a wrong text.
 */
#include "library/import/exif_property_reader.h"
#include "library/import/exif_property_writer.h"
#include "library/import/exif_record_io.h"
#include "library/import/qorlib_helper.h"
#include "library/import/user_comment.h"
#include "platform/imaging/exif_ids.h"
#include "tests/library/import/import_test_util.h"

#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <thread>

using namespace Canvora;
namespace E = Canvora::ExifId;
using importtest::Bytes;
using importtest::Dib;
using importtest::Path;
using importtest::Pattern;

namespace {

// A missing text becomes a visible word, because fromUtf16 would turn a null pointer into a string
// that compares equal to an empty text. The tables can then expect "<null>" like any other result.
QString value(const CExifPropertyReader& reader, long id)
{
    const char16_t* text = reader.GetPropValueByID(id);
    return text ? QString::fromUtf16(text) : QStringLiteral("<null>");
}

// Two 32-bit numbers side by side, 8 bytes in all, as EXIF stores a fraction. Values and arrays of
// this type are handed over as raw bytes, so nothing may be added to it.
struct Rational {
    std::int32_t num, den;
};

// A record holding one value.
template <class T>
_EXIF_INFORMATION recordWith(std::uint32_t id, const T& v)
{
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    // The size passed on is that of T, so the caller must choose a type exactly as wide as the
    // property's value.
    onExifProperty(id, sizeof v, &v, &info);
    return info;
}

// Degrees, minutes and seconds of a display text such as 48°51'29.60" N.
double decimalDegrees(const QString& text)
{
    // The pattern wants a decimal point and whole minutes, so a text with a comma, or one with
    // decimal minutes, does not match. The result is then 1000, which lies outside any latitude or
    // longitude and fails the comparison.
    const QRegularExpression dms(QStringLiteral("^(\\d+)°(\\d+)'([\\d.]+)\" ([NSEW])$"));
    const QRegularExpressionMatch m = dms.match(text);
    if (!m.hasMatch()) return 1000;
    const double v = m.captured(1).toDouble() + m.captured(2).toDouble() / 60 + m.captured(3).toDouble() / 3600;
    return m.captured(4) == "S" || m.captured(4) == "W" ? -v : v;
}

// Runs the test body under a locale that writes numbers with a decimal comma.
class CommaLocale {
public:
    // The previous Qt locale is saved in the initialiser, before the body replaces it. Qt and the
    // C library keep separate settings, so both are changed; they hold for the whole process until
    // the destructor runs.
    CommaLocale() : m_previous(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        QLocale::setDefault(m_previous);
        std::setlocale(LC_NUMERIC, "C");
    }

private:
    QLocale m_previous;
};

}  // namespace

TEST(ExifDisplayTest, ValuesOfARecordAsTexts)
{
    CommaLocale comma;
    struct Case {
        std::uint32_t id;
        Rational value;
        const char* expected;
    };
    // A shutter speed is an exponent of two: 7 gives 1/128, as 2^7 = 128. A bias carries its sign
    // unless it is zero, and 2/3 is rounded to +0.7. An altitude in metres is cut, not rounded:
    // 123/2 = 61.5 gives 61 m. A zero denominator usually leaves no text, but for ApertureValue
    // the numerator is shown alone.
    const Case cases[] = {
        {E::FNumber, {28, 10}, "F/2.8"},
        {E::FNumber, {4, 1}, "F/4"},
        {E::FNumber, {35, 100}, "F/0.35"},
        {E::FNumber, {5, 0}, "<null>"},
        {E::ExposureTime, {1, 125}, "1/125 sec."},
        {E::ExposureTime, {1, 2}, "0.5 sec."},
        {E::ExposureTime, {10, 1}, "10 sec."},
        {E::ExposureTime, {90, 1}, "90.0 sec."},
        {E::ShutterSpeedValue, {7, 1}, "1/128 sec."},
        {E::ExposureBiasValue, {0, 1}, "0"},
        {E::ExposureBiasValue, {2, 3}, "+0.7"},
        {E::ExposureBiasValue, {-1, 3}, "-0.3"},
        {E::ExposureBiasValue, {2, 1}, "+2"},
        {E::ExposureBiasValue, {2, 0}, "<null>"},
        {E::GPSAltitude, {1500, 1}, "1.500 km"},
        {E::GPSAltitude, {123, 2}, "61 m"},
        {E::GPSAltitude, {1, 0}, "<null>"},
        {E::FocalLength, {351, 10}, "35.1 mm"},
        {E::FocalLength, {35, 0}, "<null>"},
        {E::CompressedBitsPerPixel, {3, 0}, "<null>"},
        {E::ApertureValue, {5, 0}, "5"},
        {E::DigitalZoomRatio, {3, 2}, "1.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2/%3").arg(c.id).arg(c.value.num).arg(c.value.den).toStdString());
        const _EXIF_INFORMATION info = recordWith(c.id, c.value);
        CExifPropertyReader reader;
        ASSERT_EQ(reader.ImportExifInfo(&info), 1);
        EXPECT_EQ(value(reader, c.id), QString::fromUtf8(c.expected));
        // The name is there even where the value has no text, so a zero denominator does not
        // remove the property itself.
        EXPECT_NE(reader.GetPropNameByID(c.id), nullptr);
    }
}

TEST(ExifDisplayTest, PositionsCodesAndWords)
{
    CommaLocale comma;
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    // The two positions lead to different forms. Here the seconds are 3050/100 = 30.50 and are
    // shown as such; the longitude has 1234/100 = 12.34 minutes and zero seconds, and is shown in
    // degrees and decimal minutes.
    const Rational seconds[3] = {{48, 1}, {12, 1}, {3050, 100}};
    const Rational minutes[3] = {{48, 1}, {1234, 100}, {0, 1}};
    onExifProperty(E::GPSLatitude, sizeof seconds, seconds, &info);
    onExifProperty(E::GPSLatitudeRef, 4, u"N", &info);
    onExifProperty(E::GPSLongitude, sizeof minutes, minutes, &info);
    onExifProperty(E::GPSLongitudeRef, 4, u"W", &info);
    // Codes without a name of their own still get a text: 255 gives "Other" and 42 gives
    // "Unknown".
    const std::uint16_t metering = 255, program = 42, light = 10;
    onExifProperty(E::MeteringMode, 2, &metering, &info);
    onExifProperty(E::ExposureProgram, 2, &program, &info);
    onExifProperty(E::LightSource, 2, &light, &info);
    const std::uint8_t version[4] = {'0', '2', '3', '0'};
    onExifProperty(E::ExifVersion, 4, version, &info);
    // 12 bytes are the 8 of the character code and the 4 of "note"; the literal's closing zero is
    // not counted in, so the decoder must go by the size.
    onExifProperty(E::UserComment, 12, "ASCII\0\0\0note", &info);

    CExifPropertyReader reader;
    ASSERT_EQ(reader.ImportExifInfo(&info), 1);
    EXPECT_EQ(value(reader, E::GPSLatitude), QString::fromUtf8("48°12'30.50\" N"));
    EXPECT_EQ(value(reader, E::GPSLongitude), QString::fromUtf8("48°12.3400' W"));
    EXPECT_EQ(value(reader, E::MeteringMode), QStringLiteral("Other"));
    EXPECT_EQ(value(reader, E::ExposureProgram), QStringLiteral("Unknown"));
    EXPECT_EQ(value(reader, E::LightSource), QStringLiteral("Cloudy weather"));
    EXPECT_EQ(value(reader, E::ExifVersion), QStringLiteral("0230"));
    EXPECT_EQ(value(reader, E::UserComment), QStringLiteral("note"));
    EXPECT_EQ(reader.GetPropNameByID(E::FNumber), nullptr);  // not in the record
    EXPECT_EQ(QString::fromUtf16(reader.GetPropNameByID(E::GPSLatitude)), QStringLiteral("Latitude"));
    EXPECT_EQ(reader.GetPropValueByID(E::Orientation), nullptr);  // not one of the sixty
    EXPECT_EQ(reader.GetPropValueByID(E::Flash), nullptr);

    _EXIF_INFORMATION empty;
    ExifInformationReset(&empty);
    EXPECT_EQ(CExifPropertyReader().ImportExifInfo(&empty), 0);
    // The cast picks the overload for records, since a bare nullptr would fit the one for paths as
    // well.
    EXPECT_EQ(CExifPropertyReader().ImportExifInfo(static_cast<const _EXIF_INFORMATION*>(nullptr)), 0);
}

TEST(ExifDisplayTest, UserCommentsAreDecodedByTheirCharacterSet)
{
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    const QString accents = QString::fromUtf8("Grüße");
    // The first 8 bytes name the character set and the text follows. Lengths are given explicitly
    // because the codes contain zero bytes: 15 is 8 + 7, with two trailing blanks that must go,
    // and 18 is 8 + 10 with the JIS escape sequences. Eight zeros mean no stated set, and the text
    // is then read as UTF-8. "no code" is shorter than a code, so it is taken as text whole.
    const Case cases[] = {
        {QByteArray("ASCII\0\0\0hello  ", 15), "hello"},
        {QByteArray("UNICODE\0", 8) + QByteArray(reinterpret_cast<const char*>(accents.utf16()), accents.size() * 2),
         accents},
        {QByteArray(8, '\0') + accents.toUtf8(), accents},
        {QByteArray("JIS\0\0\0\0\0\x1b$B$3$s\x1b(B", 18), QString::fromUtf8("こん")},
        {"no code", "no code"},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUserComment(c.bytes.constData(), std::size_t(c.bytes.size())), c.expected) << c.bytes.toHex().constData();
}

TEST(ExifDisplayTest, PositionSurvivesACommaLocaleFromSaveToDisplay)
{
    CommaLocale comma;
    QTemporaryDir dir;
    const QString path = dir.filePath("gps.jpg");
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    info.Make[0] = u'Q';
    // One negative and one positive value, so that both a reversed and a plain reference letter
    // are needed: S and E.
    const double latitude = -33.856784, longitude = 151.215297;
    importtest::SetPosition(info, latitude, longitude);
    const QByteArray dib = Dib(Pattern(64, 48));
    ASSERT_EQ(QorlibHelper().SaveBitmaptoFile(Bytes(dib), std::size_t(dib.size()), Path(path), &info, 0, 0, 0), 1);

    _EXIF_INFORMATION read;
    ExifInformationReset(&read);
    ASSERT_EQ(GetImageExif(Path(path), &read), 1);
    CExifPropertyReader fromRecord;
    ASSERT_EQ(fromRecord.ImportExifInfo(&read), 1);
    // The tolerance is 0.36 seconds of arc. The latitude has 24.42 seconds, so losing their
    // fraction would be off by 0.00012 degrees and fail.
    EXPECT_NEAR(decimalDegrees(value(fromRecord, E::GPSLatitude)), latitude, 1e-4);
    EXPECT_NEAR(decimalDegrees(value(fromRecord, E::GPSLongitude)), longitude, 1e-4);
    EXPECT_NE(value(fromRecord, E::DateTime), QStringLiteral("<null>"));

    CExifPropertyReader fromFile;
    ASSERT_EQ(fromFile.ImportExifInfo(Path(path)), 1);
    EXPECT_EQ(value(fromFile, E::GPSLatitude), value(fromRecord, E::GPSLatitude));
}

TEST(ExifDisplayTest, PictureImportShowsWhatARecordLeavesOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("flash.jpg");
    ASSERT_TRUE(Pattern(16, 16).save(path, "JPEG"));
    // The # makes exiftool write the number 0 itself. The model gives the record a value to hold,
    // since a flash of zero counts as absent there.
    ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-overwrite_original", "-ExifIFD:Flash#=0", "-Model=M", path}), 0);
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    ASSERT_EQ(GetImageExif(Path(path), &info), 1);
    CExifPropertyReader fromRecord;
    fromRecord.ImportExifInfo(&info);
    EXPECT_EQ(value(fromRecord, E::Flash), QStringLiteral("<null>"));
    CExifPropertyReader fromFile;
    ASSERT_EQ(fromFile.ImportExifInfo(Path(path)), 1);
    // The same file read by its path does show the zero, because this way does not go through the
    // record.
    EXPECT_EQ(value(fromFile, E::Flash), QStringLiteral("No flash"));
    EXPECT_EQ(value(fromFile, E::Model), QStringLiteral("M"));

    const QString bare = dir.filePath("bare.jpg");
    ASSERT_TRUE(Pattern(16, 16).save(bare, "JPEG"));
    CExifPropertyReader none;
    EXPECT_EQ(none.ImportExifInfo(Path(bare)), 0);
    EXPECT_EQ(none.GetPropNameByID(E::Model), nullptr);
    char16_t sound[260];
    EXPECT_EQ(none.GetAudioFile(Path(bare), sound), 0);
}

TEST(ExifDisplayTest, ReadersOnSeveralThreadsKeepTheirOwnTexts)
{
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                // Thread t works with (11 + t)/10 and so expects F/1.1 to F/1.4. A text buffer
                // shared between readers would sooner or later show one thread the number of
                // another.
                const Rational f{11 + t, 10};
                const _EXIF_INFORMATION info = recordWith(E::FNumber, f);
                CExifPropertyReader reader;
                reader.ImportExifInfo(&info);
                if (value(reader, E::FNumber) != QStringLiteral("F/1.%1").arg(1 + t)) ++wrong;
            }
        });
    }
    // Joined before the counter is read, and before it goes out of scope, as the threads hold a
    // reference to it.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
