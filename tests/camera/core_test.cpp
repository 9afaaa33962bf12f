// The camera window's machinery without windows: the touch gesture recognizer fed with gesture records,
// the callback slots that keep each page's engine callbacks to that page, the check that the forms
// build can make every form, and the monitor questions.
#include "camera/gesture_recognizer.h"
#include "camera/monitor_ctrl.h"
#include "camera/page_callbacks.h"
#include "camera/page_messages.h"
#include "camera/ui_controller.h"
#include "platform/formdeck/formdeck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using gesture::Info;

// One emitted gestureReceived signal. The defaulted equality compares code, position and argument,
// so comparing two vectors of these also checks how many signals came and in what order.
struct Sent {
    unsigned code;
    POINTS position;
    std::uint64_t argument;
    friend bool operator==(const Sent&, const Sent&) = default;
};

// GoogleTest finds this operator through the type's own namespace and uses it to print readable
// values when a comparison of sent signals fails.
std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << "{" << s.code << ", (" << s.position.x << "," << s.position.y << "), " << s.argument << "}";
}

// A window's hooks that note every call, and the recognizer's signals.
class Recorded : public gesture::Hooks {
public:
    // The recognizer gets this object as its hooks while the object is still being built, so
    // nothing may call them that early. The connection waits for the constructor body because sent
    // is declared after recognizer and exists only by then.
    explicit Recorded(gesture::Variant variant) : recognizer(variant, this)
    {
        QObject::connect(&recognizer, &gesture::Recognizer::gestureReceived,
                         [this](uint code, POINTS at, qulonglong argument) { sent.push_back({code, at, argument}); });
    }
    // The hooks are counted apart from the signals, since not every signal has a hook call behind
    // it. In the zoom test below three zoom signals are sent but only the one with code 3 raises
    // zooms.
    void onPan(POINTS, std::uint64_t) override { ++pans; }
    void onJudgedFlick(POINTS, std::uint64_t) override { ++flicks; }
    void onZoom(POINTS, std::uint64_t) override { ++zooms; }

    gesture::Recognizer recognizer;
    std::vector<Sent> sent;
    int pans = 0;
    int flicks = 0;
    int zooms = 0;
};

// The explicit casts are needed because braces refuse to narrow an int to 16 bits. Coordinates
// must fit the signed 16-bit range.
constexpr POINTS At(int x, int y)
{
    return {std::int16_t(x), std::int16_t(y)};
}

// The default argument is not zero on purpose: the widget variant ignores a pan whose argument is
// 0. Tests of the dialog variant pass 0 explicitly.
Info Pan(unsigned flags, POINTS at, std::uint64_t argument = 100)
{
    return {gesture::kPan, flags, at, argument};
}

}  // namespace

TEST(Gestures, AShortFastPanIsAFlick)
{
    Recorded w(gesture::Variant::Widget);
    w.recognizer.handleGesture(Pan(gesture::kFlagBegin, At(100, 100)));
    EXPECT_TRUE(w.recognizer.panTimerRunning());
    // PanInProgress is static, so it is asked without naming a recognizer. The test sends kEnd at
    // the bottom and checks that the answer has gone back to false.
    EXPECT_TRUE(gesture::Recognizer::PanInProgress());
    // The end follows the begin with no event loop in between, so the pan timer is still running.
    // The finger went from x 100 to 150, which is 50 across and 0 down.
    w.recognizer.handleGesture(Pan(gesture::kFlagEnd, At(150, 100)));
    // Short (50 < 80) and level: judged a flick twice, at the start point.
    EXPECT_EQ(w.sent, (std::vector<Sent>{{10, At(100, 100), 0}, {10, At(100, 100), 0}}));
    EXPECT_EQ(w.flicks, 2);
    EXPECT_FALSE(w.recognizer.panTimerRunning());
    w.recognizer.handleGesture({gesture::kEnd, 0, At(150, 100), 0});
    EXPECT_FALSE(gesture::Recognizer::PanInProgress());
}

