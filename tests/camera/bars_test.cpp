// The bars and pop-ups of the camera window on their own: where each stands by its anchor, the mode
// bar kept in step with the page, the countdown fades, the detail texts, and the masks that cut the
// opaque pop-ups to their controls where no compositor blends windows.
#include "camera/detail_popups.h"
#include "camera/mode_bar.h"
#include "camera/record_button_sheets.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "forms/widgets/resizepushbutton.h"
#include "tests/support/temp_home.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeLine>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A top-level anchor at a known place on the screen.
struct Anchor {
    Anchor(QRect rect)
    {
        // Set before show(), so the anchor is already in its place when a bar asks for its
        // position.
        widget.setGeometry(rect);
        widget.show();
    }
    QWidget widget;
};

// The alpha of the take-photo button's fading text, from its style sheet.
int TextAlpha(const QPushButton* button)
{
    // Takes what stands between the last comma and the next bracket: "rgba(255, 255, 255, 128)"
    // gives 128. This holds only while the colour is the last thing in the sheet that contains a
    // comma.
    const QString sheet = button->styleSheet();
    const int at = sheet.lastIndexOf(QLatin1Char(','));
    return sheet.mid(at + 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt();
}

QRect Placed(const QWidget* window)
{
    // For a top-level window this is in screen coordinates and leaves out any window frame.
    return window->geometry();
}

}  // namespace

TEST(BarPlacement, EachWindowStandsWhereItsAnchorSays)
{
    // The anchor's right edge is at 100 + 640 = 740 and its bottom at 200 + 700 = 900. With a
    // title height of 60, the bars start at 260 and are 700 - 60 = 640 high. The badge ends up at
    // 740 - 2 - 25 = 713 across and 200 + 2 - 14 = 188 down.
    Anchor anchor(QRect(100, 200, 640, 700));
    QWidget* a = &anchor.widget;
    // Windows are made by functions so that only one exists at a time. The expected place is a
    // function too, because it depends on the size that the window's own form gives it.
    const struct {
        const char* name;
        std::function<QWidget*()> make;
        std::function<QRect(const QWidget*)> expected;
    } cases[] = {
        {"tool bar: right edge, under the title", [&] { return new CToolbarWidget(a, nullptr, 60); },
         [](const QWidget* w) { return QRect(740 - w->width(), 260, w->width(), 640); }},
        {"mode bar: the same for full screen", [&] { return new CFunctionBtnCat(a, nullptr, nullptr, 60); },
         [](const QWidget* w) { return QRect(740 - w->width(), 260, w->width(), 640); }},
        {"photo details: left of the anchor, bottoms aligned", [&] { return new CSnapDetailCat(a, nullptr); },
         [](const QWidget* w) { return QRect(100 - w->width() - 5, 900 - w->height(), w->width(), w->height()); }},
        {"video details: the same", [&] { return new CRecordDetailCat(a, nullptr); },
         [](const QWidget* w) { return QRect(100 - w->width() - 5, 900 - w->height(), w->width(), w->height()); }},
        // The middle of the badge's pill (25, 14 in its picture) two pixels inside the top right corner.
        {"badge: on the top right corner", [&] { return new GreenTips(a, nullptr, nullptr); },
         [](const QWidget* w) { return QRect(740 - 2 - 25, 200 + 2 - 14, w->width(), w->height()); }},
        {"home button: bottom-left corner", [&] { return new CGotoHomeCat(a, nullptr); },
         [](const QWidget* w) { return QRect(100, 900 - w->height(), w->width(), w->height()); }},
        {"gallery buttons: top of their window, as wide", [&] { return new RollBtnWidget(a); },
         [](const QWidget* w) { return QRect(100, 200, 640, w->height()); }},
    };
    for (const auto& c : cases) {
        // Owned inside the loop, so each window is deleted before the next is made and before the
        // anchor goes.
        std::unique_ptr<QWidget> window(c.make());
        window->show();
        EXPECT_EQ(Placed(window.get()), c.expected(window.get())) << c.name;
    }
}

