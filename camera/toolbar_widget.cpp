/*
 * Builds the tool bar's form once and then only adjusts it: placement follows the anchor widget
 * and the top offset, both when PlaceForShow runs and on a direct Reposition. The resize grip
 * follows the window state passed in.
 */
#include "camera/toolbar_widget.h"

#include "camera/popup_support.h"
#include "capture/camera_conf.h"
#include "forms/widgets/resizepushbutton.h"

#include <QBitmap>
#include <QFrame>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr char kResizeMask[] = ":/Common/UI Resources/Common/Button Library/resize/resize_mask.png";

}  // namespace

CToolbarWidget::CToolbarWidget(QWidget* anchor, QWidget* page, int topOffset)
    : PlacedDialog(page, Qt::FramelessWindowHint), m_anchor(anchor), m_topOffset(topOffset)
{
    const bool translucent = TranslucentOrBlack(this);
    m_form.build(&IUIFactory::createToolbar, this);
    // Only the grip's drawn part takes clicks.
    m_form->btn_Resize()->setMask(QPixmap(QString::fromLatin1(kResizeMask)).mask());
    // A zero in the configuration hides the button; a missing or unreadable value gives the
    // default of 1, which shows it.
    m_form->btn_Zoom()->setVisible(CameraConfValue(cameraconf::PanZoomSupport) != 0);
    if (!translucent) m_form->frame_rightpanel()->setStyleSheet(QStringLiteral("QFrame{ background-color: rgb(0, 0, 0);}"));
    ConnectEscapeToPage(this, page);
}

void CToolbarWidget::Reposition()
{
    PlaceAlongRightEdge(this, m_anchor, m_topOffset);
}

void CToolbarWidget::UpdateForWindowState(Qt::WindowStates state)
{
    // Called again with neither flag set, this brings the grip back.
    m_form->btn_Resize()->setVisible(!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)));
}

void CToolbarWidget::PlaceForShow()
{
    Reposition();
}
