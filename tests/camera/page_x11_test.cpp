// The camera page on a real X display of 1920 x 1080, bare and managed by openbox as a desktop is (no
// compositor, so every pop-up takes its opaque form): the window, the full screen with its controls, a
// self-timed photo, a burst, a recording and the settings with an open list, each checked on the
// screen's own pixels, as a person sees them, and saved as screenshots.
#include "camera/camera_helpers.h"
#include "camera/detail_popups.h"
#include "camera/device_setting_dlg.h"
#include "camera/full_screen_wnd.h"
#include "camera/mode_bar.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "camera/transition_panel.h"
#include "capture/device_manager.h"
#include "tests/camera/page_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool UnderWindowManager()
{
    return qEnvironmentVariable("QZ_WINDOW_MANAGER") == QLatin1String("openbox");
}

QImage ScreenPicture(const QRect& area = {})
{
    const QRect rect = area.isNull() ? QGuiApplication::primaryScreen()->geometry() : area;
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void SaveScreen(const QString& name)
{
    const QDir folder(QStringLiteral(QZ_SCREENSHOT_DIR));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    QTest::qWait(200);  // the windows' last paint reaches the display
    EXPECT_TRUE(ScreenPicture().save(folder.filePath(name)));
}

// Whether a window is what the screen shows where it stands, not hidden under another window: the
// parts of its own picture that are not black (its buttons, texts and art) are, pixel for pixel
// within a few levels, what the screen shows there.
bool ShowsOnScreen(QWidget* window)
{
    if (!window || !window->isVisible() || window->size().isEmpty()) return false;
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen = ScreenPicture(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    if (own.size() != screen.size()) return false;
    int ink = 0;
    int same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y);
            if (qGray(a) < 48) continue;
            ++ink;
            const QRgb b = screen.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 24) ++same;
        }
    return ink >= 20 && same >= ink * 8 / 10;
}

bool ShowsWithin(QWidget* window, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return ShowsOnScreen(window); }, timeoutMs);
}

// Named by the display, so that the two runs' tests have names of their own.
class QZ_X11_SUITE : public pagetest::PageTest {
protected:
    // Starts the page as the program does and gives it the whole work area: the window manager
    // maximizes it, a bare display is given the size a manager would give.
    bool startOnDisplay(const QString& command = {})
    {
        if (!startPage(command) || !QTest::qWaitForWindowExposed(page.get())) return false;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        if (!UnderWindowManager()) page->setGeometry(available);
        return QTest::qWaitFor([&] { return page->geometry() == available; }, 5000) &&
               waitForPicture(page->form()->videoframe());
    }
    bool controlsBack() { return page->toolbar()->form()->btnTakeAPhoto()->isEnabled(); }
};

}  // namespace