TEST(Gestures, ASlowPanReplaysItsStartThenFollowsTheFinger)
{
    Recorded w(gesture::Variant::Widget);
    w.recognizer.handleGesture(Pan(gesture::kFlagBegin, At(0, 0)));
    // Waiting this way runs the event loop, without which the timer could not fire. The steps
    // after it mean something only once the timer has stopped, so a timeout of two seconds ends
    // the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.recognizer.panTimerRunning(); }, 2000));
    w.recognizer.handleGesture(Pan(0, At(10, 0)));
    w.recognizer.handleGesture(Pan(gesture::kFlagEnd, At(20, 0)));
    // The start point was held while the timer ran and is sent now with argument 0. The following
    // move carries 1 and the end of the pan carries 2.
    EXPECT_EQ(w.sent, (std::vector<Sent>{{4, At(0, 0), 0}, {4, At(10, 0), 1}, {4, At(20, 0), 2}}));
    EXPECT_EQ(w.pans, 3);
    EXPECT_EQ(w.flicks, 0);
}

TEST(Gestures, APanThatGoesFarBeforeItsTimerEndsIsReplayedAtOnce)
{
    Recorded w(gesture::Variant::Widget);
    w.recognizer.handleGesture(Pan(gesture::kFlagBegin, At(0, 0)));
    w.recognizer.handleGesture(Pan(0, At(50, 0)));
    EXPECT_TRUE(w.sent.empty()) << "points within the timer are kept back";
    // No event loop runs in this test, so the timer cannot have fired: the distance alone releases
    // the points. A move to 50 is kept back, the one to 250 sends all three in order, stops the
    // timer and empties the buffer.
    w.recognizer.handleGesture(Pan(0, At(250, 0)));
    EXPECT_EQ(w.sent, (std::vector<Sent>{{4, At(0, 0), 0}, {4, At(50, 0), 1}, {4, At(250, 0), 1}}));
    EXPECT_FALSE(w.recognizer.panTimerRunning());
    EXPECT_EQ(w.recognizer.bufferedPoints(), 0);
}

TEST(Gestures, ZoomTabletFlickAndTheQueryInBothVariants)
{
    Recorded w(gesture::Variant::Widget);
    w.recognizer.handleGesture({gesture::kZoom, gesture::kFlagBegin, At(5, 5), 300});
    w.recognizer.handleGesture({gesture::kZoom, 0, At(5, 5), 320});
    // A zoom step with argument 0 is dropped, so the expected list goes straight from 320 to the
    // closing 330.
    w.recognizer.handleGesture({gesture::kZoom, 0, At(5, 5), 0});
    w.recognizer.handleGesture({gesture::kZoom, gesture::kFlagEnd, At(5, 5), 330});
    w.recognizer.handleGesture(Pan(0, At(1, 1), 0));  // a pan without its argument is ignored
    // The flick's value sits above the lowest five bits: 3 << 5 is 96, and the signal expected
    // below carries 3 again.
    EXPECT_EQ(w.recognizer.handleTabletFlick(3u << 5, At(7, 8)), 1) << "the flick is consumed with 1";
    w.recognizer.handleSystemGestureQuery(At(9, 9));
    EXPECT_EQ(w.sent, (std::vector<Sent>{{1524, At(5, 5), 300}, {3, At(5, 5), 320}, {1525, At(5, 5), 330},
                                         {8, At(7, 8), 3}, {9, At(9, 9), 0}}));
    EXPECT_EQ(w.zooms, 1);

    // The dialog variant differs in two ways shown here. The beginning of a zoom is sent with the
    // plain code 3 instead of 1524, and pans with argument 0 are accepted. The flick is again sent
    // twice at its start point, here with argument 1.
    Recorded d(gesture::Variant::Dialog);
    d.recognizer.handleGesture({gesture::kZoom, gesture::kFlagBegin, At(5, 5), 300});
    d.recognizer.handleGesture(Pan(gesture::kFlagBegin, At(0, 0), 0));
    d.recognizer.handleGesture(Pan(gesture::kFlagEnd, At(0, 90), 0));  // straight down while the timer runs
    EXPECT_EQ(d.sent, (std::vector<Sent>{{3, At(5, 5), 300}, {10, At(0, 0), 1}, {10, At(0, 0), 1}}));
}

TEST(Gestures, WithoutTheDesktopsGestureRecordsEnablingFails)
{
    QWidget window;
    EXPECT_FALSE(EnableGestures(&window));
    GestureWidget widget;
    // The connection must fail both with a null first argument and, for the dialog below, with two
    // real widgets, so the null is not the only reason for refusal.
    EXPECT_FALSE(widget.ConnectGestureReceiver(nullptr, &window, QStringLiteral("anything")));
    GestureDialog dialog;
    EXPECT_FALSE(dialog.ConnectGestureReceiver(&window, &window, QStringLiteral("anything")));
}

