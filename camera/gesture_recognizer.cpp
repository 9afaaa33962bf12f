/*
 * Turns touch gesture records into the gestureReceived signal and calls on a Hooks object, with
 * separate rules for widgets and dialogs. handleGesture sorts the records by id, and most go
 * straight out. A pan is held back: its points collect in a buffer while a timer runs, and then it
 * is either reported as a flick or replayed as pan steps, after which later moves pass through
 * directly. The end of a pan settles what is still open and empties the buffer. GestureWidget and
 * GestureDialog each own a recognizer, act as its hooks and repeat its signal to their receivers.
 */
#include "camera/gesture_recognizer.h"

#include "camera/camera_log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gesture {

namespace {

// Shared by all recognizers in the program. A pan record sets it and a kEnd record clears it; the
// end flag of the pan itself leaves it set.
bool g_panInProgress = false;

constexpr double kFlickMaxDistance = 80.0;
constexpr std::uint64_t kFlickMaxArgument = 200;
constexpr double kPanJudgeDistance = 200.0;
constexpr double kDialogFlickRatio = 0.6;
constexpr int kDialogFlickMaxRise = 50;
constexpr int kDialogFlickMinSpeed = 2000;  // pixels a second
constexpr double kPi = 3.14159265;

double Distance(POINTS a, POINTS b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// The angle of a rotate record's argument, in radians from -2 pi to 2 pi.
double RotateAngle(std::uint64_t argument)
{
    // Argument 0 gives -2 pi and 65535 gives 2 pi, so the middle of the range stands for an angle
    // near 0.
    return double(argument) / 65535.0 * 4.0 * kPi - 2.0 * kPi;
}

}  // namespace

Recognizer::Recognizer(Variant variant, Hooks* hooks, QObject* parent)
    : QObject(parent), m_variant(variant), m_hooks(hooks)
{
    // Queued connections can carry a POINTS only if the type is registered under the name used in
    // the signal's signature.
    qRegisterMetaType<POINTS>("POINTS");
    m_panTimer.setSingleShot(true);
    m_panTimer.setInterval(variant == Variant::Widget ? kWidgetPanTimerMs : kDialogPanTimerMs);
    connect(&m_panTimer, &QTimer::timeout, this, &Recognizer::sltJudgeFlick);
}

bool Recognizer::PanInProgress()
{
    return g_panInProgress;
}

void Recognizer::send(unsigned code, POINTS position, std::uint64_t argument)
{
    emit gestureReceived(code, position, argument);
}

void Recognizer::sendJudgedFlick(POINTS position, std::uint64_t argument)
{
    // The signal goes out before the hook here and in the other senders, so directly connected
    // slots run first.
    send(kJudgedFlick, position, argument);
    m_hooks->onJudgedFlick(position, argument);
}

void Recognizer::sendPan(POINTS position, std::uint64_t argument)
{
    // For pans the argument tells the phase: 0 for the start, 1 for a move, 2 for the end.
    send(kPan, position, argument);
    m_hooks->onPan(position, argument);
}

int Recognizer::handleTabletFlick(std::uint32_t wParam, POINTS position)
{
    // The direction sits in bits 5 to 7: a wParam of 0x60 gives 3.
    const std::uint64_t direction = (wParam >> 5) & 7;
    send(kTabletFlick, position, direction);
    if (m_variant == Variant::Dialog) m_hooks->onTabletFlick(position, direction);
    return 1;
}

void Recognizer::handleSystemGestureQuery(POINTS position)
{
    send(kSystemGestureQuery, position, 0);
}

void Recognizer::handleGesture(const Info& info)
{
    switch (info.id) {
    case kBegin:
        send(kBegin, info.position, info.argument);
        m_hooks->onBegin(info.position, info.argument);
        break;
    case kEnd:
        send(kEnd, info.position, info.argument);
        m_hooks->onEnd(info.position, info.argument);
        // A flick found during a pan silences the remaining moves; clearing the mark lets the next
        // pan be judged afresh.
        m_judged = false;
        g_panInProgress = false;
        break;
    case kZoom:
        handleZoom(info);
        break;
    case kPan:
        handlePan(info);
        break;
    case kRotate:
        handleRotate(info);
        break;
    case kTwoFingerTap:
        send(kTwoFingerTap, info.position, info.argument);
        m_hooks->onTwoFingerTap(info.position, info.argument);
        break;
    default:
        break;
    }
}

void Recognizer::handleZoom(const Info& info)
{
    // Widgets get the start and end of a zoom as codes of their own, without a hook call. Dialogs
    // get no such codes: their begin and end records go out as plain zooms unless the argument is
    // 0.
    if (m_variant == Variant::Widget && (info.flags & kFlagBegin)) {
        send(kZoomStart, info.position, info.argument);
    } else if (m_variant == Variant::Widget && (info.flags & kFlagEnd)) {
        send(kZoomEnd, info.position, info.argument);
    } else if (info.argument != 0) {
        send(kZoom, info.position, info.argument);
        m_hooks->onZoom(info.position, info.argument);
    }
}

void Recognizer::handlePan(const Info& info)
{
    // This drops the record before any state changes, whatever its flags are.
    if (m_variant == Variant::Widget && info.argument == 0) return;
    g_panInProgress = true;
    if (info.flags & kFlagBegin) {
        m_panArgument = info.argument;
        m_panStart = info.position;
        m_buffer.append(info.position);
        // Nothing is sent yet. Until the timer fires, the pan may still turn out to be a flick, so
        // its points wait in the buffer.
        m_panTimer.start();
    } else if (info.flags & kFlagEnd) {
        endPan(info);
    } else if (!m_judged) {
        // The waiting time is over and the buffer has been replayed, so moves are sent as they
        // come.
        if (!m_panTimer.isActive()) {
            sendPan(info.position, 1);
            return;
        }
        m_buffer.append(info.position);
        // A widget pan that has moved more than 200 pixels from its first point is too long for a
        // flick. It is replayed at once, and stopping the timer makes the following moves go out
        // directly.
        if (m_variant == Variant::Widget && Distance(info.position, m_buffer.first()) > kPanJudgeDistance) {
            sltJudgeFlick();
            m_panTimer.stop();
        }
    }
}

void Recognizer::endPan(const Info& info)
{
    if (m_panTimer.isActive()) {
        // The timer must stop before the verdict, or it would fire later and judge a pan that has
        // ended. Points buffered so far are discarded below, not sent as pan steps.
        m_panTimer.stop();
        judgePanEnd(info.position);
    } else {
        sendPan(info.position, 2);
    }
    m_judged = false;
    m_buffer.clear();
}

// A pan that ends while its timer still runs: a short one is a flick.
void Recognizer::judgePanEnd(POINTS end)
{
    if (m_variant == Variant::Widget) {
        // The argument comes from the pan's begin record and must lie between 1 and 199.
        const bool shortArgument = m_panArgument > 0 && m_panArgument < kFlickMaxArgument;
        if (Distance(m_panStart, end) < kFlickMaxDistance && shortArgument) sendJudgedFlick(m_panStart, 0);
        if (end.y == m_panStart.y && shortArgument) sendJudgedFlick(m_panStart, 0);
        m_panArgument = 0;
        return;
    }
    const int dx = std::abs(end.x - m_panStart.x);
    const int dy = std::abs(end.y - m_panStart.y);
    if (dy == 0) sendJudgedFlick(m_panStart, 0);
    if (dx == 0) sendJudgedFlick(m_panStart, 1);
    const int larger = std::max(dx, dy);
    // Compares the smaller shift with the larger: 120 across and 60 down give 0.5, a horizontal
    // flick with argument 0, while 100 and 80 give 0.8 and no flick. Argument 1 means vertical.
    // The check for a larger shift above 0 prevents a division by zero.
    if (larger > 0 && double(std::min(dx, dy)) / larger < kDialogFlickRatio)
        sendJudgedFlick(m_panStart, dx > dy ? 0 : 1);
}

void Recognizer::handleRotate(const Info& info)
{
    if (m_variant == Variant::Widget) {
        if (info.flags & kFlagBegin) return;
        send(kRotate, info.position, info.argument);
        m_hooks->onRotate(info.position, info.argument);
        return;
    }
    std::uint64_t sent = 0;
    if (info.flags & kFlagBegin) {
        m_rotateStart = RotateAngle(info.argument);
    } else {
        // Dialogs get the turn since the begin record in hundredths of a radian: from 0.5 to 0.25
        // gives 25. A turn the other way is negative and wraps in the unsigned value, so a
        // receiver must convert it back to a signed one.
        sent = std::uint64_t(std::int64_t((m_rotateStart - RotateAngle(info.argument)) * 100.0));
    }
    send(kRotate, info.position, sent);
    m_hooks->onRotate(info.position, sent);
}

void Recognizer::replayBuffer()
{
    if (m_buffer.isEmpty()) return;
    // The first point only says where the pan started; the dialog gives it no hook.
    send(kPan, m_buffer.first(), 0);
    if (m_variant == Variant::Widget) m_hooks->onPan(m_buffer.first(), 0);
    for (int i = 1; i < m_buffer.size(); ++i) sendPan(m_buffer[i], 1);
    m_buffer.clear();
}

void Recognizer::sltJudgeFlick()
{
    // Runs when the timer fires, or early for a long widget pan. Only dialogs can find a flick
    // here; widgets find theirs when the pan ends, so for them this just releases the buffer.
    if (m_variant == Variant::Dialog && !m_buffer.isEmpty()) {
        const POINTS last = m_buffer.last();
        // Pixels a second over the whole timer interval: with an interval of 100 ms, 250 pixels
        // would give 2500, enough for a flick.
        const int speed = std::abs(last.x - m_panStart.x) * 1000 / m_panTimer.interval();
        if (std::abs(last.y - m_panStart.y) < kDialogFlickMaxRise && speed > kDialogFlickMinSpeed) {
            // From here on handlePan ignores the moves of this pan; the buffered points stay
            // unsent until endPan clears them.
            m_judged = true;
            sendJudgedFlick(m_panStart, 0);
            return;
        }
    }
    if (m_variant == Variant::Widget) m_judged = false;
    replayBuffer();
}

}  // namespace gesture

