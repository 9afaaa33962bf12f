// The engine as the device layer sees it, with the synthetic camera: enumeration, formats, the
// preview in a widget, frames, photos, the zoom, unplugging, and what it refuses.
#include "tests/platform/shutterbox/engine_fixture.h"

#include "platform/shutterbox/api/shutterbox_message_event.h"
#include "platform/win/dib.h"
#include "platform/win/dib_image.h"
#include "platform/win/types.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <thread>

using namespace testsupport;
namespace cmd = shutterbox::cmd;

// Commands go to the engine through the fixture's client, and the tests compare statuses, values
// read back, frames and pixels; status 0 means accepted, anything else refused. Frames, photos and
// notifications arrive in their own time, so the tests poll with `WaitFor` or wait on `g_still`
// before judging them. The caught photo and events live in globals shared by the tests and are
// cleared before use. An opened camera is kept in `device`, so that the fixture destroys it even
// when an assertion ends a test early.
TEST_F(EngineTest, OffersTheSyntheticCameraWithItsMicrophone)
{
    const auto cameras = engine.cameras();
    const auto synthetic = std::find_if(cameras.begin(), cameras.end(), [](const shutterbox::VideoDeviceInfo& r) {
        return win::FromUtf16(r.displayName) == QStringLiteral("QZ Synthetic Camera");
    });
    ASSERT_NE(synthetic, cameras.end());
    EXPECT_EQ(win::FromUtf16(synthetic->secondName), QStringLiteral("synthetic:0"));
    EXPECT_NE(synthetic->hasOwnAudio, 0u);
    const auto microphones = engine.microphones();
    EXPECT_TRUE(std::any_of(microphones.begin(), microphones.end(), [](const shutterbox::AudioDeviceInfo& r) {
        return win::FromUtf16(r.displayName) == QStringLiteral("QZ Synthetic Microphone");
    }));
}

TEST_F(EngineTest, SyntheticCameraIsHiddenWhenAskedEvenWithoutAnyOtherCamera)
{
    // Counts by the common start of the names, so the same lambda serves camera and microphone
    // records.
    const auto synthetic = [](const auto& records) {
        return std::count_if(records.begin(), records.end(), [](const auto& r) {
            return win::FromUtf16(r.displayName).startsWith(QStringLiteral("QZ Synthetic"));
        });
    };
    // The checks up to the restoring line are EXPECTs, which carry on after a failure, so a failed
    // check cannot leave the changed variable to later tests.
    const QByteArray previous = qgetenv("QZ_SYNTHETIC_CAMERA");
    qputenv("QZ_SYNTHETIC_CAMERA", "0");
    EXPECT_EQ(synthetic(engine.cameras()), 0);
    EXPECT_EQ(synthetic(engine.microphones()), 0);
    // Unset: offered exactly when there is no other camera.
    qunsetenv("QZ_SYNTHETIC_CAMERA");
    const auto cameras = engine.cameras();
    const auto offered = synthetic(cameras);
    // Holds on machines with and without a camera. Alone, the synthetic one gives offered 1 of 1,
    // so 1 is expected; beside a real camera, offered 0 of 1 expects 0. An empty list gives 0 ==
    // 0, expects 1 and fails, as does a synthetic camera listed next to a real one.
    EXPECT_EQ(offered, std::size_t(offered) == cameras.size() ? 1 : 0);
    qputenv("QZ_SYNTHETIC_CAMERA", previous);
}

