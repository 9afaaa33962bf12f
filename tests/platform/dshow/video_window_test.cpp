// The video renderer's picture in a window: placed by its owner (windowed), and drawn into a
// destination rectangle of a clipping window with letterbox bars (windowless). Each test saves a
// screenshot in build/screenshots/dshow/.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/dshow/picture_scaler.h"
#include "platform/dshow/video_renderer.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace dshowtest {
namespace {

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
        ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
        ASSERT_EQ(S_OK, graph->FindFilterByName(u"Video Renderer", renderer.put()));
        renderer.as<IVideoPresentation>()->SetPresentationObserver([this](REFERENCE_TIME, const QImage& picture) {
            std::lock_guard lock(mutex);
            shown = picture.copy();
        });
        owner.setAutoFillBackground(true);
        QPalette palette = owner.palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 255));
        owner.setPalette(palette);
    }

    // Pauses on the first picture and returns the window as it looks then.
    QImage PausedWindow(const QString& name)
    {
        LONG state = 0;
        EXPECT_TRUE(Succeeded(graph.as<IMediaControl>()->Pause()));
        EXPECT_EQ(S_OK, graph.as<IMediaControl>()->GetState(5000, &state));
        QImage window;
        WaitFor([&] {
            window = owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return window.pixel(window.width() / 2, window.height() / 2) != qRgb(0, 0, 255);
        }, 5000);
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        window.save(QStringLiteral(QZ_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
        return window;
    }
    QRgb Picture(int x, int y)
    {
        std::lock_guard lock(mutex);
        return shown.pixel(x, y);
    }

    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ComPtr<IGraphBuilder> graph = NewGraph();
    ComPtr<IBaseFilter> renderer;
    QWidget owner;
    std::mutex mutex;
    QImage shown;
};

TEST_F(VideoWindowTest, WindowedThePictureFillsWhereTheOwnerPlacesIt)
{
    owner.resize(400, 300);
    owner.show();
    ComPtr<IVideoWindow> window = graph.as<IVideoWindow>();
    ASSERT_EQ(S_OK, window->put_Owner(&owner));
    ASSERT_EQ(S_OK, window->put_WindowStyle(0x56000000));
    ASSERT_EQ(S_OK, window->SetWindowPosition(40, 30, 320, 240));
    ASSERT_EQ(S_OK, window->put_Visible(OATRUE));
    const QImage shot = PausedWindow(QStringLiteral("windowed"));
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0, 0, 255));  // the owner around the picture
    for (const QPoint p : {QPoint(20, 20), QPoint(160, 120), QPoint(300, 200)})
        EXPECT_EQ(shot.pixel(p + QPoint(40, 30)), Picture(p.x(), p.y())) << p.x() << "," << p.y();

    ASSERT_EQ(S_OK, window->put_Owner(nullptr));
    EXPECT_EQ(renderer.as<IVideoPresentation>()->Surface(), nullptr);
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 && std::abs(qBlue(a) - qBlue(b)) <= 3;
}

// A place of another size than the picture gets the picture resized for it, also when the place
// changes while paused (until the next picture comes, the widget stretches the one it has).
TEST_F(VideoWindowTest, WindowedThePictureIsResizedForItsPlace)
{
    owner.resize(400, 300);
    owner.show();
    ComPtr<IVideoWindow> window = graph.as<IVideoWindow>();
    ASSERT_EQ(S_OK, window->put_Owner(&owner));
    ASSERT_EQ(S_OK, window->put_WindowStyle(0x56000000));
    ASSERT_EQ(S_OK, window->SetWindowPosition(120, 90, 160, 120));
    QImage shot = PausedWindow(QStringLiteral("windowed_half"));
    EXPECT_TRUE(RastrumScales());
    // Points well inside the test picture's bars and fields.
    const QPoint points[] = {QPoint(100, 50), QPoint(220, 50), QPoint(60, 228), QPoint(300, 228)};
    for (const QPoint p : points)
        EXPECT_PRED2(Near, shot.pixel(QPoint(120, 90) + p / 2), Picture(p.x(), p.y())) << p.x() << "," << p.y();

    ASSERT_EQ(S_OK, window->SetWindowPosition(0, 0, 400, 300));
    ASSERT_TRUE(WaitFor([&] { return owner.grab().toImage().pixel(5, 5) != qRgb(0, 0, 255); }, 5000));
    std::int64_t next = 400000;
    ASSERT_EQ(S_OK, graph.as<IMediaSeeking>()->SetPositions(&next, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    shot = PausedWindow(QStringLiteral("windowed_larger"));
    for (const QPoint p : points)
        EXPECT_PRED2(Near, shot.pixel(p * 400 / 320), Picture(p.x(), p.y())) << p.x() << "," << p.y();
    ASSERT_EQ(S_OK, window->put_Owner(nullptr));
}

TEST_F(VideoWindowTest, WindowlessThePictureIsLetterboxedInItsDestination)
{
    owner.resize(640, 240);
    owner.show();
    ASSERT_EQ(S_OK, renderer.as<IVMRFilterConfig9>()->SetRenderingMode(VMRMode_Windowless));
    ComPtr<IVMRWindowlessControl9> windowless = renderer.as<IVMRWindowlessControl9>();
    ASSERT_TRUE(windowless);
    ASSERT_EQ(S_OK, windowless->SetVideoClippingWindow(&owner));
    ASSERT_EQ(S_OK, windowless->SetAspectRatioMode(VMR_ARMODE_LETTER_BOX));
    ASSERT_EQ(S_OK, windowless->SetBorderColor(0x0000FF));  // red, as a COLORREF
    const win::RECT destination{0, 0, 640, 240};
    ASSERT_EQ(S_OK, windowless->SetVideoPosition(nullptr, &destination));
    const QImage shot = PausedWindow(QStringLiteral("windowless"));
    EXPECT_EQ(shot.pixel(20, 120), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(620, 120), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(160 + 100, 50), Picture(100, 50));

    BYTE* dib = nullptr;
    ASSERT_EQ(S_OK, windowless->GetCurrentImage(&dib));
    win::BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    EXPECT_EQ(header.biWidth, 320);
    // The DIB's rows are bottom-up: its first row is the picture's last.
    std::uint32_t firstPixel = 0;
    std::memcpy(&firstPixel, dib + sizeof header, 4);
    EXPECT_EQ(firstPixel & 0xFFFFFF, Picture(0, 239) & 0xFFFFFF);
    CoTaskMemFree(dib);
}

}  // namespace
}  // namespace dshowtest
