// The camera program's dialogs and small windows: the message box's buttons and answers and its title
// drag, the shutter transition's frames, the zoom slider that takes a value silently, the touch text
// editor's navigation and commits, and the first-run question.
#include "camera/first_popup.h"
#include "camera/message_box.h"
#include "camera/photo_vertical_scaler.h"
#include "camera/screen_mask.h"
#include "camera/text_input_widget.h"
#include "camera/transition_panel.h"
#include "capture/device_config.h"
#include "forms/widgets/qnopageslider.h"
#include "tests/support/temp_home.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimeLine>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs through the four modes with a new box for each, so no button state carries over from one
// mode to the next. Mode 3 has no answer button at all, which leaves the close button as the way
// out.
TEST(MessageBox, EachModeShowsItsButtonsAndTheTexts)
{
    const struct {
        int mode;
        bool ok, cancel, yes, no;
    } cases[] = {{0, true, true, false, false}, {1, false, false, true, true}, {2, true, false, false, false},
                 {3, false, false, false, false}};
    for (const auto& c : cases) {
        CMessageBox box(nullptr);
        box.setMessage(c.mode, QStringLiteral("Camera"), QStringLiteral("There is less than 300 MB left."));
        // A child widget counts as visible only when its window is shown, so the box must be shown
        // before its buttons are asked.
        box.show();
        IMessageBoxClass* form = box.form();
        EXPECT_EQ(form->pushButton_OK()->isVisible(), c.ok) << c.mode;
        EXPECT_EQ(form->pushButton_Cancel()->isVisible(), c.cancel) << c.mode;
        EXPECT_EQ(form->pushButton_Yes()->isVisible(), c.yes) << c.mode;
        EXPECT_EQ(form->pushButton_No()->isVisible(), c.no) << c.mode;
        EXPECT_TRUE(form->btnClose()->isVisible());
        EXPECT_EQ(form->lbTitle()->text(), QStringLiteral("Camera"));
        EXPECT_EQ(form->txtText()->toPlainText(), QStringLiteral("There is less than 300 MB left."));
    }
}