TEST_F(EngineTest, ListsFormatsAndRunsAtTheNearestOfferedSize)
{
    device = engine.openSyntheticCamera();
    ASSERT_NE(device, 0u);
    const std::int32_t count = engine.read(device, cmd::kFormatCount);
    ASSERT_GE(count, 3);
    bool large = false;
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t size[2] = {};
        ASSERT_EQ(engine.send(device, cmd::kFormatSize, At(k), At(size)), 0);
        // At least one format must exceed 1024 x 768 in both directions; the photo test further
        // down relies on such a size.
        large = large || (size[0] > 1024 && size[1] > 768);
    }
    EXPECT_TRUE(large);
    // Indices run from 0 to count - 1, so the count itself is the first one that must be refused.
    std::int32_t past = count;
    std::int32_t size[2] = {};
    EXPECT_NE(engine.send(device, cmd::kFormatSize, At(past), At(size)), 0);

    // An offered size is kept, 800 x 600 falls to 640 x 480, and 100 x 100 rises to 160 x 120. The
    // stream is never started here: the size is already settled when it is set.
    const struct {
        int askW, askH, runW, runH;
    } cases[] = {{320, 240, 320, 240}, {800, 600, 640, 480}, {100, 100, 160, 120}};
    for (const auto& c : cases) {
        ASSERT_EQ(engine.sendValues(device, cmd::kSetFrameSize, c.askW, c.askH), 0);
        std::int32_t w = 0, h = 0;
        engine.send(device, cmd::kVideoSize, At(w), At(h));
        EXPECT_EQ(w, c.runW) << c.askW << "x" << c.askH;
        EXPECT_EQ(h, c.runH) << c.askW << "x" << c.askH;
    }
}

// Judges the preview by single pixels of the grabbed window, at places where the bars, the black
// number panel and the picture can be told apart.
TEST_F(EngineTest, PreviewFillsTheWindowKeepingAspectAndMirrorsWhenFlipped)
{
    QWidget window;
    window.resize(400, 200);
    window.show();
    openAndStart(640, 480);
    ASSERT_EQ(engine.send(device, cmd::kSetVideoWindow, reinterpret_cast<std::uintptr_t>(&window)), 0);
    const auto picture = [&window] { return window.grab().toImage(); };
    // Before the first frame is painted the picture area is black; two points are tried, so one
    // dark spot in the picture does not hold up the wait.
    ASSERT_TRUE(WaitFor([&] { return !IsBlack(picture().pixel(200, 100)) || !IsBlack(picture().pixel(200, 150)); }));

    // 4:3 in 400 x 200: a 267-pixel-wide picture in the middle, black on both sides.
    const QImage shown = picture();
    EXPECT_TRUE(IsBlack(shown.pixel(5, 100)));
    EXPECT_TRUE(IsBlack(shown.pixel(394, 100)));
    // The frame number sits on a black panel in the picture's top left corner, or top right when
    // the preview is mirrored.
    const int left = (400 - 267) / 2, right = left + 266;
    // With left = (400 - 267) / 2 = 66 and right = 332, the samples are at x 68 and 330, two
    // pixels inside the picture. Only the panel's side may be black.
    EXPECT_TRUE(IsBlack(shown.pixel(left + 2, 2)));
    EXPECT_FALSE(IsBlack(shown.pixel(right - 2, 2)));
    // Value 1 turns the mirroring on while the stream runs. The change shows with a later frame,
    // hence the wait on the right corner before the left one is checked.
    ASSERT_EQ(engine.sendValues(device, cmd::kSetPreviewQuality, 1), 0);
    ASSERT_TRUE(WaitFor([&] { return IsBlack(picture().pixel(right - 2, 2)); }));
    EXPECT_FALSE(IsBlack(picture().pixel(left + 2, 2)));

    // The running stream reports itself; stopping it is seen too.
    EXPECT_NE(engine.read(device, cmd::kGraphRunning), 0);
    // This command ends the preview as well, and the stop must be complete when it returns,
    // because the state is read without waiting.
    ASSERT_EQ(engine.sendValues(device, cmd::kStopRecordGraph, 1), 0);
    EXPECT_EQ(engine.read(device, cmd::kGraphRunning), 0);
}

