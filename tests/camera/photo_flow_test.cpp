// The photo flows over the fake engine: countdowns that end early, still images that never come,
// photos that cannot be written, bursts cut short, the photos-left estimate, the badges of new photos
// and the transition in full screen.
#include "camera/detail_popups.h"
#include "camera/full_screen_wnd.h"
#include "camera/mode_bar.h"
#include "camera/page_texts.h"
#include "camera/titlebar_widget.h"
#include "camera/transition_panel.h"
#include "tests/camera/flow_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <thread>

using flowtest::FlowTest;
using flowtest::kMegabyte;
namespace cmd = shutterbox::cmd;

namespace {

// The controls a capture disables.
bool CaptureControlsEnabled(CQvxCameraMainPage& page)
{
    IToolbar* bar = page.toolbar()->form();
    for (QPushButton* button : {bar->btnTakeAPhoto(), bar->btnSetting(), bar->btnPhoto(), bar->btnVideo(),
                                bar->btn_Zoom(), page.titlebar()->form()->btnGotoPhoto()})
        if (!button->isEnabled()) return false;
    return true;
}

}  // namespace

TEST_F(FlowTest, ACountdownEndedEarlyTakesNoPhotoAndGivesEveryControlBack)
{
    // A one-second self-timer shows its only number at once: the whole countdown is its last second.
    const std::uint32_t delay = 1;
    struct Way {
        const char* name;
        std::function<void(CQvxCameraMainPage&)> end;
    } const ways[] = {
        {"Escape", [](CQvxCameraMainPage& p) { p.OnEscClicked(); }},
        {"device loss", [](CQvxCameraMainPage& p) {
             QCoreApplication::postEvent(&p, new QEvent(pagemessage::Type(pagemessage::kDeviceLost)));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CDeviceConfigInfoMgr().SetCaptureDelay(delay);
        ASSERT_TRUE(startFlowPage());
        capturetest::Script().calls.clear();
        page->btnTakeAPhotoClicked();
        ASSERT_TRUE(page->CountdownRunning());
        EXPECT_FALSE(bar()->btnTakeAPhoto()->isEnabled());
        EXPECT_TRUE(page->snapshotDetails()->isVisible());

        way.end(*page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->CountdownRunning(); }, 2000));
        QTest::qWait(1500);  // past the moment the photo was due
        EXPECT_EQ(capturetest::Count(cmd::kGrabFrame), 0);
        EXPECT_TRUE(picturesFiles().isEmpty());
        EXPECT_TRUE(imports.photos.isEmpty());
        EXPECT_TRUE(CaptureControlsEnabled(*page));
        EXPECT_FALSE(page->snapshotDetails()->isVisible());
        page.reset();
    }
}

TEST_F(FlowTest, AStillImageThatNeverComesIsReplacedByThePreviewFrameAndALateOneIsDropped)
{
    capturetest::Script().formats = {{1600, 1200}};  // above the preview limit: the camera is asked
    ASSERT_TRUE(startFlowPage());
    page->setStillImageWait(300);
    page->btnTakeAPhotoClicked();
    EXPECT_EQ(capturetest::Count(cmd::kRequestStillImage), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.photos.size() == 1; }, 3000));
    EXPECT_EQ(picturesFiles().size(), 1);
    EXPECT_EQ(capturetest::Count(cmd::kGrabFrame), 1) << "the preview frame stands in";
    ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));

    // The still image arrives after all, on the engine's thread: it is no second photo.
    const fake::Script& script = capturetest::Script();
    ASSERT_TRUE(script.stillImageCallback);
    std::thread engine([&] { script.stillImageCallback(script.frame.data(), std::uint32_t(script.frame.size())); });
    engine.join();
    QTest::qWait(200);
    EXPECT_EQ(picturesFiles().size(), 1);
    EXPECT_EQ(imports.photos.size(), 1);
}

TEST_F(FlowTest, AStillImageFromTheCameraBecomesThePhoto)
{
    capturetest::Script().formats = {{1600, 1200}};
    ASSERT_TRUE(startFlowPage());
    page->btnTakeAPhotoClicked();
    const QByteArray still = win::ImageToPackedDib(testsupport::Pattern(160, 120));
    const fake::Script& script = capturetest::Script();
    std::thread engine([&] { script.stillImageCallback(reinterpret_cast<const std::uint8_t*>(still.constData()),
                                                       std::uint32_t(still.size())); });
    engine.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.photos.size() == 1; }, 3000));
    EXPECT_EQ(capturetest::Count(cmd::kGrabFrame), 0);
    EXPECT_TRUE(QFileInfo(imports.photos.first()).isFile());
}

TEST_F(FlowTest, APhotoThatCannotBeWrittenIsReportedAndTheControlsComeBack)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        pagetext::Id message;
    } const cases[] = {
        {"the camera gives no frame", [] { capturetest::Script().frame.clear(); }, pagetext::kPhotoNotSaved},
        {"the Pictures folder cannot be made",
         [this] {
             testsupport::WriteFile(home.filePath("blocker"), "x");
             testsupport::WriteFile(home.filePath(".config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/blocker/Pics\"\n");
         },
         pagetext::kNoPicturesFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ASSERT_TRUE(startFlowPage());
        flowtest::MessageCatcher catcher;
        page->btnTakeAPhotoClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.messages.isEmpty(); }, 3000));
        EXPECT_EQ(catcher.messages, QStringList{pagetext::Text(c.message)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));
        EXPECT_TRUE(imports.photos.isEmpty());
        EXPECT_EQ(page->photoCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Pics")));
        page.reset();
    }
}

