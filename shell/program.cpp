#include "shell/program.h"

#include "shell/activation_file.h"
#include "shell/application_run.h"
#include "shell/command_line.h"
#include "shell/plugin_server.h"
#include "shell/server_module.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <memory>

namespace shell {
namespace {

QString ProgramPath()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// Acts on a registration switch; its exit status.
int RunSwitch(ServerSwitch found)
{
    switch (found) {
    case ServerSwitch::RegServer:
    case ServerSwitch::RegServerPerUser:
        return RegisterServer(found == ServerSwitch::RegServerPerUser, ProgramPath()) ? 0 : 1;
    case ServerSwitch::UnregServer:
    case ServerSwitch::UnregServerPerUser:
        return UnregisterServer(found == ServerSwitch::UnregServerPerUser) ? 0 : 1;
    case ServerSwitch::None:
        break;
    }
    return 1;
}

// Whether the windowing system that Qt would use can be reached at all; without one the program would
// stop inside the application object without saying why.
bool DisplayConfigured()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")) &&
        !platform.startsWith(QLatin1String("wayland")))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The page's windows place themselves by screen position and shape themselves with masks, which
// Wayland does not allow clients to do: on a Wayland desktop with XWayland the program uses X11.
void UseX11WhereAvailable()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace

int WinMain(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const ServerSwitch found = FindServerSwitch(arguments); found != ServerSwitch::None) return RunSwitch(found);

    if (!DisplayConfigured()) {
        std::fputs("QZCamera: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "the camera program needs a graphical session.\n",
                   stderr);
        return 1;
    }
    UseX11WhereAvailable();
    QApplication app(argc, argv);
    // The module decides when the program ends: a person's window and the hosts' objects both hold it.
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList runArguments = QCoreApplication::arguments();
    runArguments.removeFirst();

    // Only the session's one instance offers the class on the bus; a later start hands over and ends.
    auto instance = std::make_unique<SingleInstance>();
    if (instance->isRunning()) {
        HandOverToRunningInstance(*instance, runArguments);
        return 0;
    }
    CVezErudozModule module;
    auto server = std::make_unique<PluginServer>(module, QDBusConnection::sessionBus());
    QString error;
    if (!server->registerClassObject(&error)) {
        std::fprintf(stderr, "QZCamera: cannot offer the plug-in class on the session bus: %s\n",
                     qPrintable(error));
        return 1;
    }
    QObject::connect(&module, &CVezErudozModule::quitRequested, &app, &QCoreApplication::quit);

    const bool ran = RunMessageLoop(runArguments, *instance, module);

    server->revokeClassObject();
    // The objects that clients still hold go now; their pages are left to the event loop, which has
    // ended: what it still had to do is done here.
    server.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    instance.reset();
    if (module.delayShutdown()) QThread::msleep(CVezErudozModule::kPauseMs);
    return ran ? 0 : 1;
}

}  // namespace shell