TEST(BarPlacement, GalleryButtonsFollowTheFullScreenOntoASecondScreen)
{
    // The anchor starts at x = 1920, as on a screen to the right of the first. Its own local
    // origin is (0, 0), so a place taken without mapping to the screen would put the buttons on
    // the first screen and fail the check on x.
    Anchor fullScreen(QRect(1920, 0, 1920, 1080));
    RollBtnWidget buttons(&fullScreen.widget);
    buttons.show();
    EXPECT_EQ(buttons.geometry().topLeft(), fullScreen.widget.mapToGlobal(QPoint(0, 0)));
    EXPECT_GE(buttons.x(), 1920);
    EXPECT_EQ(buttons.width(), 1920);
    EXPECT_FALSE(buttons.form()->frame_Middle()->isVisible());
    EXPECT_FALSE(buttons.form()->frame_Right()->isVisible());
}

TEST(BarPlacement, WithoutAnAnchorABarKeepsItsPlace)
{
    CToolbarWidget toolbar(nullptr, nullptr, 0);
    // Moved before being shown: with a null anchor, show() must not move the bar to a default
    // place.
    toolbar.move(33, 44);
    toolbar.show();
    EXPECT_EQ(toolbar.pos(), QPoint(33, 44));
    CFunctionBtnCat modeBar(nullptr, nullptr, nullptr, 0);
    modeBar.move(55, 66);
    modeBar.show();
    EXPECT_EQ(modeBar.pos(), QPoint(55, 66));
}

TEST(Bars, SizeButtonsFollowTheWindowState)
{
    // Declared first so that it is destroyed last. The bars are given it as a parent, and they
    // must be gone before it deletes its remaining children.
    QWidget page;
    TitlebarWidget title(&page);
    CToolbarWidget toolbar(&page, &page, 0);
    // isVisible() is true only when the parents are shown as well, so without this the checks on
    // the title's buttons would see them all as hidden.
    page.show();
    toolbar.show();
    // Ending with the normal state also tests the way back: the restore button must go away again
    // after the two large states.
    for (const Qt::WindowStates state : {Qt::WindowStates(Qt::WindowMaximized), Qt::WindowStates(Qt::WindowFullScreen),
                                         Qt::WindowStates(Qt::WindowNoState)}) {
        const bool large = state != Qt::WindowNoState;
        // The state is passed in directly while the page itself keeps its size, so the result does
        // not depend on a window manager.
        title.onWindowStateChanged(state);
        toolbar.UpdateForWindowState(state);
        EXPECT_EQ(title.form()->btn_Restore()->isVisible(), large);
        EXPECT_EQ(title.form()->btn_Maxmize()->isVisible(), !large);
        EXPECT_EQ(toolbar.form()->btn_Resize()->isVisible(), !large);
    }
}

TEST(ModeBar, FollowsThePagesModeAndSizeAndReportsItsOwn)
{
    CFunctionBtnCat bar(nullptr, nullptr, nullptr, 0);
    bar.show();
    IToolbar* form = bar.form();
    EXPECT_FALSE(form->btnSetting()->isVisible());
    EXPECT_FALSE(form->btn_Zoom()->isVisible());
    // The spies are set up before the first slot call, so they count each signal from here on.
    QSignalSpy modes(&bar, &CFunctionBtnCat::PreviewModeChanged);
    QSignalSpy sizes(&bar, &CFunctionBtnCat::VideoSizeModeChanged);

    ASSERT_TRUE(form->btnVideo()->isChecked()) << "the form starts in video mode";
    bar.slotPreviewModeChanged(1);  // any mode but photo means video; checked already, it only shows
    EXPECT_TRUE(form->btnRecord()->isVisible());
    EXPECT_FALSE(form->btnTakeAPhoto()->isVisible());
    bar.slotPreviewModeChanged(0);
    EXPECT_TRUE(form->btnPhoto()->isChecked());
    EXPECT_FALSE(form->btnRecord()->isVisible());
    bar.slotPreviewModeChanged(0);  // checked already: nothing more is said
    // Three calls, one signal: the first asks for video, which is already on, the second switches
    // to photo and reports 0, and the third changes nothing. A repeated signal here could send the
    // page and the bar back and forth.
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.first().first().toInt(), 0);

    bar.slotVideoSizeModeChanged(false);
    EXPECT_TRUE(form->btnFit()->isChecked());
    bar.slotVideoSizeModeChanged(true);
    // Both calls change the size, so both are reported, in order: false for fit, then true.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_FALSE(sizes.first().first().toBool());
    EXPECT_TRUE(sizes.last().first().toBool());
}

