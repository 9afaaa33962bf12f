// The camera page with the real forms and the engine's synthetic camera, offscreen: it starts, shows
// the preview, places its bars, switches to full screen and back, and loses and regains its camera.
#include "camera/detail_popups.h"
#include "camera/first_popup.h"
#include "camera/full_screen_wnd.h"
#include "camera/mode_bar.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "tests/camera/page_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

using pagetest::PageTest;

namespace {

// The whole screen with every window of the page on it: the page, the full-screen window, then the
// bars and pop-ups above them.
void SaveScreenshot(const QWidget* page, const QString& name)
{
    const QDir folder(QStringLiteral(QZ_SCREENSHOT_DIR "/page"));
    // Making "." creates the folder itself along with its missing parents. A failed ASSERT leaves
    // this helper only; the calling test goes on, marked as failed.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    QTest::qWait(100);  // the windows' last paint
    // The picture is put together from each window's own rendering and not read from a display, so
    // it shows the layers assumed below and not a real stacking order.
    QImage screen(page->screen()->size(), QImage::Format_RGB32);
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) windows << window;
    // topLevelWidgets() promises no stacking order, so one is made: page 0, full-screen window 1,
    // everything else 2. The stable sort keeps windows of the same layer in the order they were
    // listed.
    std::stable_sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
        const auto layer = [](QWidget* w) { return w->inherits("CQvxCameraMainPage") ? 0 : w->inherits("CFullScreenWnd") ? 1 : 2; };
        return layer(a) < layer(b);
    });
    for (QWidget* window : windows) painter.drawPixmap(window->pos(), window->grab());
    painter.end();
    EXPECT_TRUE(screen.save(folder.filePath(name)));
}

// A child's geometry() is relative to its parent, while the bars are placed in screen coordinates;
// this makes the two comparable.
QRect ScreenRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace

TEST_F(PageTest, StartsInPhotoModeShowsThePreviewAndPlacesItsBars)
{
    ASSERT_TRUE(startPage());
    IToolbar* bar = page->toolbar()->form();
    EXPECT_TRUE(bar->btnPhoto()->isChecked());
    EXPECT_TRUE(bar->btnTakeAPhoto()->isVisible());
    EXPECT_FALSE(bar->btnRecord()->isVisible());
    EXPECT_TRUE(bar->frame111()->isEnabled());
    ASSERT_TRUE(page->goHomeBar());
    EXPECT_FALSE(page->goHomeBar()->isVisible()) << "the suite's home program is not installed";
    ASSERT_TRUE(waitForPicture(page->form()->videoframe()));

    // The title bar across the top, the tool bar along the right edge of the video area below it.
    EXPECT_EQ(page->titlebar()->geometry(), QRect(0, 0, page->width(), page->titlebar()->height()));
    // QRect's right() and bottom() name the last pixel inside. With an area from x 0 and 1000
    // wide, right() is 999, and a bar 100 wide starts at 999 + 1 - 100 = 900. For a title bar 40
    // high `top` is 39, so the tool bar begins on the title bar's last row.
    const QRect area = ScreenRect(page->form()->frame_bottom());
    const int top = page->titlebar()->geometry().bottom();
    EXPECT_EQ(page->toolbar()->geometry(),
              QRect(area.right() + 1 - page->toolbar()->width(), area.top() + top, page->toolbar()->width(),
                    area.height() - top));
    // Actual size: the 640 x 480 picture is centred in the area by equal margins.
    const QMargins margins = page->form()->frame_bottom()->layout()->contentsMargins();
    // An area 1000 wide leaves (1000 - 640) / 2 = 180 on each side. One narrower than the picture
    // would give a negative margin, which is held at 0.
    EXPECT_EQ(margins.left(), std::max((area.width() - 640) / 2, 0));
    EXPECT_EQ(margins.top(), std::max((area.height() - 480) / 2, 0));
    SaveScreenshot(page.get(), QStringLiteral("page-window-offscreen.png"));
}

TEST_F(PageTest, ACaptureVideoCommandStartsInVideoMode)
{
    // startPage() hands the command over before it posts the start message, so the page has it
    // when it chooses its mode.
    ASSERT_TRUE(startPage(QStringLiteral("/CaptureVideo")));
    IToolbar* bar = page->toolbar()->form();
    EXPECT_TRUE(bar->btnVideo()->isChecked());
    EXPECT_FALSE(bar->btnTakeAPhoto()->isVisible());
    EXPECT_TRUE(bar->btnRecord()->isVisible());
    EXPECT_TRUE(page->modeBar()->form()->btnVideo()->isChecked()) << "the full-screen bar follows the mode";
    EXPECT_TRUE(waitForPicture(page->form()->videoframe()));
}

TEST_F(PageTest, FullScreenCoversTheScreenWithThePreviewAndEscapeLeavesIt)
{
    ASSERT_TRUE(startPage());
    ASSERT_TRUE(waitForPicture(page->form()->videoframe()));
    page->SetFullScreen(true);
    CFullScreenWnd* full = page->fullScreenWindow();
    ASSERT_TRUE(full->isVisible());
    EXPECT_EQ(full->geometry(), page->screen()->geometry());
    // The preview has to appear in the full-screen window's own frame, and after leaving, in the
    // page's frame again; each is checked by its pixels.
    EXPECT_TRUE(waitForPicture(full->GetVideoFrame()));
    // The bars over the full screen show once it is on the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->modeBar()->isVisible(); }, 3000));
    EXPECT_TRUE(page->galleryButtons()->isVisible());
    EXPECT_EQ(page->galleryButtons()->pos(), full->pos());
    const QRect anchor = ScreenRect(full->GetVideoFrame()->parentWidget());
    EXPECT_EQ(page->modeBar()->geometry().right(), anchor.right());
    SaveScreenshot(page.get(), QStringLiteral("page-fullscreen-offscreen.png"));

    // Calls the page's handler directly, so no key press or keyboard focus is involved.
    page->OnEscClicked();
    EXPECT_FALSE(full->isVisible());
    EXPECT_FALSE(page->modeBar()->isVisible());
    EXPECT_TRUE(waitForPicture(page->form()->videoframe()));
}

