/*
 * Shows a status label and a Close button, and keeps track of whether the page is in video or
 * photo mode. The mode is first read from the command text given at construction and later from
 * messages sent to ReceiveAppMessage(). showState() copies it to the label, so it has to follow
 * each change of mode.
 */
#include "shell/stand_in/camera_main_page.h"

#include "shell/common/system_helpers.h"
#include "shell/log.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QLatin1String kCaptureVideo("/CaptureVideo");
const QLatin1String kCapturePhoto("/CapturePhoto");

}  // namespace

// m_videoMode is read from the member because the parameter has been moved from by then. This
// relies on m_commandText being declared before m_videoMode in the class.
CQvxCameraMainPage::CQvxCameraMainPage(int hostValue, QWidget* parent, Qt::WindowFlags flags, QString commandText)
    : QWidget(parent, flags), m_hostValue(hostValue), m_commandText(std::move(commandText)),
      m_videoMode(m_commandText.contains(kCaptureVideo))
{
    setObjectName(QStringLiteral("CQvxCameraMainPage"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    m_state = new QLabel(this);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    layout->addWidget(m_state, 1);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    showState();
    qCDebug(lcShell) << "page created: host value" << hostValue << "command" << m_commandText;
}

CQvxCameraMainPage::~CQvxCameraMainPage()
{
    qCDebug(lcShell) << "page deleted";
}

void CQvxCameraMainPage::setCommandLine(QString commandText)
{
    // Stores the text only; the mode is left as it was.
    m_commandText = std::move(commandText);
}

void CQvxCameraMainPage::setPluginMode(bool pluginMode)
{
    m_pluginMode = pluginMode;
}

void CQvxCameraMainPage::setHomeBackground(QString)
{
}

void CQvxCameraMainPage::ReceiveAppMessage(const QString& message)
{
    qCDebug(lcShell) << "page received message" << message;
    BringWindowToFront(window());
    // An empty message just raises the window and keeps the stored command and mode.
    if (message.isEmpty()) return;
    setCommandLine(message);
    // Video wins if both words occur; with neither, the mode stays.
    if (message.contains(kCaptureVideo))
        m_videoMode = true;
    else if (message.contains(kCapturePhoto))
        m_videoMode = false;
    showState();
}

bool CQvxCameraMainPage::event(QEvent* e)
{
    if (e->type() == QEvent::Type(kPageStartEvent)) {
        ++m_startCount;
        qCDebug(lcShell) << "page start event" << m_startCount;
        showState();
        // Returning true marks the event as handled, so QWidget does not see it.
        return true;
    }
    return QWidget::event(e);
}

void CQvxCameraMainPage::showState()
{
    m_state->setText(tr("The camera page is not part of this build yet.\nMode: %1")
                         .arg(m_videoMode ? tr("video") : tr("photo")));
}