TEST(ModeBar, RecordingDisablesTheOtherControlsAndBlinksTheRecordButton)
{
    CFunctionBtnCat bar(nullptr, nullptr, nullptr, 0);
    IToolbar* form = bar.form();
    // Recording locks the photo button and the mode buttons but leaves the size button usable, so
    // both sides are checked.
    bar.SetRecording(true);
    EXPECT_TRUE(form->btnRecord()->isChecked());
    EXPECT_FALSE(form->btnTakeAPhoto()->isEnabled());
    EXPECT_FALSE(form->btnVideo()->isEnabled());
    EXPECT_TRUE(form->btnOriginal()->isEnabled());
    bar.SetRecordBlink(false);
    // While recording, the false phase of the blink has its own sheet, with the blinking picture.
    EXPECT_EQ(form->btnRecord()->styleSheet(), RecordButtonRecordingSheet(false));
    EXPECT_TRUE(form->btnRecord()->styleSheet().contains(QStringLiteral("video_blinking.png")));
    bar.SetRecording(false);
    // The same call as before now gives the normal sheet, so the recording state decides which
    // sheet is used and not the blink value alone.
    bar.SetRecordBlink(false);
    EXPECT_EQ(form->btnRecord()->styleSheet(), RecordButtonNormalSheet());
    bar.SetControlsDisabled(true);
    // Unlike recording, this also switches off the two size buttons.
    for (QPushButton* button : {form->btnRecord(), form->btnTakeAPhoto(), form->btnPhoto(), form->btnVideo(),
                                form->btnOriginal(), form->btnFit()})
        EXPECT_FALSE(button->isEnabled());
}

TEST(Countdown, ANewValueRestartsTheFadeAndAnEmptyOneLeavesItToFinish)
{
    CFunctionBtnCat bar(nullptr, nullptr, nullptr, 0);
    QPushButton* button = bar.form()->btnTakeAPhoto();
    bar.SetCountdownText(QStringLiteral("3"), true);
    EXPECT_EQ(button->text(), QStringLiteral("3"));
    ASSERT_TRUE(bar.fading());
    // Looked up afresh on each use, because a fade's time line goes away when it ends or is
    // replaced, and a stored pointer would dangle.
    const auto fade = [&] { return bar.findChild<QTimeLine*>(); };
    // On a busy machine the first fade may have ended (and gone) before a poll sees it under 230.
    ASSERT_TRUE(QTest::qWaitFor([&] { const QTimeLine* first = fade(); return !first || first->currentFrame() < 230; }, 3000));
    // The wait above lets the first fade drop below 230, so finding 255 afterwards means that it
    // was started again and not just left running.
    bar.SetCountdownText(QStringLiteral("2"), true);
    ASSERT_EQ(bar.findChildren<QTimeLine*>().size(), 1) << "the running fade is replaced";
    EXPECT_EQ(fade()->currentFrame(), 255) << "a restarted fade begins at full alpha";
    EXPECT_EQ(fade()->direction(), QTimeLine::Backward);
    // Clearing the text does not stop the fade: the button is empty at once while the alpha runs
    // on to its end.
    bar.SetCountdownText(QString(), false);
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_TRUE(bar.fading());
    // The wait runs the event loop, which the time line needs to advance; 3000 ms is only an upper
    // limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.fading(); }, 3000));
    // The button's fade ends at half alpha, from 255 down to 128, and not at zero.
    EXPECT_EQ(TextAlpha(button), 128);

    CSnapDetailCat details(nullptr, nullptr);
    details.SetTexts(QStringLiteral("1600 x 1200"), QStringLiteral("3"), QStringLiteral("GPS: On"), true);
    EXPECT_TRUE(details.fading());
    // Empty texts leave the earlier ones standing, so the old values stay readable while they
    // fade.
    details.SetTexts(QString(), QString(), QString(), true);
    EXPECT_EQ(details.form()->labelTitle()->text(), QStringLiteral("1600 x 1200"));
    EXPECT_EQ(details.form()->labelTime()->text(), QStringLiteral("3"));
    EXPECT_EQ(details.form()->labelDetail()->text(), QStringLiteral("GPS: On"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !details.fading(); }, 3000));
    // Here the alpha is in the label's palette and not in a style sheet, and it ends at 20.
    EXPECT_EQ(details.form()->labelTime()->palette().color(QPalette::WindowText).alpha(), 20);
}