TEST_F(EngineTest, GrabsTheCurrentFrameAndCutsOutThePanRectangle)
{
    openAndStart(640, 480);
    ASSERT_TRUE(WaitFor([&] { return !engine.grabFrame(device).isNull(); }));
    EXPECT_EQ(engine.grabFrame(device).size(), QSize(640, 480));

    shutterbox::PanRect whole{};
    ASSERT_EQ(engine.send(device, cmd::kGetPanRect, At(whole)), 0);
    // The rectangle's right and bottom edges are part of it, so the whole 640 x 480 picture ends
    // at 639 and 479.
    EXPECT_EQ(whole.right, 639);
    EXPECT_EQ(whole.bottom, 479);

    // With both edges included, the width is 479 - 159 + 1 = 321 and the height 359 - 119 + 1 =
    // 241, the size waited for below.
    shutterbox::PanRect half{159, 119, 479, 359};
    ASSERT_EQ(engine.send(device, cmd::kSetPanRect, At(half)), 0);
    ASSERT_TRUE(WaitFor([&] { return engine.grabFrame(device).size() == QSize(321, 241); }));
    shutterbox::PanRect back{};
    engine.send(device, cmd::kGetPanRect, At(back));
    EXPECT_EQ(back.left, 159);
    EXPECT_EQ(back.bottom, 359);

    // Left 300 lies beyond right 100, which must be refused.
    shutterbox::PanRect inverted{300, 0, 100, 100};
    EXPECT_NE(engine.send(device, cmd::kSetPanRect, At(inverted)), 0);
    // Without the pan-and-zoom option the rectangle is refused and the whole picture shows.
    std::uint32_t flags = shutterbox::kOptionBit2;
    // The flags replace the earlier ones, and this also drops the rectangle accepted before: full
    // frames return without another pan command.
    ASSERT_EQ(engine.send(device, cmd::kSetOptionFlags, At(flags)), 0);
    EXPECT_NE(engine.send(device, cmd::kSetPanRect, At(half)), 0);
    ASSERT_TRUE(WaitFor([&] { return engine.grabFrame(device).size() == QSize(640, 480); }));
}

