/*
 * Drives one QProcess that lives as long as the object and is reused for each start. Start and
 * Close check running() first, so repeated calls do nothing, and the destructor closes the program
 * before it deletes the process.
 */
#include "camera/onscreen_keyboard.h"

#include "camera/camera_log.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace {

constexpr int kEndWaitMs = 1000;

}  // namespace

QString OnScreenKeyboard::ProgramPath()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("onboard"));
    // A failed search gives an empty string, which is not absolute either, so both cases end as
    // empty.
    return QFileInfo(found).isAbsolute() ? found : QString();
}

OnScreenKeyboard::OnScreenKeyboard() : m_process(new QProcess) {}

OnScreenKeyboard::~OnScreenKeyboard()
{
    Close();
    delete m_process;
}

bool OnScreenKeyboard::running() const
{
    // A process still starting counts as running, so a quick second Start does not launch it
    // again.
    return m_process->state() != QProcess::NotRunning;
}

void OnScreenKeyboard::Start()
{
    if (running()) return;
    const QString program = ProgramPath();
    if (program.isEmpty()) {
        qCDebug(lcCamera) << "no on-screen keyboard is installed";
        return;
    }
    // On the lower half of the screen.
    QStringList arguments;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920x1080 screen at (0, 0): -x 0 -y 540 -s 1920x540.
        arguments << QStringLiteral("-x") << QString::number(area.left()) << QStringLiteral("-y")
                  << QString::number(area.top() + area.height() / 2) << QStringLiteral("-s")
                  << QStringLiteral("%1x%2").arg(area.width()).arg(area.height() / 2);
    }
    m_process->start(program, arguments);
}

void OnScreenKeyboard::Close()
{
    if (!running()) return;
    // Asks the program to quit and kills it only after a second without success, so the caller can
    // block for about two seconds.
    m_process->terminate();
    if (!m_process->waitForFinished(kEndWaitMs)) {
        m_process->kill();
        m_process->waitForFinished(kEndWaitMs);
    }
}
