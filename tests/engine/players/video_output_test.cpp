// The picture in the video window: black bands around the picture rectangle (painted by the
// window itself when the renderer is windowed, by the renderer when windowless), snapshots from
// the snapshot filter, the windowless renderer or the graph, and the aspect read from the renderer.
#include "tests/engine/players/player_fixtures.h"

#include "platform/win/global_memory.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstring>

namespace playertest {
namespace {

using dshowtest::FilterNames;
using dshowtest::SilentAudioRenderer;
using dshowtest::WaitFor;

class VideoOutputTest : public ::testing::Test {
protected:
    // Opens the 320x240 clip in a parent of the given size and pauses it. GetState blocks for up
    // to 5000 ms while the pause completes, so the renderer normally holds a frame when the test
    // goes on.
    std::unique_ptr<TestGraphPlayer> OpenPaused(int width, int height, std::uint32_t flags)
    {
        parent.resize(width, height);
        parent.show();
        // The fixture owns the request so that it outlives the returned player. A second call
        // replaces it, so the earlier player must be gone by then, as it is at the end of each
        // loop pass below.
        request = std::make_unique<Request>(testsupport::FixturePath(QStringLiteral("short.mp4")),
                                            StreamInfo(264, 200, 320, 240, 2000), &parent, flags);
        auto made = MakePlayer(*request);
        EXPECT_EQ(S_OK, made->Open());
        EXPECT_EQ(1, made->PlayPause());
        LONG state = 0;
        QueryAs<IMediaControl>(made->graph())->GetState(5000, &state);
        return made;
    }
    static bool Dark(QRgb pixel) { return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8; }

    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
    std::unique_ptr<Request> request;
};

TEST_F(VideoOutputTest, BandsAroundThePictureRectangle)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        int width, height;
        RECT picture;
    };
    // The 320x240 picture keeps its 4:3 shape. In 640x240 the height limits it to 320 pixels
    // across, which leaves (640 - 320) / 2 = 160 on each side; in 320x480 the width limits it to
    // 240 rows, which leaves 120 above and below.
    const Case cases[] = {
        {"windowless-sides", 0, 640, 240, {160, 0, 480, 240}},
        {"windowed-sides", 0x200, 640, 240, {160, 0, 480, 240}},
        {"windowed-top-bottom", 0x200, 320, 480, {0, 120, 320, 360}},
    };
    for (const Case& c : cases) {
        auto made = OpenPaused(c.width, c.height, c.flags);
        RECT picture;
        ASSERT_EQ(1, made->GetVideoRect(&picture));
        EXPECT_EQ(c.picture, picture) << c.name;
        QImage shot;
        // Wait until the picture is drawn: its centre is the test pattern, not a band or background.
        const QPoint centre((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2 + 30);
        // Each try grabs a new image into shot, and the one that met the condition is then saved
        // and probed below.
        ASSERT_TRUE(WaitFor(
            [&] {
                shot = made->videoWindow()->grab().toImage();
                return !Dark(shot.pixel(centre)) && shot.pixel(centre) != player::VideoWindowBackground().rgb();
            },
            5000))
            << c.name;
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(c.name)));
        // The right and bottom of a RECT are exclusive, so these probes lie two pixels outside
        // each edge. For {160, 0, 480, 240} that gives x = 158 and x = 481, while the probes at y
        // = -2 and y = 241 fall outside the window and are skipped.
        const QPoint bands[] = {{picture.left - 2, c.height / 2}, {picture.right + 1, c.height / 2},
                                {c.width / 2, picture.top - 2}, {c.width / 2, picture.bottom + 1}};
        for (const QPoint& band : bands) {
            if (band.x() < 0 || band.y() < 0 || band.x() >= c.width || band.y() >= c.height) continue;
            EXPECT_TRUE(Dark(shot.pixel(band))) << c.name << " at " << band.x() << "," << band.y();
        }
        // The picture's top row begins with a black band of its own, then red.
        const QRgb red = shot.pixel(picture.left + 60, picture.top + 2);
        EXPECT_TRUE(qRed(red) > 240 && qGreen(red) < 16 && qBlue(red) < 16) << c.name << " " << std::hex << red;
    }
}

