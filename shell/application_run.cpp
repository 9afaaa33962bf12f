#include "shell/application_run.h"

#include "camera/camera_main_page.h"
#include "camera/message_box.h"
#include "camera/page_messages.h"
#include "capture/camera_conf.h"
#include "shell/command_line.h"
#include "shell/common/string_table.h"
#include "shell/common/system_helpers.h"
#include "shell/common/update_check.h"
#include "shell/common/wait_feedback.h"
#include "shell/log.h"
#include "shell/server_module.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <memory>

namespace shell {
namespace {

constexpr int kHandOverTimeoutMs = 5000;
constexpr int kTitleTextId = 20;
constexpr int kEncoderBoxTitleId = 14;
constexpr int kEncoderBoxTextId = 91;
constexpr int kOkButtonOnly = 2;

// A frameless top-level window that keeps its system menu and its minimise, maximise and close commands.
constexpr Qt::WindowFlags kStandAloneFlags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                             Qt::WindowCloseButtonHint;
static_assert(kStandAloneFlags == Qt::WindowFlags(0x0800E800));

// The encoders of the configured recording formats are present, in a version that records.
bool EncodersReady()
{
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;
    return GetWMFormatVersion(&mostSignificant, &leastSignificant) && mostSignificant >= 0x00090000;
}

// Without its window layouts the camera cannot show anything of its own: the user is told with the
// desktop's plain message box.
void ReportMissingForms(const QString& problem)
{
    qCCritical(lcShell).noquote() << problem;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("QZCamera"), problem, QMessageBox::Ok);
    box.exec();
}

// What every start holds while it runs: the private fonts and the string table.
class RunResources {
public:
    RunResources() { LoadStringTable(QStringLiteral("Camera.xml")); }
    ~RunResources() { FreeStringTable(); }
    RunResources(const RunResources&) = delete;
    RunResources& operator=(const RunResources&) = delete;

private:
    CPrivateFonts m_fonts;
};

// Lets the program go for its user once the user's window is closed (or hidden by the program; a
// minimised window is still the user's). Views in hosts' windows are no concern of the user's.
class UserWindowWatch : public QObject {
public:
    UserWindowWatch(QWidget* window, CVezErudozModule& module) : QObject(window), m_module(module)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous()) m_module.setHeldByUser(false);
        return false;
    }

private:
    CVezErudozModule& m_module;
};

void RunPage(const QString& commandText, bool startedByBus, SingleInstance& instance, CVezErudozModule& module)
{
    auto page = std::make_unique<CQvxCameraMainPage>(0, nullptr, Qt::WindowFlags(), commandText);
    page->setCommandLine(commandText);
    page->setWindowTitle(GetLocalString(kTitleTextId));
    page->setWindowFlags(kStandAloneFlags);
    page->setPluginMode(false);

    // While shown, the window is the user's: the program stays until the user closes it.
    const auto showPage = [&] {
        page->show();
        QCoreApplication::postEvent(page.get(), new QEvent(QEvent::Type(kPageStartEvent)));
        module.setHeldByUser(true);
    };
    QObject::connect(&instance, &SingleInstance::messageReceived, page.get(), [&](const QString& message) {
        if (page->isVisible()) return page->ReceiveAppMessage(message);
        page->setCommandLine(message);
        showPage();
    });
    new UserWindowWatch(page.get(), module);
    if (startedByBus)
        module.armIdleShutdown();
    else
        showPage();
    if (CameraConfValue(cameraconf::WebcamModuleExtract) == 0) CheckForUpdateDaily(false);
    QApplication::exec();
}

}  // namespace

void HandOverToRunningInstance(SingleInstance& instance, const QStringList& arguments)
{
    const RunResources resources;
    const QString commandText = JoinCommandText(arguments);
    const bool taken = instance.sendMessage(commandText, kHandOverTimeoutMs);
    qCDebug(lcShell) << "handed" << commandText << "to the running instance:" << taken;
}

bool RunMessageLoop(const QStringList& arguments, SingleInstance& instance, CVezErudozModule& module)
{
    const RunResources resources;
    QString formsProblem;
    if (!camera::FormsAvailable(&formsProblem)) {
        ReportMissingForms(formsProblem);
        return false;
    }
    if (!EncodersReady()) {
        CMessageBox box(nullptr, 0);
        box.setMessage(kOkButtonOnly, GetLocalString(kEncoderBoxTitleId), GetLocalString(kEncoderBoxTextId));
        box.doModal();
        return true;
    }
    RunPage(JoinCommandText(arguments), StartedByBus(arguments), instance, module);
    return true;
}

}  // namespace shell
