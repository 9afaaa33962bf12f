// The custom widgets of the forms: the title area that moves its window, the slider without paging,
// the resize grip and the touch button.
#include "forms/widgets/qdragtitle.h"
#include "forms/widgets/qnopageslider.h"
#include "forms/widgets/resizepushbutton.h"
#include "forms/widgets/touchpushbutton.h"
#include "tests/forms/staged_forms.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Sends a mouse event to `widget` at the screen position `global`, from a real mouse or synthesised
// from a touch.
void SendMouseAt(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held,
                 Qt::MouseEventSource source = Qt::MouseEventNotSynthesized, ulong time = 0)
{
    // The local position is worked out anew for each event, so it stays right while a drag moves
    // the window under a fixed screen position.
    const QPointF local = widget->mapFromGlobal(global);
    QMouseEvent event(type, local, local, QPointF(global), button, held, Qt::NoModifier, source);
    event.setTimestamp(time);
    // sendEvent delivers at once and does not take the event over, so it can live on the stack and
    // the caller can check the result on the next line.
    QCoreApplication::sendEvent(widget, &event);
}

// The same at a position in the widget.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::MouseEventSource source = Qt::MouseEventNotSynthesized, ulong time = 0)
{
    // The screen position depends on where the widget is now. For a drag that moves the widget's
    // own window, use SendMouseAt with positions taken from the press.
    SendMouseAt(widget, type, widget->mapToGlobal(local), button, held, source, time);
}

// Where a slider's groove lies in its current style.
QRect GrooveOf(QSlider* slider)
{
    // The option is filled by hand because QSlider's own initStyleOption is protected. Call this
    // after the slider is shown, when its layout has given it the final size.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->orientation() == Qt::Vertical;
    // The slider is passed along as well, so that a style sheet set on it can take part in the
    // answer.
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
}

}  // namespace

TEST(QNoPageSlider, SharesOneStyleThatSetsWithTheLeftButtonAndPagesWithTheMiddle)
{
    // Two sliders are needed to show that the style object is shared and not made once per slider.
    QNoPageSlider a;
    QNoPageSlider b;
    EXPECT_EQ(a.style(), b.style());
    EXPECT_STREQ(a.style()->metaObject()->className(), "QNoPageSliderStyle");
    EXPECT_EQ(a.style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    EXPECT_EQ(a.style()->styleHint(QStyle::SH_Slider_PageSetButtons), int(Qt::MiddleButton));
}

TEST(QNoPageSlider, OnTheZoomFormALeftClickSetsTheValueUnderTheCursorAndAMiddleClickPages)
{
    QWidget zoom;
    IPhotoVerticalScalerClass* form = stagedforms::Factory()->createPhotoVerticalScalerClass();
    form->setupUi(&zoom);
    QSlider* slider = form->verticalSlider();
    // The slider belongs to zoom, so it stays valid after the form object is released.
    form->Release();
    zoom.show();
    const QRect groove = GrooveOf(slider);
    ASSERT_FALSE(groove.isEmpty());
    const int x = groove.center().x();

    // A vertical slider has its maximum at the top, so one pixel inside the upper end means 9 and
    // one inside the lower end means 0.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, groove.top() + 1));
    EXPECT_EQ(slider->value(), 9);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, groove.bottom() - 1));
    EXPECT_EQ(slider->value(), 0);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, groove.center().y()));
    // The middle of 0 to 9 is 4.5, so rounding may give either neighbour.
    EXPECT_GE(slider->value(), 4);
    EXPECT_LE(slider->value(), 5);

    // Paging adds to the current value, and the click before left 4 or 5. From 0 the first page
    // gives 5, and the second would give 10 but stops at 9.
    slider->setValue(0);
    QTest::mouseClick(slider, Qt::MiddleButton, Qt::NoModifier, QPoint(x, groove.top() + 1));
    EXPECT_EQ(slider->value(), 5) << "a middle click pages by the page step";
    QTest::mouseClick(slider, Qt::MiddleButton, Qt::NoModifier, QPoint(x, groove.top() + 1));
    EXPECT_EQ(slider->value(), 9) << "never beyond the range";
}

