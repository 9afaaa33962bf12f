/*
 * Shows the shared frames in an unfocused top-level window. The constructor fixes place and shape
 * once; each timer tick then follows the owner's visibility, advances the shared frame and
 * requests a repaint, which paintEvent serves from the current frame.
 */
#include "shell/common/wait_window_widget.h"

#include "shell/common/wait_frames.h"

#include <QPainter>
#include <QScreen>

WaitWidget::WaitWidget(QWidget* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_owner(owner ? owner->window() : nullptr)
{
    setWindowTitle(QStringLiteral("QVX WaitWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::WaitCursor);
    setWindowOpacity(204 / 255.0);
    WaitFrames& frames = WaitFrames::shared();
    const QRect area = m_owner && !ownerHidden() && !m_owner->frameGeometry().isEmpty()
                           ? m_owner->frameGeometry()
                           : screen()->geometry();
    const QSize size = frames.size();
    // An owner at left 200, 1000 wide, with a picture 100 wide gives 200 + 900 / 2 = 650.
    setGeometry(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                size.width(), size.height());
    if (const QRegion mask = frames.mask(); !mask.isEmpty()) setMask(mask);
    connect(&m_timer, &QTimer::timeout, this, &WaitWidget::tick);
    m_timer.start(60);
    if (!ownerHidden()) show();
}

bool WaitWidget::ownerHidden() const
{
    if (!m_owner) return false;
    const QRect r = m_owner->frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1 for the true edge.
    return m_owner->isMinimized() || !m_owner->isVisible() || (r.right() + 1 < -1000 && r.bottom() + 1 < -1000);
}

void WaitWidget::tick()
{
    // m_owner turns null when the owner is destroyed; the visibility then stays as it was.
    if (m_owner) setVisible(!ownerHidden());
    WaitFrames::shared().advance();
    update();
}

void WaitWidget::paintEvent(QPaintEvent*)
{
    const QImage frame = WaitFrames::shared().current();
    if (frame.isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), frame);
}