TEST_F(EngineTest, TextOverlayLightsTheBottomRightCorner)
{
    openAndStart(640, 480);
    ASSERT_TRUE(WaitFor([&] { return !engine.grabFrame(device).isNull(); }));
    QImage white(200, 150, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QByteArray dib = win::ImageToPackedDib(white, 32);
    // The command takes the address of a variable that holds the bitmap's address. The array
    // behind it is a named local, so the pointer stays valid while the overlay is on.
    std::uintptr_t bitmap = reinterpret_cast<std::uintptr_t>(dib.constData());
    std::int32_t on = 1;
    ASSERT_EQ(engine.send(device, cmd::kSetTextOverlay, At(on), At(bitmap)), 0);
    // A twelfth of the height (40 pixels), 1/40 of the height (12 pixels) from the corner.
    const auto corner = [&] { return engine.grabFrame(device).pixelColor(640 - 12 - 20, 480 - 12 - 20); };
    // The sampled point is (608, 448), 20 pixels in from the overlay's outer edges and so halfway
    // up its 40 pixels. Frames already under way may lack the overlay, so the colour is waited
    // for.
    ASSERT_TRUE(WaitFor([&] { return corner() == QColor(Qt::white); }));
    on = 0;
    ASSERT_EQ(engine.send(device, cmd::kSetTextOverlay, At(on), At(bitmap)), 0);
    ASSERT_TRUE(WaitFor([&] { return corner() != QColor(Qt::white); }));

    // The same picture in 24 bits must be refused. The overlay is asked for as on again, so the
    // refusal concerns the bitmap and not a request to switch off.
    const QByteArray rgb24 = win::ImageToPackedDib(white, 24);
    bitmap = reinterpret_cast<std::uintptr_t>(rgb24.constData());
    on = 1;
    EXPECT_NE(engine.send(device, cmd::kSetTextOverlay, At(on), At(bitmap)), 0);
}

TEST_F(EngineTest, PhotoArrivesAtTheLargestSizeOnAnEngineThreadAndThePreviewGoesOn)
{
    openAndStart(640, 480);
    // The callback's address is the parameter itself here, not the address of a variable holding
    // it.
    ASSERT_EQ(engine.send(device, cmd::kSetStillImageCallback, reinterpret_cast<std::uintptr_t>(&CatchStill)), 0);
    // The wait returns at once when a photo is already held, so one left by an earlier test would
    // pass for the new one.
    g_still.clear();
    ASSERT_EQ(engine.send(device, cmd::kRequestStillImage), 0);
    ExpectLargePhotoFromAnEngineThread();

    // The photo is larger than the preview, so the size, the frames and the running state are
    // checked afterwards to show that the stream is back at 640 x 480.
    std::int32_t w = 0, h = 0;
    engine.send(device, cmd::kVideoSize, At(w), At(h));
    EXPECT_EQ(QSize(w, h), QSize(640, 480));
    ASSERT_TRUE(WaitFor([&] { return engine.grabFrame(device).size() == QSize(640, 480); }));
    EXPECT_NE(engine.read(device, cmd::kGraphRunning), 0);
}

// A photo at another size than the preview's arrives at the camera's size nearest to the one asked for,
// and the preview goes on at its own size.
TEST_F(EngineTest, PhotoArrivesAtTheSizeAskedForAndThePreviewGoesOn)
{
    openAndStart(640, 480);
    ASSERT_EQ(engine.send(device, cmd::kSetStillImageCallback, reinterpret_cast<std::uintptr_t>(&CatchStill)), 0);
    // The cases cover a size above the preview's, one below it, and one that is not offered: 800 x
    // 600 comes as 640 x 480, the same choice as for the preview.
    for (const auto& [asked, delivered] : {std::pair(QSize(1280, 720), QSize(1280, 720)),
                                           std::pair(QSize(160, 120), QSize(160, 120)),
                                           std::pair(QSize(800, 600), QSize(640, 480))}) {
        // Without clearing in each round, the photo of the round before would satisfy the wait.
        g_still.clear();
        std::int32_t w = asked.width(), h = asked.height();
        ASSERT_EQ(engine.send(device, cmd::kRequestStillImage, At(w), At(h)), 0);
        const QByteArray photo = g_still.wait(10);
        const auto dib = win::InspectPackedDib(photo.constData(), std::size_t(photo.size()));
        ASSERT_TRUE(dib.has_value()) << asked.width() << "x" << asked.height();
        EXPECT_EQ(QSize(dib->width, dib->height), delivered);
    }
    std::int32_t w = 0, h = 0;
    engine.send(device, cmd::kVideoSize, At(w), At(h));
    EXPECT_EQ(QSize(w, h), QSize(640, 480));
    ASSERT_TRUE(WaitFor([&] { return engine.grabFrame(device).size() == QSize(640, 480); }));
}

TEST_F(EngineTest, UnpluggedCameraIsReportedThroughTheWindowAndTheEventCallback)
{
    QWidget window;
    NotificationCatcher catcher;
    window.installEventFilter(&catcher);
    // The variable is set only around the opening, so cameras opened later are not lost as well.
    qputenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER", "15");
    device = engine.openSyntheticCamera();
    qunsetenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER");
    ASSERT_NE(device, 0u);
    // The window is given before the stream starts, so that it is there to receive the
    // notification when the loss comes.
    ASSERT_EQ(engine.send(device, cmd::kSetVideoWindow, reinterpret_cast<std::uintptr_t>(&window)), 0);
    ASSERT_EQ(engine.sendValues(device, cmd::kStartPreviewGraph, 0, 1), 0);
    ASSERT_TRUE(WaitFor([&] { return !catcher.lParams.empty(); }));
    EXPECT_EQ(engine.read(device, cmd::kGraphRunning), 0);

    g_events.clear();
    // A value that belongs to no notification must be refused and raise no event. Had it reached
    // the callback, the list compared below would hold more than the single loss event.
    EXPECT_NE(engine.send(device, cmd::kHandleNotification, catcher.lParams.front() + 1000, device,
                          reinterpret_cast<std::uintptr_t>(&CatchEvent)), 0);
    EXPECT_EQ(engine.send(device, cmd::kHandleNotification, catcher.lParams.front(), device,
                          reinterpret_cast<std::uintptr_t>(&CatchEvent)), 0);
    EXPECT_EQ(g_events, std::vector<std::int32_t>{shutterbox::kEventDeviceLost});
    // A lost device does not start again.
    EXPECT_NE(engine.sendValues(device, cmd::kStartPreviewGraph, 0, 1), 0);
}

// The page stands over the given window, modal, in the desktop's own look: a dark window's light text
// colour does not reach the page's light ground.
TEST_F(EngineTest, PropertyPageOpensModallyOverTheGivenWindow)
{
    // The window's colours differ from the desktop's on purpose: a page that took over the style
    // sheet would fail the two colour checks at the end.
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { color: rgb(190, 190, 190); background-color: rgb(40, 40, 40); }"));
    window.show();
    device = engine.openSyntheticCamera();
    ASSERT_NE(device, 0u);
    // The page is closed as soon as it is up; should it never come up as the modal window, every
    // dialog is closed after the deadline, so the test fails instead of hanging.
    QWidget* shown = nullptr;
    QWindow* over = nullptr;
    QColor ink;
    QColor ground;
    QDeadlineTimer deadline(10000);
    QTimer poll;
    // The command below returns only after the page has closed, so the page has to be examined and
    // closed from this timer, which runs inside the page's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Everything needed is copied out while the page is open; afterwards this pointer is
            // only compared with null, as the page may be gone.
            shown = modal;
            over = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
            const QLabel* text = modal->findChild<QLabel*>();
            // A page without a label yields an invalid colour, which fails the comparison below.
            ink = text ? text->palette().color(QPalette::WindowText) : QColor();
            ground = modal->palette().color(QPalette::Window);
            modal->close();
        } else if (deadline.hasExpired()) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog*>(top)) top->close();
        }
    });
    poll.start(10);
    // Unlike the video window command, this one takes the address of a variable that holds the
    // window's address.
    std::uintptr_t handle = reinterpret_cast<std::uintptr_t>(&window);
    EXPECT_EQ(engine.send(device, cmd::kShowPropertyPage, At(handle)), 0);
    poll.stop();
    ASSERT_NE(shown, nullptr);
    // Being modal is not enough: the page's window must have the given window as its transient
    // parent, which ties it to that window on the desktop.
    EXPECT_EQ(over, window.windowHandle());
    EXPECT_EQ(ink, QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(ground, QApplication::palette().color(QPalette::Window));
}

