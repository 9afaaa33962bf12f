// The GPS library against a gpsd stand-in on loopback: a fix lands in the EXIF record as degrees,
// minutes and seconds; no fix and no gpsd fail within about a second.
#include "tests/platform/geofix/fake_gpsd.h"

#include "library/import/exif_information.h"
#include "platform/modules/modules.h"
#include "platform/geofix/api/geofix_api.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>

using testsupport::FakeGpsd;

namespace {

class GeofixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entry point is looked up by its symbol name, and a null result ends the test before
        // anything calls it.
        library = modules::LoadOurLibrary(QString::fromLatin1(geofix::kLibraryFile));
        getGpsInfo = library.function<geofix::GetGPSInfoFn>(geofix::kGetGPSInfoSymbol);
        ASSERT_NE(getGpsInfo, nullptr);
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is removed lest a later test ask at a
        // port that is gone.
        qunsetenv("QZ_GPSD_PORT");
        library.close();
    }
    std::int32_t askAt(int port, _EXIF_INFORMATION& exif)
    {
        qputenv("QZ_GPSD_PORT", QByteArray::number(port));
        timer.start();
        return getGpsInfo(&exif);
    }

    modules::Library library;
    geofix::GetGPSInfoFn getGpsInfo = nullptr;
    QElapsedTimer timer;
};

// `position` holds bare JSON members without a leading comma; an empty string gives a report with
// a mode only.
QByteArray Tpv(int mode, const char* position)
{
    return QByteArray(R"({"class":"TPV","device":"/dev/ttyACM0","time":"2026-01-01T00:00:00.000Z","mode":)") +
           QByteArray::number(mode) + (std::strlen(position) ? "," : "") + position + "}";
}

// The values as they should stand in the record: altCm 3520 is the fraction 3520/100, or 35.2 m.
struct Expected {
    char16_t latRef;
    std::int32_t lat[3];  // degrees, minutes, seconds in thousandths
    char16_t lonRef;
    std::int32_t lon[3];
    std::uint8_t altRef;
    std::int32_t altCm;  // 0: no altitude written
};

void ExpectCoordinate(const char16_t (&ref)[2], const ExifRational (&dms)[3], char16_t wantRef, const std::int32_t (&want)[3])
{
    EXPECT_EQ(ref[0], wantRef);
    EXPECT_EQ(ref[1], u'\0');
    EXPECT_EQ(dms[0].numerator, want[0]);
    EXPECT_EQ(dms[0].denominator, 1);
    EXPECT_EQ(dms[1].numerator, want[1]);
    EXPECT_EQ(dms[1].denominator, 1);
    EXPECT_EQ(dms[2].numerator, want[2]);
    EXPECT_EQ(dms[2].denominator, 1000);
}

}  // namespace

TEST_F(GeofixTest, FixLandsInTheRecordAsDegreesMinutesAndSeconds)
{
    // Seconds are rounded to thousandths: 2.2944813 degrees are 2 degrees, 17 minutes and 40.13268
    // seconds, stored as 40133. The first case gives two altitudes, and the one above sea level,
    // altMSL, is expected.
    const struct {
        QList<QByteArray> reports;
        Expected expected;
    } cases[] = {
        {{Tpv(3, R"("lat":48.8583701,"lon":2.2944813,"altHAE":80.1,"altMSL":35.2)")},
         {u'N', {48, 51, 30132}, u'E', {2, 17, 40133}, 0, 3520}},
        // A 2D fix has no altitude; west and south are negative.
        {{Tpv(2, R"("lat":-33.8567844,"lon":-70.6692655)")}, {u'S', {33, 51, 24424}, u'W', {70, 40, 9356}, 0, 0}},
        // Reports without a fix are passed over until one has it; below sea level has reference 1.
        {{Tpv(1, ""), Tpv(3, R"("lat":31.5,"lon":35.5,"altMSL":-430.5)")}, {u'N', {31, 30, 0}, u'E', {35, 30, 0}, 1, 43050}},
    };
    for (const auto& c : cases) {
        FakeGpsd gpsd(c.reports);
        _EXIF_INFORMATION exif{};
        ASSERT_GE(askAt(gpsd.port(), exif), 0);
        ExpectCoordinate(exif.GPSLatitudeRef, exif.GPSLatitude, c.expected.latRef, c.expected.lat);
        ExpectCoordinate(exif.GPSLongitudeRef, exif.GPSLongitude, c.expected.lonRef, c.expected.lon);
        EXPECT_EQ(exif.GPSAltitudeRef, c.expected.altRef);
        EXPECT_EQ(exif.GPSAltitude.numerator, c.expected.altCm);
        // Without an altitude the denominator keeps the 0 of the zeroed record.
        EXPECT_EQ(exif.GPSAltitude.denominator, c.expected.altCm ? 100 : 0);
    }
}

TEST_F(GeofixTest, NoFixOrNoGpsdFailsCleanlyWithinItsTime)
{
    // Both failing calls get this same record, so the comparison at the end shows that neither
    // wrote to it.
    _EXIF_INFORMATION exif{};
    {
        FakeGpsd gpsd({Tpv(1, ""), Tpv(0, "")});
        EXPECT_LT(askAt(gpsd.port(), exif), 0);
        EXPECT_LT(timer.elapsed(), 1500);
    }
    // closedPort() is evaluated before askAt starts the timer, so its cost is not counted.
    EXPECT_LT(askAt(FakeGpsd::closedPort(), exif), 0);
    EXPECT_LT(timer.elapsed(), 1500);
    const _EXIF_INFORMATION untouched{};
    EXPECT_EQ(std::memcmp(&exif, &untouched, sizeof exif), 0);
    EXPECT_LT(getGpsInfo(nullptr), 0);
}
