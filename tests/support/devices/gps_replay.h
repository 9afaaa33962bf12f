// A real gpsd fed by gpsfake with an NMEA log, listening on a free port of 127.0.0.1; QZ_GPSD_PORT
// points this process at it while it runs.
#pragma once

#include "tests/support/devices/child_process.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class GpsReplay {
public:
    // The programs a replay needs (tools/install-deps installs them).
    static QStringList Programs();

    explicit GpsReplay(const QString& nmeaLog);
    ~GpsReplay();
    GpsReplay(const GpsReplay&) = delete;
    GpsReplay& operator=(const GpsReplay&) = delete;

    // Whether gpsd reported a position from the log (waited for up to 15 seconds).
    bool hasFix() const { return m_fix; }
    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    ChildProcess m_gpsfake;
    int m_port = 0;
    bool m_fix = false;
};

}  // namespace testsupport