TEST(QNoPageSlider, HidingASliderWhoseHandleIsHeldLetsItGo)
{
    QWidget window;
    auto* slider = new QNoPageSlider(&window);
    slider->setGeometry(0, 0, 200, 30);
    window.show();
    // The press has no release on purpose: the handle must still be held when the slider is
    // hidden.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    ASSERT_TRUE(slider->isSliderDown());
    slider->hide();
    EXPECT_FALSE(slider->isSliderDown());
}

TEST(ResizePushButton, ResizesItsWindowWithinItsLimitsAndItsScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window starts at 300 by 200, so a drag of 40, 30 gives 340 by 230. With a maximum of 320
    // by 210, a drag of 400, 400 would give 700 by 600 and is cut to the maximum. In the last case
    // the maximum is far too large to matter, so the screen is the limit.
    const struct {
        const char* what;
        QSize minimum, maximum;
        QPoint drag;
        QSize expected;
    } cases[] = {
        {"grows with the drag", {100, 80}, {5000, 5000}, {40, 30}, {340, 230}},
        {"shrinks with the drag", {100, 80}, {5000, 5000}, {-60, -50}, {240, 150}},
        {"stops at the minimum", {100, 80}, {5000, 5000}, {-1000, -1000}, {100, 80}},
        {"stops at the maximum", {100, 80}, {320, 210}, {400, 400}, {320, 210}},
        {"stops at the screen", {100, 80}, {50000, 50000}, {20000, 20000}, screen.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setMinimumSize(c.minimum);
        window.setMaximumSize(c.maximum);
        // Starting in the screen's corner makes the whole screen available, so the last case can
        // expect exactly its size.
        window.setGeometry(QRect(screen.topLeft(), QSize(300, 200)));
        auto* grip = new ResizePushButton(&window);
        // 286 + 14 and 187 + 13 put the grip in the lower right corner of the 300 by 200 window.
        grip->setGeometry(286, 187, 14, 13);
        window.show();
        const QPoint start = grip->mapToGlobal(QPoint(7, 6));
        SendMouseAt(grip, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        SendMouseAt(grip, QEvent::MouseMove, start + c.drag, Qt::NoButton, Qt::LeftButton);
        // Checked before the release, because the window must follow the drag while it is still
        // going on.
        EXPECT_EQ(window.size(), c.expected);
        SendMouseAt(grip, QEvent::MouseButtonRelease, start + c.drag, Qt::LeftButton, Qt::NoButton);
    }
}

TEST(ResizePushButton, LeavesAMaximizedWindowAloneAndStopsAtTheRelease)
{
    QWidget window;
    window.resize(300, 200);
    auto* grip = new ResizePushButton(&window);
    grip->setGeometry(286, 187, 14, 13);
    window.showMaximized();
    const QSize maximized = window.size();
    SendMouse(grip, QEvent::MouseButtonPress, {7, 6}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(grip, QEvent::MouseMove, {-50, -50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.size(), maximized);

    // The size is set again after the window is restored, so the second half starts from a known
    // 300 by 200.
    window.showNormal();
    window.resize(300, 200);
    SendMouse(grip, QEvent::MouseButtonPress, {7, 6}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(grip, QEvent::MouseButtonRelease, {7, 6}, Qt::LeftButton, Qt::NoButton);
    // The event still reports the left button as held, so only the grip's own memory of the
    // release can keep the window from resizing.
    SendMouse(grip, QEvent::MouseMove, {-50, -50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(TouchPushButton, AHoldOfAtLeastASecondGivesTheRightButtonSignalInsteadOfAClick)
{
    // The limit is inclusive: 999 ms is a click and 1000 ms is a hold. Both kinds of synthesised
    // events count as touch, while a real mouse clicks however long it is held.
    const struct {
        const char* what;
        Qt::MouseEventSource source;
        ulong heldFor;
        int clicks;
        int rightClicks;
    } cases[] = {
        {"touch held 999 ms", Qt::MouseEventSynthesizedBySystem, 999, 1, 0},
        {"touch held 1000 ms", Qt::MouseEventSynthesizedBySystem, 1000, 0, 1},
        {"touch held long, seen by Qt", Qt::MouseEventSynthesizedByQt, 5000, 0, 1},
        {"mouse held long", Qt::MouseEventNotSynthesized, 5000, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TouchPushButton button;
        button.resize(100, 32);
        button.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QSignalSpy rightClicked(&button, &TouchPushButton::rightButtonClicked);
        // The start lies above the largest signed 32-bit value, 2,147,483,647, so a hold time
        // worked out through a signed time stamp could show up here.
        const ulong start = 4'000'000'000UL;
        SendMouse(&button, QEvent::MouseButtonPress, {50, 16}, Qt::LeftButton, Qt::LeftButton, c.source, start);
        EXPECT_TRUE(button.isDown());
        SendMouse(&button, QEvent::MouseButtonRelease, {50, 16}, Qt::LeftButton, Qt::NoButton, c.source,
                  start + c.heldFor);
        EXPECT_EQ(clicked.count(), c.clicks);
        EXPECT_EQ(rightClicked.count(), c.rightClicks);
        EXPECT_FALSE(button.isDown());

        // The next press starts afresh: a quick mouse click is a click.
        SendMouse(&button, QEvent::MouseButtonPress, {50, 16}, Qt::LeftButton, Qt::LeftButton);
        // The release comes 60,000 ms after the first press. If the button still remembered that
        // touch, this would count as a hold and give the right button signal instead of a click.
        SendMouse(&button, QEvent::MouseButtonRelease, {50, 16}, Qt::LeftButton, Qt::NoButton, Qt::MouseEventNotSynthesized,
                  start + 60'000);
        EXPECT_EQ(clicked.count(), c.clicks + 1);
        EXPECT_EQ(rightClicked.count(), c.rightClicks);
    }
}

TEST(QDragTitle, DraggingWithAnyButtonMovesTheWindowOfTheTitle)
{
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QWidget window;
        window.setGeometry(100, 100, 400, 300);
        // The title is a grandchild of the window, so moving its direct parent would not pass.
        auto* inner = new QWidget(&window);
        auto* title = new QDragTitle(inner);
        title->setGeometry(0, 0, 400, 60);
        window.show();
        const QPoint start = window.pos();
        const QPoint press = title->mapToGlobal(QPoint(50, 20));
        SendMouseAt(title, QEvent::MouseButtonPress, press, button, button);
        SendMouseAt(title, QEvent::MouseMove, press + QPoint(30, 25), Qt::NoButton, button);
        SendMouseAt(title, QEvent::MouseMove, press + QPoint(40, 40), Qt::NoButton, button);
        // The window has moved by the distance from the press, 40, 40, and not by the sum of both
        // steps, 70, 65.
        EXPECT_EQ(window.pos(), start + QPoint(40, 40));
        SendMouseAt(title, QEvent::MouseButtonRelease, press + QPoint(40, 40), button, Qt::NoButton);
        SendMouseAt(title, QEvent::MouseMove, press + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.pos(), start + QPoint(40, 40)) << "the move ends with the release";
    }
}

TEST(QDragTitle, ALeftDoubleClickTogglesMaximizedAndLeavesFullScreen)
{
    QWidget window;
    auto* title = new QDragTitle(&window);
    title->setGeometry(0, 0, 300, 40);
    window.resize(300, 200);
    window.show();
    // Sends the double-click event alone, without the press and release around it, so no drag
    // begins.
    const auto doubleClick = [&](Qt::MouseButton button) {
        SendMouse(title, QEvent::MouseButtonDblClick, {20, 20}, button, button);
    };
    doubleClick(Qt::LeftButton);
    EXPECT_TRUE(window.isMaximized());
    doubleClick(Qt::RightButton);
    EXPECT_TRUE(window.isMaximized()) << "other buttons do nothing";
    doubleClick(Qt::LeftButton);
    EXPECT_FALSE(window.isMaximized());
    // Entered from the normal state. The double click must leave full screen without maximizing,
    // which is why both states are checked afterwards.
    window.showFullScreen();
    doubleClick(Qt::LeftButton);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.isMaximized());
}

TEST(QDragTitle, ActsOnAGivenTargetOrOnItselfWithoutAParent)
{
    // Declared before window, so it is destroyed after the title that points to it.
    QWidget other;
    other.resize(300, 200);
    other.show();
    QWidget window;
    auto* title = new QDragTitle(&window, &other);
    title->resize(300, 40);
    window.show();
    SendMouse(title, QEvent::MouseButtonDblClick, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(other.isMaximized());
    EXPECT_FALSE(window.isMaximized());

    // With neither parent nor target the title is a window itself and maximizes itself.
    QDragTitle alone;
    alone.resize(200, 40);
    alone.show();
    SendMouse(&alone, QEvent::MouseButtonDblClick, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(alone.isMaximized());
}