TEST_F(FlowTest, ABurstHandsAllItsPhotosOverAtOnceAndAFailedShotEndsIt)
{
    CDeviceConfigInfoMgr().SetBoostNum(3);
    ASSERT_TRUE(startFlowPage());
    page->btnBoostShootClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.bursts.size() == 1; }, 5000));
    EXPECT_EQ(imports.bursts.first().size(), 3);
    EXPECT_EQ(picturesFiles().size(), 3);
    EXPECT_TRUE(imports.photos.isEmpty());
    EXPECT_EQ(page->photoCount(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));

    // The camera stops giving frames after the first shot of the next burst.
    flowtest::MessageCatcher catcher;
    page->btnBoostShootClicked();
    capturetest::Script().frame.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.bursts.size() == 2; }, 5000));
    EXPECT_EQ(imports.bursts.last().size(), 1) << "the photos saved so far";
    EXPECT_TRUE(QTest::qWaitFor([&] { return catcher.messages.size() == 1; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));
}

// The take-photo buttons of the window and of the full screen take a burst while they are held down,
// and a single photo when they are clicked.
TEST_F(FlowTest, HoldingTheShutterTakesABurstAndClickingItOnePhoto)
{
    CDeviceConfigInfoMgr().SetBoostNum(2);
    ASSERT_TRUE(startFlowPage());
    for (QPushButton* shutter : {bar()->btnTakeAPhoto(), page->modeBar()->form()->btnTakeAPhoto()}) {
        imports = {};
        shutter->setDown(true);
        emit shutter->pressed();
        ASSERT_TRUE(QTest::qWaitFor([&] { return imports.bursts.size() == 1; }, 5000));
        EXPECT_EQ(imports.bursts.first().size(), 2);
        EXPECT_FALSE(shutter->isDown()) << "the burst takes the button's press";
        ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));

        shutter->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return imports.photos.size() == 1; }, 5000));
        EXPECT_EQ(imports.bursts.size(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));
    }
}

TEST_F(FlowTest, PhotosLeftShowOnlyForLargePicturesAndAtMostAHundred)
{
    struct Case {
        std::pair<int, int> format;
        std::uint64_t free;
        bool shown;
    } const cases[] = {
        {{1600, 1200}, 100 * kMegabyte, true},   // 91 photos
        {{1600, 1200}, 200 * kMegabyte, false},  // 182: more than are ever counted
        {{1024, 768}, 10 * kMegabyte, false},    // no estimate for small pictures
    };
    for (const Case& c : cases) {
        capturetest::Script().formats = {c.format};
        ASSERT_TRUE(startFlowPage());
        facts->freeBytes = c.free;
        page->setStillImageWait(100);
        page->btnTakeAPhotoClicked();
        const QString detail = page->snapshotDetails()->form()->labelDetail()->text();
        const std::uint64_t left = camera::EstimatePhotosLeft(c.free, QSize(c.format.first, c.format.second));
        EXPECT_EQ(detail.contains(pagetext::Text(pagetext::kPhotosLeft).arg(left)), c.shown) << detail.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 3000));
        page.reset();
    }
}

TEST_F(FlowTest, NewPhotosAreCountedOnABadgeAndTheGalleryButtonBlinksForFiveSeconds)
{
    ASSERT_TRUE(startFlowPage());
    page->btnTakeAPhotoClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->photoCount() == 1; }, 3000));
    ASSERT_TRUE(page->photoBadge());
    EXPECT_TRUE(page->photoBadge()->isVisible());
    EXPECT_EQ(page->photoBadge()->form()->label()->text(), QStringLiteral("1"));
    QPushButton* gallery = page->titlebar()->form()->btnGotoPhoto();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gallery->isChecked(); }, 1000)) << "the button blinks";
    ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));

    page->btnTakeAPhotoClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->photoCount() == 2; }, 3000));
    EXPECT_EQ(page->photoBadge()->form()->label()->text(), QStringLiteral("2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gallery->isCheckable(); }, 7000)) << "the blinking ends";
}

// Closing the window in the middle of a burst hands every shot taken so far to the library: no photo
// stays on the disk without its place in the library.
TEST_F(FlowTest, ClosingTheWindowDuringABurstHandsItsShotsOver)
{
    CDeviceConfigInfoMgr().SetBoostNum(5);
    ASSERT_TRUE(startFlowPage());
    page->btnBoostShootClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picturesFiles().size() >= 2; }, 5000));
    page->close();
    page.reset();
    const QStringList files = picturesFiles();
    ASSERT_LT(files.size(), 5) << "the burst ended with the window";
    ASSERT_EQ(imports.bursts.size(), 1);
    QStringList imported;
    for (const QString& path : imports.bursts.first()) imported << QFileInfo(path).fileName();
    EXPECT_EQ(imported, files);
}

// In full screen the snapshot transition plays over the full screen itself, wherever its monitor stands.
TEST_F(FlowTest, TheFullScreenTransitionPlaysOnThePagesOwnScreen)
{
    ASSERT_TRUE(startFlowPage());
    page->SetFullScreen(true);
    CFullScreenWnd* full = page->fullScreenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
    full->move(100, 50);  // as on a second monitor, right of and below the first
    page->btnTakeAPhotoClicked();
    ASSERT_TRUE(page->transition());
    EXPECT_EQ(page->transition()->geometry(), full->geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureControlsEnabled(*page); }, 2000));
}