TEST_F(QZ_X11_SUITE, TheWindowAndTheFullScreenShowTheirControls)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_FALSE(SupportsScreenMask()) << "no compositor blends windows here";
    ASSERT_TRUE(startOnDisplay());
    const QRect area(page->form()->frame_bottom()->mapToGlobal(QPoint(0, 0)), page->form()->frame_bottom()->size());
    const int top = page->titlebar()->geometry().bottom();
    EXPECT_EQ(page->toolbar()->geometry(),
              QRect(area.right() + 1 - page->toolbar()->width(), area.top() + top, page->toolbar()->width(),
                    area.height() - top));
    EXPECT_TRUE(ShowsWithin(page->toolbar()));
    SaveScreen(QStringLiteral("page-window.png"));

    page->SetFullScreen(true);
    CFullScreenWnd* full = page->fullScreenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
    EXPECT_EQ(full->geometry(), QRect(0, 0, 1920, 1080));
    // A 640 x 480 picture at its actual size sits in the middle of the monitor.
    EXPECT_EQ(full->form()->frame_bottom()->layout()->contentsMargins(), QMargins(639, 299, 639, 299));
    EXPECT_EQ(full->GetVideoFrame()->size(), QSize(640, 480));
    EXPECT_TRUE(waitForPicture(full->GetVideoFrame()));
    EXPECT_EQ(page->galleryButtons()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(page->galleryButtons()->width(), 1920);
    // The capture bar along the right edge of the video area, under the title bar's height.
    const QWidget* anchor = full->GetVideoFrame()->parentWidget();
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect bar = page->modeBar()->geometry();
    EXPECT_EQ(bar.right(), anchorRect.right());
    EXPECT_EQ(bar.top(), anchorRect.top() + top);
    EXPECT_EQ(bar.bottom(), anchorRect.bottom());
    // The shutter and the gallery buttons stand above the full screen, not under it.
    EXPECT_TRUE(ShowsWithin(page->modeBar())) << "the capture bar is hidden under the full screen";
    EXPECT_TRUE(ShowsWithin(page->galleryButtons())) << "the gallery buttons are hidden under the full screen";

    full->SetCaptionTexts(QStringLiteral("00:01:05"), QStringLiteral("/01:20:00"));
    full->SetCaptionVisible(true);
    ASSERT_TRUE(full->caption()->isVisible());
    const QRect caption = full->caption()->geometry();
    EXPECT_EQ(caption.bottom(), 1079);
    EXPECT_LE(std::abs(caption.center().x() - 960), 1);
    EXPECT_TRUE(ShowsWithin(full->caption()));
    SaveScreen(QStringLiteral("page-fullscreen.png"));

    page->OnEscClicked();
    EXPECT_FALSE(full->isVisible());
    EXPECT_FALSE(full->caption()->isVisible());
    // Back in the window, and into full screen again: the controls come back above it each time.
    page->SetFullScreen(true);
    EXPECT_TRUE(ShowsWithin(page->modeBar()));
    page->OnEscClicked();
    EXPECT_TRUE(ShowsWithin(page->toolbar()));
}

// A self-timed photo, a single photo and a burst as a person takes them: the countdown beside the
// shutter, the badge on the gallery button, and every photo at the photo size the settings show.
TEST_F(QZ_X11_SUITE, APhotoWithTheSelfTimerAndABurstArePictured)
{
    ASSERT_TRUE(startOnDisplay());
    CDeviceConfigInfoMgr().SetCaptureDelay(2);
    page->btnTakeAPhotoClicked();
    ASSERT_TRUE(page->snapshotDetails()->isVisible());
    EXPECT_EQ(page->snapshotDetails()->form()->labelTime()->text(), QStringLiteral("2"));
    EXPECT_TRUE(ShowsWithin(page->snapshotDetails()));
    SaveScreen(QStringLiteral("photo-self-timer.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->photoCount() == 1; }, 5000));
    SaveScreen(QStringLiteral("photo-taken.png"));
    // Without a compositor the badge shows its own shape only, whole, inside the window, at the top
    // right corner of the gallery button, which stays visible.
    GreenTips* badge = page->photoBadge();
    ASSERT_TRUE(badge && badge->isVisible());
    EXPECT_TRUE(ShowsWithin(badge));
    const QRegion badgeShape = (badge->mask().isEmpty() ? QRegion(badge->rect()) : badge->mask()).translated(badge->pos());
    const QPushButton* gallery = page->titlebar()->form()->btnGotoPhoto();
    const QRect button(gallery->mapToGlobal(QPoint(0, 0)), gallery->size());
    const QPoint pill = badgeShape.boundingRect().center();
    EXPECT_LE((pill - button.topRight()).manhattanLength(), 8) << "the badge stands on the button's corner";
    EXPECT_LE((badgeShape & QRegion(button)).boundingRect().height(), button.height() / 2) << "the icon stays in sight";
    EXPECT_FALSE(badgeShape.contains(button.center()));
    EXPECT_TRUE(page->geometry().contains(badgeShape.boundingRect()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsBack(); }, 3000));

    CDeviceConfigInfoMgr().SetCaptureDelay(0);
    page->btnBoostShootClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->photoCount() == 6; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsBack(); }, 3000));
    QSize photoSize;
    ASSERT_TRUE(page->deviceManager()->GetCaptureSize(page->CurrentDeviceIndex(), photoSize, false));
    const QDir pictures(home.filePath("Pictures"));
    const QStringList photos = pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_EQ(photos.size(), 6);
    for (const QString& photo : photos)
        EXPECT_EQ(QImageReader(pictures.filePath(photo)).size(), photoSize) << photo.toStdString();
}