TEST_F(PageTest, ALostCameraIsClosedAndComesBackWhenThePageReopensIt)
{
    // The synthetic camera vanishes after 45 frames, about one and a half seconds, at every opening.
    qputenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER", "45");
    // Made before the page starts, or the first "opened" message would be missed. It also empties
    // the list of messages, which is shared by all catchers.
    pagetest::LogCatcher log;
    ASSERT_TRUE(startPage());
    ASSERT_TRUE(waitForPicture(page->form()->videoframe()));
    ASSERT_TRUE(QTest::qWaitFor([] { return pagetest::LogCatcher::count(QStringLiteral("the camera is gone")) == 1; }, 10000));
    // Still one opening after the loss: the page does not reopen the camera until it is told to.
    EXPECT_EQ(pagetest::LogCatcher::count(QStringLiteral("opened \"synthetic:0\"")), 1);

    QCoreApplication::postEvent(page.get(), new QEvent(pagemessage::Type(pagemessage::kReopen)));
    EXPECT_TRUE(QTest::qWaitFor([] { return pagetest::LogCatcher::count(QStringLiteral("opened \"synthetic:0\"")) == 2; }, 10000));
    // The reopened camera also lasts only 45 frames, so the picture has to be seen within that
    // time.
    EXPECT_TRUE(waitForPicture(page->form()->videoframe()));
    // The variable belongs to the process, so if it stayed set, cameras opened by later tests
    // would vanish too.
    qunsetenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER");
}

TEST_F(PageTest, ASecondStartMessageMakesNothingTwiceAndKeepsThePreview)
{
    ASSERT_TRUE(startPage());
    // The objects of the first start are remembered so that their addresses can be compared after
    // the second; a different pointer would mean one had been made again.
    CFullScreenWnd* full = page->fullScreenWindow();
    CFunctionBtnCat* bar = page->modeBar();
    CDeviceManager* devices = page->deviceManager();
    QCoreApplication::postEvent(page.get(), new QEvent(pagemessage::Type(pagemessage::kStart)));
    // The start message is only posted, so the count of 2 is what shows that the second start has
    // been handled before anything is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->startCount() == 2; }, 10000));
    EXPECT_EQ(page->fullScreenWindow(), full);
    EXPECT_EQ(page->modeBar(), bar);
    EXPECT_EQ(page->deviceManager(), devices);
    EXPECT_TRUE(waitForPicture(page->form()->videoframe()));
}

TEST_F(PageTest, MessagesOfASecondStartSwitchTheModeOnlyWhereThePageCan)
{
    ASSERT_TRUE(startPage());
    IToolbar* bar = page->toolbar()->form();
    page->ReceiveAppMessage(QString());
    EXPECT_TRUE(bar->btnPhoto()->isChecked()) << "an empty message only brings the window to the front";
    page->ReceiveAppMessage(QStringLiteral("/CaptureVideo"));
    EXPECT_TRUE(bar->btnVideo()->isChecked());
    EXPECT_EQ(page->commandLine(), QStringLiteral("/CaptureVideo"));
    // A command is also found behind other text and a bar: "x|/CapturePhoto" switches back to
    // photo mode.
    page->ReceiveAppMessage(QStringLiteral("x|/CapturePhoto"));
    EXPECT_TRUE(bar->btnPhoto()->isChecked());
    bar->btnVideo()->setEnabled(false);  // as during a capture
    page->ReceiveAppMessage(QStringLiteral("/CaptureVideo"));
    EXPECT_TRUE(bar->btnPhoto()->isChecked());
    // The refused command still becomes the page's command line; only the mode stays as it was.
    EXPECT_EQ(page->commandLine(), QStringLiteral("/CaptureVideo"));
}

TEST_F(PageTest, TheFirstRunAsksAboutGpsOnceAndOnlyWhereGpsIsSupported)
{
    // SetUp() has stored the question as answered, so it is opened again here, before the page
    // starts.
    answerFirstRun(false);
    setConf(cameraconf::SupportGPS, 0);
    ASSERT_TRUE(startPage());
    EXPECT_EQ(page->firstRunPopup(), nullptr);
    // Starts as the opposite of what is expected, so a getter that wrote nothing would fail the
    // check.
    bool firstRun = false;
    CDeviceConfigInfoMgr().GetFirstRun(&firstRun);
    EXPECT_TRUE(firstRun) << "without GPS support the question is kept for later";
    // startPage() builds the new page before the old one is dropped, so the first is ended here,
    // before the setting changes.
    page.reset();

    setConf(cameraconf::SupportGPS, 1);
    ASSERT_TRUE(startPage());
    CFirstPopup* popup = page->firstRunPopup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
    EXPECT_TRUE(popup->isModal());
    EXPECT_EQ(popup->width(), page->width());
    // Closing the pop-up counts as the answer: the stored first-run mark, still true after the
    // start without GPS, is expected to be false afterwards.
    popup->form()->btnClose()->click();
    CDeviceConfigInfoMgr().GetFirstRun(&firstRun);
    EXPECT_FALSE(firstRun);
}
