// A helper program that a test starts and owns (a sound server, a GPS replay): it runs in a process
// group of its own, so that stopping it also ends whatever it started, without the test's device
// emulation preloaded, and it is killed when the test process dies.
#pragma once

#include "tests/support/tool_environment.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program with its output going to `logFile`; false when it did not start.
    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& logFile);
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Asks the whole group to end and waits for it; kills it when it does not end in time.
    void stop();

private:
    struct GroupLeader : QProcess {
        void setupChildProcess() override;
    } m_process;
};


// Runs a short command to its end; its standard output, or a null array when it failed or did not
// end within `timeoutMs`.
QByteArray RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

// The first of the programs that is not installed; empty when all are.
QString MissingProgram(const QStringList& programs);

// A TCP port on 127.0.0.1 that nothing listens on now, chosen by the kernel.
int FreeLoopbackPort();

}  // namespace testsupport
