#include "platform/embed/foreign_parent.h"

#include <QGuiApplication>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace embed {
namespace {

bool IsX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QX11Info::isPlatformX11();
}

// The window's geometry from the X server; an empty rectangle when it does not exist.
QRect X11Geometry(WId id)
{
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection) return {};
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(connection, static_cast<xcb_drawable_t>(id));
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    return QRect(reply->x, reply->y, reply->width, reply->height);
}

}  // namespace

ForeignParent::ForeignParent(WId nativeWindow) : m_id(nativeWindow)
{
    // X window ids are 29-bit values; anything else cannot name a window.
    if (nativeWindow == 0 || nativeWindow > 0x1FFFFFFF || !IsX11()) return;
    if (X11Geometry(nativeWindow).isEmpty()) return;
    m_window = QWindow::fromWinId(nativeWindow);
}

ForeignParent::~ForeignParent()
{
    if (!m_window) return;
    const auto children = m_window->findChildren<QWindow*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWindow* child : children) child->setParent(nullptr);
    delete m_window;
}

QRect ForeignParent::geometry() const
{
    return valid() ? X11Geometry(m_id) : QRect();
}

bool ForeignParent::adopt(QWidget* widget)
{
    if (!valid() || !widget) return false;
    widget->winId();  // the widget needs a native window to be re-parented
    QWindow* own = widget->windowHandle();
    if (!own) return false;
    own->setParent(m_window);
    return true;
}

}  // namespace embed