TEST(MessageBox, AnswersByTheButtonThatEndedItAndEscapeAnswersLikeClose)
{
    const struct {
        const char* ended;
        std::function<void(CMessageBox&)> end;
        int result;
    } cases[] = {
        {"OK", [](CMessageBox& b) { b.form()->pushButton_OK()->click(); }, CMessageBox::kOkClicked},
        {"Cancel", [](CMessageBox& b) { b.form()->pushButton_Cancel()->click(); }, CMessageBox::kCancelClicked},
        {"Yes", [](CMessageBox& b) { b.form()->pushButton_Yes()->click(); }, CMessageBox::kYesClicked},
        {"No", [](CMessageBox& b) { b.form()->pushButton_No()->click(); }, CMessageBox::kNoClicked},
        {"close", [](CMessageBox& b) { b.form()->btnClose()->click(); }, CMessageBox::kClosed},
        {"Escape", [](CMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, CMessageBox::kClosed},
    };
    for (const auto& c : cases) {
        QWidget parent;
        parent.show();
        CMessageBox box(&parent);
        // All cases use the same mode, although they press all four buttons. click() works on an
        // enabled button whether it shows or not, so the result depends on the button alone.
        box.setMessage(CMessageBox::kOkCancel, QStringLiteral("t"), QStringLiteral("m"));
        // doModal() does not return until the box has ended, so the press is queued first and runs
        // from inside its event loop. The captured references stay valid because doModal() returns
        // before box and c go out of scope.
        QTimer::singleShot(0, &box, [&] { c.end(box); });
        EXPECT_EQ(box.doModal(), c.result) << c.ended;
        EXPECT_FALSE(box.isVisible()) << c.ended;
    }
}

TEST(MessageBox, OnlyALeftButtonDragOnTheTitleMovesTheBox)
{
    CMessageBox box(nullptr);
    box.move(100, 100);
    box.show();
    QLabel* title = box.form()->lbTitle();
    const QPoint grip(10, 10);
    // The same drag with the right button must leave the box where it is. It comes first, so the
    // position is still the original (100, 100).
    QTest::mousePress(title, Qt::RightButton, {}, grip);
    QTest::mouseMove(title, grip + QPoint(30, 20));
    QTest::mouseRelease(title, Qt::RightButton, {}, grip + QPoint(30, 20));
    EXPECT_EQ(box.pos(), QPoint(100, 100));

    QTest::mousePress(title, Qt::LeftButton, {}, grip);
    // The event is built by hand to state that the left button is held during the move. A move has
    // no button that caused it, hence NoButton before LeftButton.
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(30, 20), title->mapToGlobal(grip + QPoint(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, grip + QPoint(30, 20));
    // The box follows the pointer by the distance from the grip: 100 + 30 and 100 + 20.
    EXPECT_EQ(box.pos(), QPoint(130, 120));
}

TEST(Transition, TheShutterClosesTowardsTheMiddleAndOpensAgain)
{
    QWidget page;
    TransitionPanel panel(&page);
    panel.kind = TransitionPanel::kShutter;
    panel.size = QSize(640, 480);
    panel.duration = 600;
    panel.Start();
    // The spy is attached after Start(), so it counts only signals that the frames below bring
    // about.
    QSignalSpy shown(&panel, &TransitionPanel::TransitionShown);
    // The band closes in the first half of the 600 ms and opens in the second. At 150 ms half of
    // the closing is done: 120 of the 480 rows are gone at the top and 120 at the bottom, leaving
    // 240. At 300 ms the height is 0 at row 240.
    const struct {
        int ms;
        QRect band;
    } frames[] = {{150, QRect(0, 120, 640, 240)}, {300, QRect(0, 240, 640, 0)}, {450, QRect(0, 120, 640, 240)},
                  {600, QRect(0, 0, 640, 480)}};
    for (const auto& f : frames) {
        // The time is set by hand and no event loop runs, so the frames do not depend on how fast
        // the test is.
        panel.timeLine()->setCurrentTime(f.ms);
        EXPECT_EQ(panel.sourceRect(), f.band) << f.ms;
        EXPECT_EQ(panel.targetRect(), f.band) << f.ms;
    }
    EXPECT_EQ(shown.size(), 1) << "shown with its first frame, once";
    EXPECT_TRUE(panel.isVisible());
}

TEST(ZoomSlider, TakesAValueWithoutAnnouncingIt)
{
    PhotoVerticalScaler slider(nullptr);
    QSignalSpy changes(&slider, &PhotoVerticalScaler::valueChanged);
    // Showing the slider sets its value and position without a signal, both the first time and
    // when repeated with the same values. A change made on the slider itself, from 5 to 2 below,
    // is announced once.
    slider.ShowAt(40, 50, 5);
    slider.ShowAt(40, 50, 5);
    EXPECT_EQ(slider.form()->verticalSlider()->value(), 5);
    EXPECT_EQ(slider.pos(), QPoint(40, 50));
    EXPECT_TRUE(changes.isEmpty());
    slider.form()->verticalSlider()->setValue(2);
    EXPECT_EQ(changes.size(), 1);
}

TEST(TextInput, StepsThroughItsValuesCommittingChangesAndGuardingRequiredOnes)
{
    CTextInPutWidget editor(QRect(10, 20, 600, 400), nullptr);
    EditBoxItem hours;
    hours.singleLine = true;
    hours.mayBeEmpty = false;
    hours.text = QStringLiteral("1");
    hours.maximum = 99;
    // Minutes start as a copy of hours, so they are also a single line that may not be empty. Only
    // the text and the maximum differ.
    EditBoxItem minutes = hours;
    minutes.text = QStringLiteral("2");
    minutes.maximum = 59;
    editor.SetEditBoxes({hours, minutes});
    editor.SetCurrentIndex(0);
    // Attached after the first value has been selected, so the setup cannot add to the count of
    // commits.
    QSignalSpy commits(&editor, &CTextInPutWidget::sigText4Index);
    editor.show();
    ICTextInPutWidgetClass* form = editor.form();
    EXPECT_EQ(editor.geometry(), QRect(10, 20, 600, 400));
    EXPECT_FALSE(form->btnPreviousEditBox()->isEnabled()) << "the first value has none before it";
    EXPECT_TRUE(form->btnNextEditBox()->isEnabled());
    const auto* validator = qobject_cast<const QIntValidator*>(form->lnEdBox()->validator());
    ASSERT_TRUE(validator);
    EXPECT_EQ(validator->top(), 99);

    // An empty required value blocks both Done and Next, so it cannot be committed by stepping on
    // either. Any valid text enables them again.
    form->lnEdBox()->clear();
    EXPECT_FALSE(form->btnDone()->isEnabled());
    EXPECT_FALSE(form->btnNextEditBox()->isEnabled());
    form->lnEdBox()->setText(QStringLiteral("7"));
    EXPECT_TRUE(form->btnDone()->isEnabled());
    EXPECT_TRUE(form->btnNextEditBox()->isEnabled());

    // Stepping on commits the value being left before the next one is shown. The signal carries
    // the new text and the index it belongs to, here "7" and 0, while the current index is already
    // 1.
    form->btnNextEditBox()->click();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.first(), (QVariantList{QStringLiteral("7"), 0}));
    EXPECT_EQ(editor.currentIndex(), 1);
    EXPECT_FALSE(form->btnNextEditBox()->isEnabled()) << "the last value has none after it";
    // The validator is fetched again because the limit now comes from the minutes, 59 instead of
    // 99, and the line edit may hold a different object.
    validator = qobject_cast<const QIntValidator*>(form->lnEdBox()->validator());
    ASSERT_TRUE(validator);
    EXPECT_EQ(validator->top(), 59);
    form->btnPreviousEditBox()->click();  // the unchanged minutes are not announced
    EXPECT_EQ(commits.size(), 1);
    // Going back shows the committed 7, not the 1 the editor was given, so the editor keeps its
    // own values up to date.
    EXPECT_EQ(form->lnEdBox()->text(), QStringLiteral("7"));
}

TEST(FirstRun, ToggleAnswersAreWrittenAtOnceAndClosingEndsTheFirstRun)
{
    testsupport::TempHome home;
    CDeviceConfigInfoMgr settings;
    const std::int32_t off = 0;
    // The stored setting starts as off, so the final true can come only from the answers given in
    // the popup.
    settings.SetSupportGPS(&off);
    QWidget page;
    page.setGeometry(100, 100, 800, 500);
    page.show();
    {
        CFirstPopup popup(&page, &page);
        popup.show();
        EXPECT_EQ(popup.x(), page.mapToGlobal(QPoint(0, 0)).x());
        // The popup spans the page's width and is centred on its height. If it were 200 high, it
        // would start (500 - 200) / 2 = 150 below the page's top.
        EXPECT_EQ(popup.y(), page.mapToGlobal(QPoint(0, 0)).y() + (500 - popup.height()) / 2);
        EXPECT_EQ(popup.width(), 800);
        EXPECT_TRUE(popup.form()->btnGPSOn()->isChecked()) << "the question starts from On, not the setting";
        // On is already checked at the start, so Off is pressed first to make the press on On a
        // real change. The last answer is the one that must be stored.
        popup.form()->btnGPSOff()->click();
        popup.form()->btnGPSOn()->click();
        popup.form()->btnClose()->click();
        EXPECT_FALSE(popup.isVisible());
    }
    // Both variables start with the opposite of what is expected, so a getter that writes nothing
    // fails the test.
    bool gps = false;
    bool firstRun = true;
    settings.GetSupportGPS(&gps);
    settings.GetFirstRun(&firstRun);
    EXPECT_TRUE(gps);
    EXPECT_FALSE(firstRun);
}

TEST(ScreenMask, TheActivationOfItsOwnShowingIsIgnoredALaterOneHidesIt)
{
    QWidget page;
    page.show();
    ScreenMaskDlg mask(&page);
    mask.show();
    EXPECT_TRUE(mask.skipsActivation());
    QEvent activate(QEvent::WindowActivate);
    // The first activation uses up the skip set by showing, and the mask stays. The second hides
    // it, and the skip is set again so that the next showing is protected as well.
    QCoreApplication::sendEvent(&mask, &activate);
    EXPECT_TRUE(mask.isVisible());
    QCoreApplication::sendEvent(&mask, &activate);
    EXPECT_FALSE(mask.isVisible());
    EXPECT_TRUE(mask.skipsActivation());
}
