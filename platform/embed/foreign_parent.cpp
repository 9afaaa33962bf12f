#include "platform/embed/foreign_parent.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSet>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace embed {
namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

bool IsX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QX11Info::isPlatformX11();
}

// The window's geometry from the X server; an empty rectangle when it does not exist.
QRect X11Geometry(WId id)
{
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection) return {};
    ReplyPtr<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(id)), nullptr), &std::free);
    if (!reply) return {};
    return QRect(reply->x, reply->y, reply->width, reply->height);
}

// The window's parent as the X server has it; 0 when the window does not exist.
xcb_window_t X11Parent(WId id)
{
    xcb_connection_t* connection = QX11Info::connection();
    ReplyPtr<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(id)), nullptr), &std::free);
    return reply ? reply->parent : 0;
}

// Windows that this program made carry ids from its own connection's range.
bool IsOwnWindow(WId id)
{
    const xcb_setup_t* setup = xcb_get_setup(QX11Info::connection());
    return setup && (xcb_window_t(id) & ~setup->resource_id_mask) == setup->resource_id_base;
}

// Asks the X server to tell us when the window is destroyed, beside what we already hear of it.
void WatchStructure(WId id)
{
    xcb_connection_t* connection = QX11Info::connection();
    ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, xcb_window_t(id)), nullptr),
        &std::free);
    if (!attributes) return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, xcb_window_t(id), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

}  // namespace

// Hears the X server's destroy notices for every foreign parent alive.
class DestructionWatch : public QAbstractNativeEventFilter {
public:
    static DestructionWatch& instance()
    {
        static DestructionWatch* watch = [] {
            auto* created = new DestructionWatch;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
        return *watch;
    }
    void add(ForeignParent* parent) { m_parents.insert(parent); }
    void remove(ForeignParent* parent) { m_parents.remove(parent); }

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        for (ForeignParent* parent : std::as_const(m_parents))
            if (parent->nativeWindow() == destroyed->window) parent->markGone();
        return false;
    }

private:
    QSet<ForeignParent*> m_parents;  // GUI thread only
};

ForeignParent::ForeignParent(WId nativeWindow) : m_id(nativeWindow)
{
    // X window ids are 29-bit values; anything else cannot name a window.
    if (nativeWindow == 0 || nativeWindow > 0x1FFFFFFF || !IsX11() || IsOwnWindow(nativeWindow)) return;
    if (X11Geometry(nativeWindow).isEmpty()) return;
    m_window = QWindow::fromWinId(nativeWindow);
    DestructionWatch::instance().add(this);
    WatchStructure(nativeWindow);
}

ForeignParent::~ForeignParent()
{
    if (!m_window) return;
    DestructionWatch::instance().remove(this);
    const auto children = m_window->findChildren<QWindow*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWindow* child : children) child->setParent(nullptr);
    delete m_window;
}

QRect ForeignParent::geometry() const
{
    return valid() && !m_gone ? X11Geometry(m_id) : QRect();
}

bool ForeignParent::adopt(QWidget* widget)
{
    if (!valid() || m_gone || !widget) return false;
    widget->winId();  // the widget needs a native window to be re-parented
    QWindow* own = widget->windowHandle();
    if (!own) return false;
    own->setParent(m_window);
    // The X server carries requests out in order: its answer shows whether this one took effect.
    return X11Parent(own->winId()) == xcb_window_t(m_id);
}

void ForeignParent::markGone()
{
    if (m_gone) return;
    m_gone = true;
    QMetaObject::invokeMethod(this, &ForeignParent::windowDestroyed, Qt::QueuedConnection);
}

}  // namespace embed
