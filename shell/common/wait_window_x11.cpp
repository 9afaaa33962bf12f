/*
 * Animates the wait window on a thread with its own XCB connection. animate() connects, places and
 * creates the window, then sleeps until an X event, a stop request or the next tick; exposures
 * repaint the current frame, and ticks follow the owner and advance the shared frame.
 * requestStop() reaches the loop from another thread through m_stop and m_wakeFd, and the
 * destructor joins the thread before closing the descriptor. FramePainter lives only inside the
 * loop's block, so its graphics context is freed while the connection is still open.
 */
#include "shell/common/wait_window_x11.h"

#include "shell/common/suite_log.h"
#include "shell/common/wait_frames.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QVector>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int kTickMs = 60;
constexpr std::uint32_t kOpacity = 0xCCCCCCCCu;  // 204 of 255
constexpr std::uint16_t kWatchGlyph = 150;       // the busy cursor of the X cursor font
const char kWindowName[] = "QVX WaitWindow";
const char kWindowClass[] = "QVX WaitWindow\0QVX WaitWindow Class";  // instance and class

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// XCB replies are allocated with malloc and belong to the caller; a failed request gives null,
// which callers test.
template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The 0 asks the server to create the atom if it does not exist yet. Waiting for the reply costs a
// round trip.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    const auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The owner's place on the screen, and whether it is hidden (not shown, minimised, or moved far away);
// nothing when the owner is no window (any more).
struct OwnerState {
    QRect rect;
    bool hidden = false;
};

std::optional<OwnerState> ownerState(xcb_connection_t* c, xcb_window_t owner, xcb_window_t root)
{
    if (!owner) return std::nullopt;
    const auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, owner), nullptr));
    const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, owner), nullptr));
    // The geometry's own position is relative to the parent, often a window manager's frame, so
    // the corner is translated to root coordinates.
    const auto origin = owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, owner, root, 0, 0), nullptr));
    // The owner belongs to another thread and can vanish between the requests, so all three
    // replies are needed.
    if (!attributes || !geometry || !origin) return std::nullopt;
    OwnerState state;
    state.rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    state.hidden = attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
                   (state.rect.right() + 1 < -1000 && state.rect.bottom() + 1 < -1000);
    return state;
}

// Writes the frame into the window in bands that fit the server's request size. Only the common
// 24-bit true-colour screen stored 32 bits per pixel, least significant byte first, is drawn on.
class FramePainter {
public:
    FramePainter(xcb_connection_t* c, const xcb_screen_t* screen, xcb_window_t window) : m_c(c), m_window(window)
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
            if (it.data->depth == screen->root_depth && it.data->depth == 24 && it.data->bits_per_pixel == 32)
                m_usable = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        m_depth = screen->root_depth;
        m_gc = xcb_generate_id(c);
        xcb_create_gc(c, m_gc, window, 0, nullptr);
        // The server's limit is counted in units of 4 bytes.
        m_maxRequestBytes = std::size_t(xcb_get_maximum_request_length(c)) * 4;
    }
    ~FramePainter() { xcb_free_gc(m_c, m_gc); }

    void paint(const QImage& frame)
    {
        if (!m_usable || frame.isNull()) return;
        const std::size_t stride = std::size_t(frame.bytesPerLine());
        // The 64 bytes leave room for the request header. With a limit of 262140 bytes and a frame
        // 400 pixels wide, the stride is 1600 and a band holds 163 rows, so 300 rows go out as 163
        // and 137. At least one row keeps the loop moving.
        const int rowsPerBand = std::max(1, int((m_maxRequestBytes - 64) / stride));
        for (int y = 0; y < frame.height(); y += rowsPerBand) {
            const int rows = std::min(rowsPerBand, frame.height() - y);
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, std::uint16_t(frame.width()),
                          std::uint16_t(rows), 0, std::int16_t(y), 0, m_depth, std::uint32_t(stride * rows),
                          frame.constScanLine(y));
        }
        xcb_flush(m_c);
    }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_window;
    xcb_gcontext_t m_gc = 0;
    std::uint8_t m_depth = 0;
    std::size_t m_maxRequestBytes = 0;
    bool m_usable = false;
};

void setShape(xcb_connection_t* c, xcb_window_t window, const QRegion& mask)
{
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    // An empty region set as the shape would make the window invisible, so without a mask it stays
    // rectangular.
    if (mask.isEmpty() || !shape || !shape->present) return;
    QVector<xcb_rectangle_t> rects;
    for (const QRect& r : mask)
        rects.append({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height())});
    // QRegion yields its rectangles in bands sorted by y and then x, which is what this ordering
    // promises the server.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                         std::uint32_t(rects.size()), rects.constData());
}

