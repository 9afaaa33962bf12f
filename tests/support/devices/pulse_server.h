// A PulseAudio server of the test's own: started as the user, without the system's configuration,
// listening only on a socket in a temporary folder, with a null output (whose monitor source a
// program must not offer as a microphone). PULSE_SERVER points this process at it while it runs.
#pragma once

#include "tests/support/devices/child_process.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {

class PulseServer {
public:
    // The programs a server and its sources need (tools/install-deps installs them).
    static QStringList Programs();

    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Whether the server answers.
    bool isReady() const { return m_ready; }
    // A source that plays a sine at `frequency`, with the description a user sees and, when given,
    // the sysfs path of the sound card it belongs to; the index of the module whose unloading takes
    // the source away, or -1.
    int addSineSource(const QString& name, const QString& description, int frequency, const QString& sysfsPath = {});
    bool unloadModule(int index);
    // The server's log, for a failure message.
    QString log() const;

private:
    QByteArray pactl(const QStringList& arguments) const;
    int loadModule(const QStringList& arguments);

    QTemporaryDir m_dir;
    ChildProcess m_server;
    std::vector<std::unique_ptr<ChildProcess>> m_players;  // what plays into and listens to each source
    bool m_ready = false;
};

}  // namespace testsupport
