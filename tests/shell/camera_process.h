// The staged camera program run as a child process, with its debug output collected.
#pragma once

#include "tests/support/temp_home.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

// The log grows when the child signals new error output. Both wait methods run the event loop
// while they wait, so output keeps arriving during them; log() holds what has been delivered so
// far.
class CameraProcess {
public:
    CameraProcess()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_LOGGING_RULES", "qz.QZCamera*.debug=true");
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_log += QString::fromUtf8(m_process.readAllStandardError()); });
    }
    // Ends a child that is still running. This has to happen in the body: m_log is destroyed
    // before m_process, and output that arrives during the wait is still appended to it.
    ~CameraProcess()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Adds to the variables already set, so the logging rule from the constructor remains. Call it
    // before start(), because a running child keeps the environment it began with.
    void setEnvironment(const QString& name, const QString& value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }
    void start(const QStringList& arguments = {})
    {
        m_process.start(testsupport::StagePath("bin/QZCamera"), arguments);
        m_process.waitForStarted(5000);
    }
    qint64 pid() const { return m_process.processId(); }
    const QString& log() const { return m_log; }

    bool waitForLog(const QString& text, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return m_log.contains(text); }, timeoutMs);
    }
    // The exit status; -1 when the program did not end in time or crashed.
    int waitForExit(int timeoutMs)
    {
        if (!QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs)) return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QString m_log;
};
