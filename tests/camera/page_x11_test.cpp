// The camera page on a real X display of 1920 x 1080 (no compositor, so every pop-up takes its opaque
// form): the windowed page and the full screen, placed as they must be and saved as screenshots.
#include "camera/camera_helpers.h"
#include "camera/detail_popups.h"
#include "camera/device_setting_dlg.h"
#include "camera/full_screen_wnd.h"
#include "camera/mode_bar.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "tests/camera/page_fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

using pagetest::PageTest;

namespace {

void SaveScreen(const QString& name)
{
    const QDir folder(QStringLiteral(QZ_SCREENSHOT_DIR "/page"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    QTest::qWait(200);  // the windows' last paint reaches the display
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(name)));
}

}  // namespace

TEST_F(PageTest, OnTheDisplayThePageAndItsFullScreenArePlacedAndPictured)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_FALSE(SupportsScreenMask()) << "a bare X server blends no windows";
    ASSERT_TRUE(startPage());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_TRUE(waitForPicture(page->form()->videoframe()));
    page->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());  // as a window manager maximizes it
    QTest::qWait(200);
    const QRect area(page->form()->frame_bottom()->mapToGlobal(QPoint(0, 0)), page->form()->frame_bottom()->size());
    const int top = page->titlebar()->geometry().bottom();
    EXPECT_EQ(page->toolbar()->geometry(),
              QRect(area.right() + 1 - page->toolbar()->width(), area.top() + top, page->toolbar()->width(),
                    area.height() - top));
    SaveScreen(QStringLiteral("page-window-1920x1080.png"));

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

    full->SetCaptionTexts(QStringLiteral("00:01:05"), QStringLiteral("/01:20:00"));
    full->SetCaptionVisible(true);
    ASSERT_TRUE(full->caption()->isVisible());
    const QRect caption = full->caption()->geometry();
    EXPECT_EQ(caption.bottom(), 1079);
    EXPECT_LE(std::abs(caption.center().x() - 960), 1);
    EXPECT_FALSE(caption.isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(full->caption()));
    SaveScreen(QStringLiteral("page-fullscreen-1920x1080.png"));

    page->OnEscClicked();
    EXPECT_FALSE(full->isVisible());
    EXPECT_FALSE(full->caption()->isVisible());
}

// What a person sees while a photo is taken with the self-timer, while a video records, and with the
// settings dialog open, each saved for looking at.
TEST_F(PageTest, OnTheDisplayAPhotoARecordingAndTheSettingsArePictured)
{
    ASSERT_TRUE(startPage());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_TRUE(waitForPicture(page->form()->videoframe()));
    page->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());

    CDeviceConfigInfoMgr().SetCaptureDelay(2);
    page->btnTakeAPhotoClicked();
    ASSERT_TRUE(page->snapshotDetails()->isVisible());
    EXPECT_EQ(page->snapshotDetails()->form()->labelTime()->text(), QStringLiteral("2"));
    SaveScreen(QStringLiteral("photo-self-timer-1920x1080.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->photoCount() == 1; }, 5000));
    SaveScreen(QStringLiteral("photo-taken-1920x1080.png"));
    // Without a compositor the badge shows its own shape only, whole, inside the window: the gallery
    // button under it stays visible.
    const GreenTips* badge = page->photoBadge();
    ASSERT_TRUE(badge && badge->isVisible());
    const QRegion badgeShape = (badge->mask().isEmpty() ? QRegion(badge->rect()) : badge->mask()).translated(badge->pos());
    const QPushButton* gallery = page->titlebar()->form()->btnGotoPhoto();
    const QRect button(gallery->mapToGlobal(QPoint(0, 0)), gallery->size());
    EXPECT_TRUE(badgeShape.intersects(button)) << "the badge stands on the button's top edge";
    EXPECT_FALSE(badgeShape.contains(button.center()));
    EXPECT_TRUE(page->geometry().contains(badgeShape.boundingRect()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->toolbar()->form()->btnTakeAPhoto()->isEnabled(); }, 3000));

    page->toolbar()->form()->btnVideo()->setChecked(true);
    QPushButton* record = page->toolbar()->form()->btnRecord();
    ASSERT_TRUE(record->isVisible());
    record->setChecked(true);
    ASSERT_TRUE(page->recordDetails()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->recordDetails()->form()->labelDetail2_1()->text().isEmpty(); }, 3000));
    SaveScreen(QStringLiteral("recording-1920x1080.png"));
    record->setChecked(false);
    EXPECT_EQ(page->videoCount(), 1);

    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = QTest::qWaitFor([&] { return page->settingsDialog() && page->settingsDialog()->isVisible(); }, 5000);
        if (shown) SaveScreen(QStringLiteral("settings-1920x1080.png"));
        if (page->settingsDialog()) page->settingsDialog()->form()->btnCancel_2()->click();
    });
    page->btnSettingClicked();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(page->settingsDialog()->isVisible());
}
