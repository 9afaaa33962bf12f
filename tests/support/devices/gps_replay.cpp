#include "tests/support/devices/gps_replay.h"

#include <QDeadlineTimer>
#include <QThread>

namespace testsupport {

QStringList GpsReplay::Programs()
{
    return {QStringLiteral("gpsfake"), QStringLiteral("gpsd"), QStringLiteral("gpspipe")};
}

GpsReplay::GpsReplay(const QString& nmeaLog)
    : m_port(FreeLoopbackPort())
{
    QProcessEnvironment environment = ToolEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_dir.path());  // gpsfake's control socket
    // -n: gpsd reads the log at once, not only when a client comes; the log repeats. -c paces it
    // like a 10 Hz receiver: unpaced, gpsd floods its clients and drops one that falls behind on a
    // busy machine.
    if (!m_gpsfake.start(QStringLiteral("gpsfake"),
                         {QStringLiteral("-n"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("0.05"), QStringLiteral("-P"),
                          QString::number(m_port), nmeaLog},
                         environment, m_dir.filePath(QStringLiteral("gpsfake.log"))))
        return;
    qputenv("QZ_GPSD_PORT", QByteArray::number(m_port));
    const QString server = QStringLiteral("127.0.0.1:%1").arg(m_port);
    for (QDeadlineTimer deadline(15000); !deadline.hasExpired() && m_gpsfake.isRunning() && !m_fix;) {
        const QByteArray reports = RunTool(QStringLiteral("gpspipe"), {QStringLiteral("-w"), QStringLiteral("-x"), QStringLiteral("2"), server}, 5000);
        m_fix = reports.contains("\"class\":\"TPV\"") && reports.contains("\"lat\":");
        if (!m_fix) QThread::msleep(100);
    }
}

GpsReplay::~GpsReplay()
{
    m_gpsfake.stop();
    qunsetenv("QZ_GPSD_PORT");
}

}  // namespace testsupport