TEST(DetailPopups, HidingTheVideoDetailsClearsOnlyTheirRemainingTime)
{
    CRecordDetailCat details(nullptr, nullptr);
    details.SetTexts(QStringLiteral("High"), QStringLiteral("640 x 480"), QStringLiteral("00:00:10"),
                     QStringLiteral("/01:00:00"));
    details.show();
    details.hide();
    // The third text, the remaining time, is replaced by a single space and not by an empty
    // string. The other three must still be there when the window is shown again.
    EXPECT_EQ(details.form()->labelDetail2_1()->text(), QStringLiteral(" "));
    details.show();
    EXPECT_EQ(details.form()->labelTitle()->text(), QStringLiteral("High"));
    EXPECT_EQ(details.form()->labelDetail1()->text(), QStringLiteral("640 x 480"));
    EXPECT_EQ(details.form()->labelDetail2_2()->text(), QStringLiteral("/01:00:00"));
}

TEST(DetailPopups, OpaquePopUpsShowOnlyTheirControls)
{
    // With true the mask keeps just the given rectangle. With false it keeps the full width of the
    // same rows: a control from x = 20 to 59 still gives 0 to 99, in rows 10 to 39.
    const QBitmap mask = ControlWindowMask(QSize(100, 60), QRect(0, 10, 57, 30), true);
    const QRegion kept(mask);
    EXPECT_EQ(kept.boundingRect(), QRect(0, 10, 57, 30));
    const QRegion rows(ControlWindowMask(QSize(100, 60), QRect(20, 10, 40, 30), false));
    EXPECT_EQ(rows.boundingRect(), QRect(0, 10, 100, 30));

    CGotoHomeCat home(nullptr, nullptr);
    home.show();
    // Both rectangles count from the window's top left corner, so they can be compared directly:
    // only the button's area remains of the window.
    EXPECT_EQ(home.mask().boundingRect(), home.form()->btn_Home()->geometry());

    // The badge keeps its picture's rounded shape: not its corners, not the rows below the shape.
    GreenTips badge(nullptr, nullptr, nullptr);
    badge.show();
    const QRegion shape = badge.mask();
    // A small block around the centre must be kept, while both top corners and the middle of the
    // last row must be cut. A plain rectangular mask over the whole badge would fail at those
    // three points.
    EXPECT_TRUE(shape.contains(QRect(badge.width() / 2 - 5, badge.height() / 2 - 2, 10, 4)));
    for (const QPoint outside : {QPoint(0, 0), QPoint(badge.width() - 1, 0), QPoint(badge.width() / 2, badge.height() - 1)})
        EXPECT_FALSE(shape.contains(outside)) << outside.x() << "," << outside.y();
}