bool EnableGestures(QWidget* window)
{
    if (!window) return false;
    qCDebug(lcCamera) << "touch gesture records are not available on this desktop";
    return false;
}

namespace {

// Connects the recognizer's signal to `receiver`'s slot of that name taking (uint, POINTS, qulonglong).
bool ConnectReceiver(QObject* sender, QObject* receiver, const QString& slotName)
{
    if (!receiver) return false;
    // The leading "1" is the mark that Qt's SLOT macro puts before a signature. If the receiver
    // has no slot of that name with these parameters, the connection fails and the result is
    // false.
    const QByteArray slot = "1" + slotName.toLatin1() + "(uint,POINTS,qulonglong)";
    return QObject::connect(sender, SIGNAL(gestureReceived(uint, POINTS, qulonglong)), receiver, slot.constData());
}

}  // namespace

GestureWidget::GestureWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_recognizer(gesture::Variant::Widget, this)
{
    connect(&m_recognizer, &gesture::Recognizer::gestureReceived, this, &GestureWidget::gestureReceived);
}

// The window is not made the parent: the new object has none, so its creator must delete it.
GestureWidget::GestureWidget(QWidget* window, QObject* receiver, const QString& slotName) : GestureWidget()
{
    EnableGestures(window);
    ConnectReceiver(this, receiver, slotName);
}

bool GestureWidget::ConnectGestureReceiver(QWidget* window, QObject* receiver, const QString& slotName)
{
    if (!window) return false;
    // The result is ignored, so the receiver is connected even though no records can be enabled.
    EnableGestures(window);
    return ConnectReceiver(this, receiver, slotName);
}

GestureDialog::GestureDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_recognizer(gesture::Variant::Dialog, this)
{
    connect(&m_recognizer, &gesture::Recognizer::gestureReceived, this, &GestureDialog::gestureReceived);
}

GestureDialog::GestureDialog(QWidget* window, QObject* receiver, const QString& slotName) : GestureDialog()
{
    EnableGestures(window);
    ConnectReceiver(this, receiver, slotName);
}

bool GestureDialog::ConnectGestureReceiver(QWidget* window, QObject* receiver, const QString& slotName)
{
    // Unlike the widget's version, this one connects only if gestures could be enabled; since
    // EnableGestures returns false here, so does this call, and the receiver stays unconnected.
    if (!window || !EnableGestures(window)) return false;
    return ConnectReceiver(this, receiver, slotName);
}
