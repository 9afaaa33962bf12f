/*
 * Gets one position from the gpsd on this machine and turns it into the GPS fields of the EXIF
 * record. ReadGpsPosition opens a session, switches on JSON reports, reads them until one holds a
 * usable position or the time runs out, and closes the session again. WriteGpsFields takes that
 * result and stores each coordinate as a reference letter and three rationals.
 */
#include "platform/geofix/gps_position.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include <gps.h>

Q_LOGGING_CATEGORY(lcGeofix, "qz.geofix")

namespace geofix {
namespace {

constexpr std::int64_t kMilliArcSecondsPerDegree = 3600 * 1000;

void writeCoordinate(double degrees, char16_t positive, char16_t negative, char16_t (&reference)[2],
                     Rational (&dms)[3])
{
    // Rounding the whole angle once, in thousandths of an arc second, carries into minutes and
    // degrees, so the seconds never come out as 60. 12.5125 degrees gives 45045000: 12 degrees,
    // 750 % 60 = 30 minutes and a remainder of 45000, which is 45 seconds.
    const std::int64_t total = std::llround(std::fabs(degrees) * kMilliArcSecondsPerDegree);
    // The rationals hold the magnitude, so the sign survives only in this letter; zero takes the
    // positive one.
    reference[0] = degrees < 0 ? negative : positive;
    reference[1] = 0;
    dms[0] = {std::int32_t(total / kMilliArcSecondsPerDegree), 1};
    dms[1] = {std::int32_t(total / 60000 % 60), 1};
    dms[2] = {std::int32_t(total % 60000), 1000};
}

QByteArray gpsdPort()
{
    const QByteArray port = qgetenv("QZ_GPSD_PORT");
    bool ok = false;
    const int number = port.toInt(&ok);
    // Text that is no number, or one outside 1 to 65535, falls back to gpsd's standard port.
    return ok && number > 0 && number < 65536 ? port : QByteArray(DEFAULT_GPSD_PORT);
}

}  // namespace

std::optional<GpsPosition> ReadGpsPosition(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    gps_data_t data{};
    const QByteArray port = gpsdPort();
    if (gps_open("localhost", port.constData(), &data) != 0) {
        qCDebug(lcGeofix) << "no gpsd on port" << port;
        return std::nullopt;
    }
    std::optional<GpsPosition> position;
    if (gps_stream(&data, WATCH_ENABLE | WATCH_JSON, nullptr) == 0) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
            // Each turn waits only for what is left until the one deadline, so a stream of reports
            // without a position cannot prolong the wait.
            if (left <= 0 || !gps_waiting(&data, int(left)) || gps_read(&data, nullptr, 0) < 0) break;
            const bool located = (data.set & LATLON_SET) && data.fix.mode >= MODE_2D && std::isfinite(data.fix.latitude) &&
                                 std::isfinite(data.fix.longitude);
            if (!located) continue;
            position = GpsPosition{data.fix.latitude, data.fix.longitude, std::nullopt};
            // A two-dimensional fix leaves the altitude unset, and WriteGpsFields then keeps the
            // record's altitude fields.
            if (data.fix.mode >= MODE_3D && std::isfinite(data.fix.altMSL)) position->altitude = data.fix.altMSL;
            break;
        }
        gps_stream(&data, WATCH_DISABLE, nullptr);
    }
    gps_close(&data);
    if (!position) qCDebug(lcGeofix) << "gpsd has no fix";
    return position;
}

void WriteGpsFields(GpsFields& fields, const GpsPosition& position)
{
    writeCoordinate(position.latitude, u'N', u'S', fields.latitudeRef, fields.latitude);
    writeCoordinate(position.longitude, u'E', u'W', fields.longitudeRef, fields.longitude);
    if (!position.altitude) return;
    fields.altitudeRef = *position.altitude < 0 ? 1 : 0;
    // -12.34 metres is stored as 1234/100 with reference 1.
    fields.altitude = {std::int32_t(std::llround(std::fabs(*position.altitude) * 100)), 100};
}

}  // namespace geofix
