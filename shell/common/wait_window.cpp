/*
 * Keeps one wait window alive for nested CWaitWindow objects: the first starts it and the last
 * stops it. On the "xcb" platform the window is an X11WaitThread, elsewhere a WaitWidget, so at
 * most one of the two pointers is set.
 */
#include "shell/common/wait_feedback.h"

#include "shell/common/suite_log.h"
#include "shell/common/wait_window_widget.h"
#include "shell/common/wait_window_x11.h"

#include <QGuiApplication>

#include <memory>
#include <vector>

namespace {

// One wait window for the whole process, shared by nested objects; GUI thread only.
struct WaitWindowState {
    int nesting = 0;
    std::unique_ptr<X11WaitThread> thread;
    // Threads that did not end in time; each ends by itself and is collected later.
    std::vector<std::unique_ptr<X11WaitThread>> leftovers;
    std::unique_ptr<WaitWidget> widget;
};

WaitWindowState& state()
{
    static WaitWindowState s;
    return s;
}

void start(QWidget* owner)
{
    WaitWindowState& s = state();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    std::erase_if(s.leftovers, [](const auto& thread) { return thread->isFinished(); });
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QWidget* window = owner ? owner->window() : nullptr;
        // winId() would force a native window into being, so an owner without one is passed as 0
        // and the picture is centred on the screen.
        const bool native = window && window->testAttribute(Qt::WA_WState_Created);
        s.thread = std::make_unique<X11WaitThread>(native ? std::uint32_t(window->winId()) : 0);
        s.thread->start(QThread::NormalPriority);
    } else {
        s.widget = std::make_unique<WaitWidget>(owner);
    }
}

void stop()
{
    WaitWindowState& s = state();
    s.widget.reset();
    if (!s.thread) return;
    s.thread->requestStop();
    if (!s.thread->wait(100)) {
        qCDebug(lcSuite, "WaitForSingleObject(m_hThread,100) == WAIT_TIMEOUT");
        // The thread's destructor waits without limit, so a slow thread is parked here instead of
        // blocking the GUI; a later start() destroys it once finished.
        s.leftovers.push_back(std::move(s.thread));
    }
    s.thread.reset();
}

}  // namespace

CWaitWindow::CWaitWindow(QWidget* owner)
{
    // The owner of a nested object is ignored.
    if (state().nesting < 1) start(owner);
    ++state().nesting;
}

CWaitWindow::~CWaitWindow()
{
    if (--state().nesting < 1) {
        state().nesting = 0;
        stop();
    }
}