TEST_F(VideoOutputTest, SnapshotIsAPackedDibOfThePictureShown)
{
    for (const std::uint32_t flags : {0u, 0x200u}) {
        auto made = OpenPaused(320, 240, flags);
        win::HGLOBAL image = made->PlaySnap(0);
        ASSERT_NE(nullptr, image) << flags;
        win::BITMAPINFOHEADER header;
        std::memcpy(&header, win::GlobalLock(image), sizeof header);
        win::GlobalUnlock(image);
        EXPECT_EQ(320, header.biWidth);
        EXPECT_EQ(240, std::abs(header.biHeight));
        // DIB rows are padded to whole 32-bit words: at 24 bits a pixel, 7680 bits make 960 bytes.
        // With the 40-byte header the block must then be 960 * 240 + 40 = 230440 bytes, which
        // leaves no room for a palette or trailing slack.
        const std::size_t stride = (std::size_t(header.biBitCount) * 320 + 31) / 32 * 4;
        EXPECT_EQ(stride * 240 + 40, win::GlobalSize(image)) << flags;
        win::GlobalFree(image);
    }
}

TEST_F(VideoOutputTest, TheSnapshotFilterComesFirst)
{
    auto made = OpenPaused(320, 240, 0);
    win::HGLOBAL fromFilter = win::GlobalAlloc(win::GMEM_MOVEABLE, 64);
    ComPtr<IBaseFilter> snapshot(new RecordingFilter(player::clsid::Snapshot, {player::iid::SnapshotImage},
                                                     [&](const GUID&, unsigned operation, const std::intptr_t* args) {
                                                         if (operation != 5) return E_FAIL;
                                                         *reinterpret_cast<win::HGLOBAL*>(args[0]) = fromFilter;
                                                         return S_OK;
                                                     }));
    ASSERT_EQ(S_OK, made->graph()->AddFilter(snapshot.get(), u"Veltrane Snapshot"));
    // Getting the very same handle back shows that the filter's answer wins and is not copied; the
    // caller then owns it and frees it.
    EXPECT_EQ(fromFilter, made->PlaySnap(0));
    win::GlobalFree(fromFilter);
}

TEST_F(VideoOutputTest, StretchModeAndTheRenderersInterfaces)
{
    auto made = OpenPaused(640, 240, 0);
    EXPECT_EQ(1, made->PlaySetStrechMode(0));
    RECT rect;
    made->GetVideoRect(&rect);
    // With the aspect kept, a window of this size shows the picture at {160, 0, 480, 240}; mode 0
    // fills the window instead.
    EXPECT_EQ((RECT{0, 0, 640, 240}), rect);
    ComPtr<IBaseFilter> renderer;
    EXPECT_EQ(S_OK, made->GetSpecialInterface(1, renderer.put()));
    EXPECT_TRUE(renderer);
    EXPECT_EQ(E_FAIL, made->GetSpecialInterface(2, renderer.put()));
    void* own = nullptr;
    EXPECT_EQ(E_FAIL, made->GetVelRenderIVRFVMRInterface(&own));
    // The aspect follows the renderer's connection (square pixels: the frame's 4:3).
    made->info().aspectX = 16;
    made->info().aspectY = 9;
    // The planted 16:9 differs from the connection, so the first refresh corrects it and answers
    // 1; the second finds nothing to change and answers 0.
    EXPECT_EQ(1, made->RefreshAspect());
    EXPECT_EQ(4, made->streamInfo().aspectX);
    EXPECT_EQ(3, made->streamInfo().aspectY);
    EXPECT_EQ(0, made->RefreshAspect());
}

}  // namespace
}  // namespace playertest
