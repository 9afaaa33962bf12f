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

void RunPage(const QString& commandText, SingleInstance& instance)
{
    auto page = std::make_unique<CQvxCameraMainPage>(0, nullptr, Qt::WindowFlags(), commandText);
    QObject::connect(&instance, &SingleInstance::messageReceived, page.get(), &CQvxCameraMainPage::ReceiveAppMessage);
    page->setCommandLine(commandText);
    page->setWindowTitle(GetLocalString(kTitleTextId));
    page->setWindowFlags(kStandAloneFlags);
    page->setPluginMode(false);
    page->show();
    QCoreApplication::postEvent(page.get(), new QEvent(QEvent::Type(kPageStartEvent)));
    if (CameraConfValue(cameraconf::WebcamModuleExtract) == 0) CheckForUpdateDaily(false);
    QApplication::exec();
}

}  // namespace

bool RunMessageLoop(const QStringList& arguments)
{
    auto instance = std::make_unique<SingleInstance>();
    auto fonts = std::make_unique<CPrivateFonts>();
    LoadStringTable(QStringLiteral("Camera.xml"));
    const QString commandText = JoinCommandText(arguments);

    QString formsProblem;
    bool ran = true;
    if (instance->isRunning()) {
        const bool taken = instance->sendMessage(commandText, kHandOverTimeoutMs);
        qCDebug(lcShell) << "handed" << commandText << "to the running instance:" << taken;
    } else if (!camera::FormsAvailable(&formsProblem)) {
        ReportMissingForms(formsProblem);
        ran = false;
    } else if (!EncodersReady()) {
        CMessageBox box(nullptr, 0);
        box.setMessage(kOkButtonOnly, GetLocalString(kEncoderBoxTitleId), GetLocalString(kEncoderBoxTextId));
        box.doModal();
    } else {
        RunPage(commandText, *instance);
    }

    FreeStringTable();
    fonts.reset();
    instance.reset();
    return ran;
}

}  // namespace shell