xcb_cursor_t busyCursor(xcb_connection_t* c)
{
    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, 6, "cursor");
    const xcb_cursor_t cursor = xcb_generate_id(c);
    // In the cursor font each shape's mask is the next glyph, hence the + 1. The colours are black
    // on white, and the cursor remains valid after the font is closed.
    xcb_create_glyph_cursor(c, cursor, font, font, kWatchGlyph, kWatchGlyph + 1, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    xcb_close_font(c, font);
    return cursor;
}

void setWindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                       std::uint32_t count, const void* data)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, std::uint8_t(format), count, data);
}

}  // namespace

X11WaitThread::X11WaitThread(std::uint32_t owner)
    : m_owner(owner), m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

X11WaitThread::~X11WaitThread()
{
    requestStop();
    // A QThread must not be destroyed while running, and the loop polls m_wakeFd until it ends, so
    // the join comes before the close.
    wait();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

void X11WaitThread::requestStop()
{
    // The flag is set before the write and also works alone: if no descriptor could be made, the
    // loop sees it within about one tick of 60 ms. The counter is never read back, so a request
    // made before the loop starts still ends its first poll.
    m_stop.store(true);
    const std::uint64_t one = 1;
    if (m_wakeFd >= 0) {
        const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        Q_UNUSED(written)  // a full counter already wakes the thread
    }
}

void X11WaitThread::run()
{
    const int code = animate();
    qCDebug(lcSuite, "QVXWaitWndThreadProc Exit:%d", code);
}

// Returns a code that is only logged: 1 for no display, no picture, a lost connection or a wake
// through the descriptor; 3 when stopped before the loop; 8 or 9 when the flag was seen without
// the descriptor.
int X11WaitThread::animate()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that too must be disconnected. Declared
    // early, this guard runs after the painter is gone.
    const auto disconnect = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return 1;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    if (!screen) return 1;

    WaitFrames& frames = WaitFrames::shared();
    const std::optional<OwnerState> owner = ownerState(c, m_owner, screen->root);
    // A hidden or unknown owner leaves the area empty, which selects the whole screen below.
    QRect area = owner && !owner->hidden ? owner->rect : QRect();
    if (area.isEmpty()) area = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const QSize size = frames.size();
    if (size.isEmpty()) return 1;  // no window can be made without a picture

    const xcb_window_t window = xcb_generate_id(c);
    const xcb_cursor_t cursor = busyCursor(c);
    // The values must stand in ascending order of their XCB_CW bits. No background pixmap means no
    // clearing between frames, and override-redirect keeps the window manager from placing or
    // decorating the window.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE, cursor};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root,
                      std::int16_t(area.left() + (area.width() - size.width()) / 2),
                      std::int16_t(area.top() + (area.height() - size.height()) / 2), std::uint16_t(size.width()),
                      std::uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR, values);
    setWindowProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof kWindowName - 1, kWindowName);
    // WM_CLASS holds two null-terminated strings, so the last terminator is counted here, unlike
    // in WM_NAME.
    setWindowProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kWindowClass, kWindowClass);
    setWindowProperty(c, window, internAtom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1, &kOpacity);
    setShape(c, window, frames.mask());

    int code = 3;
    if (!m_stop.load()) {
        FramePainter painter(c, screen, window);
        bool shown = !(owner && owner->hidden);
        if (shown) xcb_map_window(c, window);
        // XCB buffers requests; without the flush the window would not appear before the wait.
        xcb_flush(c);
        QDeadlineTimer tick(kTickMs);
        code = 0;
        while (code == 0) {
            pollfd fds[] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            ::poll(fds, 2, int(std::max<qint64>(0, tick.remainingTime())));
            // Waiting for replies can move events from the socket into XCB's queue, where poll
            // does not see them, so the queue is emptied on each pass.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                // The top bit only marks events sent by another client.
                if ((event->response_type & 0x7F) == XCB_EXPOSE) painter.paint(frames.current());
                std::free(event);
            }
            if (xcb_connection_has_error(c) || fds[1].revents) code = 1;  // the display is gone, or asked to end
            else if (m_stop.load()) code = 8;
            else if (tick.hasExpired()) {
                // Follow the owner: hidden while it is hidden.
                if (const auto state = ownerState(c, m_owner, screen->root); state && state->hidden == shown) {
                    // Being hidden and shown at once means the window disagrees with its owner, so
                    // it is flipped. An owner that has vanished changes nothing.
                    shown = !shown;
                    shown ? xcb_map_window(c, window) : xcb_unmap_window(c, window);
                }
                frames.advance();
                painter.paint(frames.current());
                // Counted from now rather than from the old deadline, so a delay does not cause a
                // burst of ticks.
                tick = QDeadlineTimer(kTickMs);
            }
            // Catches a stop that arrived while the tick was being drawn, without another poll.
            if (code == 0 && m_stop.load()) code = 9;
        }
    }
    xcb_destroy_window(c, window);
    xcb_free_cursor(c, cursor);
    xcb_flush(c);
    return code;
}