TEST_F(EngineTest, RefusesWhatItDoesNotServe)
{
    EXPECT_NE(engine.send(0x1234, cmd::kGraphRunning), 0);  // not a handle of the engine
    EXPECT_EQ(engine.create(77), 0u);
    // A tuner object can be created, but starting it is refused. It is destroyed here because the
    // fixture looks after `device` alone.
    const std::uintptr_t tuner = engine.create(shutterbox::kDigitalTunerObject);
    ASSERT_NE(tuner, 0u);
    EXPECT_NE(engine.sendValues(tuner, cmd::kTunerStart, 0), 0);
    EXPECT_EQ(engine.destroy(shutterbox::kDigitalTunerObject, tuner), 0);

    device = engine.openSyntheticCamera();
    ASSERT_NE(device, 0u);
    // These commands go to a properly opened camera, so the refusal comes from the command and not
    // from a bad handle.
    for (const std::uint32_t id : {cmd::kTeletextShowPage, cmd::kAnalogSignal, cmd::kSetDvOption, cmd::kDigitalSignal})
        EXPECT_NE(engine.sendValues(device, id, 0, 0, 0), 0) << std::hex << id;
    // No picture and no photo before the stream runs.
    EXPECT_TRUE(engine.grabFrame(device).isNull());
    // The callback is set first, leaving the stream that was never started as the reason for the
    // refusal.
    engine.send(device, cmd::kSetStillImageCallback, reinterpret_cast<std::uintptr_t>(&CatchStill));
    EXPECT_NE(engine.send(device, cmd::kRequestStillImage), 0);
    // A window handle that names no widget.
    int notAWidget = 0;
    // The address is a valid one but belongs to an int, so the engine has to tell widgets from
    // other addresses without relying on the pointer.
    EXPECT_NE(engine.send(device, cmd::kSetVideoWindow, At(notAWidget)), 0);
}