// A recording in full screen: the caption with the time recorded stands above the picture, and the
// capture bar's stop button with it.
TEST_F(QZ_X11_SUITE, ARecordingInFullScreenShowsItsTimeAndItsStopButton)
{
    ASSERT_TRUE(startOnDisplay(QStringLiteral("/CaptureVideo")));
    page->SetFullScreen(true);
    CFullScreenWnd* full = page->fullScreenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
    page->modeBar()->form()->btnRecord()->click();
    ASSERT_TRUE(page->deviceManager()->IsRecording(page->CurrentDeviceIndex()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return full->caption()->form()->labelDetail1()->text().startsWith("00:00:0"); }, 3000));
    EXPECT_TRUE(ShowsWithin(full->caption())) << "the recording time is hidden under the full screen";
    EXPECT_TRUE(ShowsWithin(page->modeBar())) << "the stop button is hidden under the full screen";
    SaveScreen(QStringLiteral("recording-fullscreen.png"));
    page->modeBar()->form()->btnRecord()->click();
    EXPECT_FALSE(page->deviceManager()->IsRecording(page->CurrentDeviceIndex()));
    EXPECT_EQ(page->videoCount(), 1);

    page->OnEscClicked();
    page->toolbar()->form()->btnRecord()->setChecked(true);
    ASSERT_TRUE(page->recordDetails()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->recordDetails()->form()->labelDetail2_1()->text().trimmed().isEmpty(); }, 3000));
    EXPECT_TRUE(ShowsWithin(page->recordDetails()));
    SaveScreen(QStringLiteral("recording-window.png"));
    page->toolbar()->form()->btnRecord()->setChecked(false);
    EXPECT_EQ(page->videoCount(), 2);
}

// The settings as a person opens them: every text whole, a list that opens under its field with
// readable rows, and Escape that closes the open list only.
TEST_F(QZ_X11_SUITE, TheSettingsAndAnOpenListArePicturedWhole)
{
    ASSERT_TRUE(startOnDisplay());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        const auto finish = qScopeGuard([&] {
            if (page->settingsDialog()) page->settingsDialog()->form()->btnCancel_2()->click();
        });
        CDeviceSettingDlg* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = page->settingsDialog()) && ShowsOnScreen(dialog); }, 5000));
        for (QWidget* text : dialog->findChildren<QWidget*>()) {
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(text)) shown = label->text();
            if (auto* box = qobject_cast<QAbstractButton*>(text)) shown = box->text();
            if (shown.isEmpty() || !text->isVisible() || shown.contains(QLatin1Char('\n'))) continue;
            EXPECT_LE(text->fontMetrics().horizontalAdvance(shown), text->contentsRect().width())
                << text->objectName().toStdString() << " is cut off: " << shown.toStdString();
        }
        SaveScreen(QStringLiteral("settings.png"));

        QComboBox* sizes = dialog->form()->comboBox_ImageSize();
        sizes->showPopup();
        QWidget* list = sizes->view()->window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsOnScreen(list); }, 3000)) << "the open list is hidden";
        const QRect field(sizes->mapToGlobal(QPoint(0, 0)), sizes->size());
        EXPECT_TRUE(list->geometry().intersects(field.adjusted(0, -field.height(), 0, field.height())))
            << "the list opens away from its field";
        SaveScreen(QStringLiteral("settings-open-list.png"));
        QTest::keyClick(sizes->view(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible()) << "Escape on the list cancelled the settings";
        checked = true;
    });
    page->btnSettingClicked();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(page->settingsDialog()->isVisible());
}

// A second start brings a minimized window back as it was: a maximized window stays maximized.
TEST_F(QZ_X11_SUITE, ASecondStartKeepsAMaximizedWindowMaximized)
{
    if (!UnderWindowManager()) GTEST_SKIP() << "without a window manager nothing is maximized or minimized";
    ASSERT_TRUE(startOnDisplay());
    ASSERT_TRUE(page->isMaximized());
    page->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isMinimized(); }, 5000));
    page->ReceiveAppMessage(QStringLiteral("/CapturePhoto"));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isMinimized() && page->geometry() == available; }, 5000));
    EXPECT_TRUE(page->isMaximized());
    EXPECT_TRUE(ShowsWithin(page->toolbar()));
}
