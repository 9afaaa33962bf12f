#include "effects/panel_look.h"

#include <QRegion>
#include <QWidget>
#include <QX11Info>

namespace effects {

namespace {

bool WindowsCanBeSeeThrough()
{
    return !QX11Info::isPlatformX11() || QX11Info::isCompositingManagerRunning();
}

}  // namespace

void LetBackgroundShowThrough(QWidget* panel)
{
    if (panel->isWindow() && !WindowsCanBeSeeThrough()) return;
    panel->setAttribute(Qt::WA_TranslucentBackground);
}

void SetVisibleRegion(QWidget* panel, const QRegion& visible)
{
    // A region that lies wholly outside the panel is a mask that keeps nothing of it.
    panel->setMask(visible.isEmpty() ? QRegion(-1, -1, 1, 1) : visible);
}

}  // namespace effects