namespace {

// Notes the events posted to it.
class Receiver : public QObject {
public:
    std::vector<int> types;
    QByteArray still;
    // Every event is noted and reported as handled, and none is passed on to QObject. Tests
    // compare the whole list of types, so an event too many fails them as well.
    bool event(QEvent* e) override
    {
        types.push_back(int(e->type()));
        if (int(e->type()) == pagemessage::kStillImage) {
            // The cast is valid only because the type was checked just before. The bytes are
            // copied into still, since Qt deletes a posted event once it has been delivered.
            const auto* image = static_cast<StillImageEvent*>(e);
            still = QByteArray(reinterpret_cast<const char*>(image->image()), int(image->size()));
        }
        return true;
    }
};

}  // namespace

TEST(PageCallbacks, EachPageHasItsOwnCallbacksUntilItGivesThemBack)
{
    Receiver first;
    Receiver second;
    const pagecallbacks::Callbacks a = pagecallbacks::Acquire(&first);
    const pagecallbacks::Callbacks b = pagecallbacks::Acquire(&second);
    ASSERT_GE(a.slot, 0);
    ASSERT_GE(b.slot, 0);
    // The callbacks are called with no argument that names a page, so the function itself has to
    // tell the pages apart. Two slots sharing one function would mix up their events.
    EXPECT_NE(a.stillImage, b.stillImage);
    EXPECT_NE(a.engineEvent, b.engineEvent);

    const std::uint8_t image[] = {7, 8, 9};
    EXPECT_EQ(b.stillImage(image, sizeof image), 0);
    EXPECT_EQ(a.engineEvent(shutterbox::kEventDeviceLost, 0, 0, 0, 0), 0);
    EXPECT_EQ(a.engineEvent(2, 0, 0, 0, 0), 0);  // other events are not the page's business
    // The callbacks only post events; the receivers see nothing until the queue is delivered here.
    // That is why both lists are checked after this call.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(second.types, std::vector<int>{pagemessage::kStillImage});
    EXPECT_EQ(second.still, QByteArray("\x07\x08\x09", 3));
    EXPECT_EQ(first.types, std::vector<int>{pagemessage::kDeviceLost});

    pagecallbacks::Release(b.slot);
    // A released callback can still be called: it returns 0 as before but posts nothing, so the
    // count for the second page stays at 1.
    EXPECT_EQ(b.stillImage(image, sizeof image), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(second.types.size(), 1u);
    pagecallbacks::Release(a.slot);
}

TEST(PageCallbacks, WhenEverySlotIsTakenAPageGetsNone)
{
    // One page more than there are slots. The vector is built at its full size because a QObject
    // can be neither copied nor moved. The test counts on all slots being free at the start, so
    // other tests must release theirs.
    std::vector<Receiver> pages(pagecallbacks::kSlots + 1);
    std::vector<int> taken;
    for (Receiver& page : pages) taken.push_back(pagecallbacks::Acquire(&page).slot);
    EXPECT_EQ(taken.back(), -1);
    const pagecallbacks::Callbacks none = pagecallbacks::Acquire(&pages.back());
    EXPECT_FALSE(none.stillImage);
    // The list includes the -1 of the page that got no slot, so Release has to accept that value
    // too.
    for (int slot : taken) pagecallbacks::Release(slot);
    const int freed = pagecallbacks::Acquire(&pages.back()).slot;
    EXPECT_GE(freed, 0);
    pagecallbacks::Release(freed);
}

namespace {

// A build whose factory cannot make the tool bar.
class FactoryWithoutToolbar : public IUIFactory {
public:
    // The real factory is borrowed, not owned. Whoever created it destroys it, after the last call
    // through this wrapper.
    explicit FactoryWithoutToolbar(IUIFactory* real) : m_real(real) {}
    const char* getModuleName() override { return m_real->getModuleName(); }
    const char* getVariantName() override { return m_real->getVariantName(); }
// QZ_FORMS expands this once for each form in its list, so the wrapper follows the list without
// edits here. For Toolbar it yields createToolbar(), which calls the real factory's
// createToolbar(). MEMBERS is not used.
#define QZ_FORWARD(Form, MEMBERS)                                                                                \
    I##Form* create##Form() override { return m_real->create##Form(); }
    QZ_FORMS(QZ_FORWARD)
#undef QZ_FORWARD

private:
    IUIFactory* m_real;
};

// A class of its own is needed because the macro has already defined createToolbar() in the base,
// and one class cannot define it twice. Returning null stands for a form that cannot be made.
class NoToolbar final : public FactoryWithoutToolbar {
public:
    using FactoryWithoutToolbar::FactoryWithoutToolbar;
    IToolbar* createToolbar() override { return nullptr; }
};

}  // namespace

TEST(FormsCheck, AMissingBuildOrFormIsFoundBeforeAnythingIsBuilt)
{
    QString problem;
    EXPECT_TRUE(camera::FormsAvailable(&problem));
    QTemporaryDir empty;
    EXPECT_FALSE(camera::FormsAvailable(&problem, empty.path()));
    EXPECT_TRUE(problem.contains(QStringLiteral("not installed"))) << problem.toStdString();

    // A build cut short (a copy that failed) is no build: the program says so rather than crash.
    QTemporaryDir cut;
    QFile whole(formdeck::FormsFolder() + QStringLiteral("/en-US/libQZCameraUI.so"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QDir(cut.path()).mkpath(QStringLiteral("en-US")));
    QFile half(cut.filePath(QStringLiteral("en-US/libQZCameraUI.so")));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // Only the first half of the real library is written, so a file with the right name exists but
    // is incomplete.
    ASSERT_GT(half.write(whole.read(whole.size() / 2)), 0);
    // Closing flushes what QFile still buffers, so the check below sees the whole half on disk.
    half.close();
    // The text left by the empty-folder check already contains "not installed". Without clearing
    // it, the next check on the text could pass on the old message.
    problem.clear();
    EXPECT_FALSE(camera::FormsAvailable(&problem, cut.path()));
    EXPECT_TRUE(problem.contains(QStringLiteral("not installed"))) << problem.toStdString();

    IUIFactory* real = MUICtrler::GetInstance()->CreateUIFactory();
    ASSERT_TRUE(real);
    NoToolbar incomplete(real);
    EXPECT_EQ(camera::MissingForm(&incomplete), QStringLiteral("Toolbar"));
    EXPECT_TRUE(camera::MissingForm(real).isEmpty());
    // The factory goes back to the object that created it. The wrapper still holds the pointer but
    // makes no more calls through it.
    MUICtrler::GetInstance()->DestroyUIFactory(real);
}

TEST(MonitorControl, RectanglesOfAScreenAndCentringOnIt)
{
    const CMonitorCtrl monitors;
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect rect;
    EXPECT_TRUE(monitors.GetMonitorRect(screen, &rect, kMonitorWhole));
    EXPECT_EQ(rect, screen->geometry());
    EXPECT_TRUE(monitors.GetMonitorRect(screen, &rect, kMonitorWorkArea));
    EXPECT_EQ(rect, screen->availableGeometry());
    // A kind other than the two known ones is refused, and so is a null output rectangle.
    EXPECT_FALSE(monitors.GetMonitorRect(screen, &rect, 7));
    EXPECT_FALSE(monitors.GetMonitorRect(screen, nullptr, kMonitorWhole));
    // A null screen is not an error: the answer is the primary screen's size placed at the origin,
    // whatever that screen's own position is.
    EXPECT_TRUE(monitors.GetMonitorRect(nullptr, &rect, kMonitorWhole));
    EXPECT_EQ(rect, QRect(QPoint(0, 0), screen->size()));

    QPoint at;
    // Centring uses the whole screen, not the work area. On a 1920 by 1080 screen at the origin, a
    // 200 by 100 window lands at (860, 490).
    ASSERT_TRUE(monitors.CenterInMonitor(screen, QSize(200, 100), &at));
    EXPECT_EQ(at, screen->geometry().topLeft() +
                      QPoint((screen->geometry().width() - 200) / 2, (screen->geometry().height() - 100) / 2));
    ASSERT_TRUE(monitors.CenterInMonitor(screen, QSize(99999, 99999), &at));
    EXPECT_EQ(at, screen->geometry().topLeft()) << "never left of or above the screen";

    // The window lies wholly outside the screen, so the two fallbacks give different answers:
    // null, or the nearest screen. The last check expects the primary screen and so assumes that
    // no other screen lies nearer to (-5000, -5000).
    QWidget offScreen;
    offScreen.setGeometry(-5000, -5000, 100, 100);
    EXPECT_EQ(monitors.MonitorFromWindow(&offScreen, kMonitorDefaultToNull), nullptr);
    EXPECT_EQ(monitors.MonitorFromWindow(&offScreen, kMonitorDefaultToNearest), screen);
}
