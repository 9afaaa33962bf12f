#include "tests/support/devices/pulse_server.h"

#include "tests/support/temp_home.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

QStringList PulseServer::Programs()
{
    return {QStringLiteral("pulseaudio"), QStringLiteral("pactl"), QStringLiteral("parec"), QStringLiteral("ffmpeg")};
}

PulseServer::PulseServer()
{
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    WriteFile(m_dir.filePath(QStringLiteral("server.pa")),
              "load-module module-native-protocol-unix auth-anonymous=1 socket=" + QFile::encodeName(socket) + "\n"
              "load-module module-null-sink sink_name=speakers\n");
    QProcessEnvironment environment = ToolEnvironment();
    for (const char* folder : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        environment.insert(QLatin1String(folder), m_dir.path());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("-F"), m_dir.filePath(QStringLiteral("server.pa")),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--log-target=stderr")},
                   environment, m_dir.filePath(QStringLiteral("server.log")));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    for (QDeadlineTimer deadline(15000); !deadline.hasExpired() && m_server.isRunning(); QThread::msleep(50)) {
        if (!pactl({QStringLiteral("info")}).isNull()) {
            m_ready = true;
            break;
        }
    }
}

PulseServer::~PulseServer()
{
    // The server first: a player blocked on a full pipe ends only when the pipe's reader has gone.
    m_server.stop();
    m_players.clear();
    qunsetenv("PULSE_SERVER");
}

QByteArray PulseServer::pactl(const QStringList& arguments) const
{
    return RunTool(QStringLiteral("pactl"), arguments);
}

int PulseServer::addSineSource(const QString& name, const QString& description, int frequency, const QString& sysfsPath)
{
    // The source reads a pipe into which ffmpeg plays the sine in real time: sound comes in short
    // chunks as it is made, as from a microphone. (module-sine-source makes two seconds at once,
    // ahead of time, which no microphone does.) Unloading the source ends the player.
    const QString pipe = m_dir.filePath(name + QStringLiteral(".pipe"));
    QString properties = QStringLiteral("device.description=\"%1\"").arg(description);
    if (!sysfsPath.isEmpty()) properties += QStringLiteral(" sysfs.path=%1").arg(sysfsPath);
    const int module = loadModule({QStringLiteral("module-pipe-source"), QStringLiteral("source_name=") + name, QStringLiteral("file=") + pipe,
                                   QStringLiteral("format=s16le"), QStringLiteral("rate=48000"), QStringLiteral("channels=2"),
                                   QStringLiteral("source_properties='%1'").arg(properties)});
    if (module < 0) return -1;
    auto& player = m_players.emplace_back(std::make_unique<ChildProcess>());
    bool playing = player->start(QStringLiteral("ffmpeg"),
                                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-re"), QStringLiteral("-f"),
                                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:sample_rate=48000").arg(frequency),
                                  QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-y"), pipe},
                                 ToolEnvironment(), m_dir.filePath(name + QStringLiteral(".log")));
    // A listener that stays keeps the source reading the pipe in short steps from the start, as a
    // sound card's clock does; without one the source takes the pipe in long gulps, the player
    // stalls, and it then makes up for lost time in a burst.
    auto& listener = m_players.emplace_back(std::make_unique<ChildProcess>());
    playing = playing && listener->start(QStringLiteral("parec"), {QStringLiteral("-d"), name, QStringLiteral("--latency-msec=20")},
                                         ToolEnvironment(), QStringLiteral("/dev/null"));
    return playing ? module : -1;
}

int PulseServer::loadModule(const QStringList& arguments)
{
    const QByteArray index = pactl(QStringList{QStringLiteral("load-module")} + arguments);
    bool ok = false;
    const int number = index.trimmed().toInt(&ok);
    return ok ? number : -1;
}

bool PulseServer::unloadModule(int index)
{
    return !pactl({QStringLiteral("unload-module"), QString::number(index)}).isNull();
}

QString PulseServer::log() const
{
    return QString::fromUtf8(ReadFile(m_dir.filePath(QStringLiteral("server.log"))));
}

}  // namespace testsupport
