/*
 * Runs helper programs for tests, either as long-lived servers or as short commands with a time
 * limit. A server leads its own process group, whose number equals its process id, so stop() can
 * signal the server and its children with the one id that QProcess knows.
 */
#include "tests/support/devices/child_process.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Runs in the child between fork and exec, so only async-signal-safe calls belong here.
void ChildProcess::GroupLeader::setupChildProcess()
{
    ::setpgid(0, 0);
    // A test that crashes leaves no server behind.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         const QString& logFile)
{
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(logFile);
    // Appends because opening the same file for standard output has just truncated it.
    m_process.setStandardErrorFile(logFile, QIODevice::Append);
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000);
}

void ChildProcess::stop()
{
    // Without a process the id is 0, and kill(-0) would signal the test's own group.
    if (m_process.state() == QProcess::NotRunning) return;
    // Read before waiting, as QProcess forgets the id once the leader has finished.
    const pid_t group = pid_t(m_process.processId());
    ::kill(-group, SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        m_process.waitForFinished(5000);
    }
    // What the leader started may outlive it for a moment.
    for (QDeadlineTimer deadline(2000); ::kill(-group, 0) == 0 && !deadline.hasExpired();) QThread::msleep(10);
    ::kill(-group, SIGKILL);
}

QByteArray RunTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess tool;
    tool.setProcessEnvironment(ToolEnvironment());
    tool.start(program, arguments);
    // Also false when the program could not be started.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return {};
    QByteArray output = tool.readAllStandardOutput();
    // Null means failure to callers, so a command that succeeds silently returns an empty array
    // that is not null.
    return output.isNull() ? QByteArray("") : output;
}

QString MissingProgram(const QStringList& programs)
{
    for (const QString& program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty()) return program;
    return {};
}

int FreeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Port 0 in the zeroed address lets the kernel choose, and getsockname() reads the choice
    // back. The result stays 0 if either call fails.
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

}  // namespace testsupport
