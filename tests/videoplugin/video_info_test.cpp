// A video's information and thumbnail through the plug-in's exports, over real files.
#include "tests/support/temp_home.h"
#include "tests/videoplugin/plugin_test_support.h"
#include "videoplugin/thumbnail_dib.h"
#include "videoplugin/vidassist.h"

#include <gtest/gtest.h>

#include <QString>

using namespace testsupport;

namespace {

// Drives the information and thumbnail exports over fixture files, from path to finished image.
// The fixture's helper fixes the box at 160 x 160 and the last argument at 0, so the tests vary
// the file and whether information is wanted. Images that come back belong to the caller and are
// released with MIFreeRawImage. Results start at a value the test would reject, which exposes a
// call that does not set them. The last test stands apart from the fixture and checks the
// reference count.
class VideoInfo : public PluginTest {
protected:
    // The thumbnail of a fixture in a 160 x 160 box, with its information and result.
    static win::HGLOBAL thumbnailOf(const QString& name, QVXVideoInfo* info, win::HRESULT& hr)
    {
        const QString path = FixturePath(name);
        return MIGetMediaObjectBasicInfo2(reinterpret_cast<const char16_t*>(path.utf16()), info, 160, 160, &hr, 0);
    }
};

TEST_F(VideoInfo, ThumbnailIsTheFirstPictureFittedToTheAspect)
{
    const struct {
        const char* name;
        int width, height, black;
    } cases[] = {
        {"vt_black_lead_in.mp4", 160, 120, 0},  // 4:3 after two seconds of black
        {"vt_wide.mp4", 160, 90, 0},            // 16:9
        {"vt_all_black.mp4", 160, 120, 1},      // the last frame drawn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::HRESULT hr = win::E_UNEXPECTED;
        win::HGLOBAL image = thumbnailOf(QLatin1String(c.name), nullptr, hr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(hr, win::S_OK);
        EXPECT_EQ(vidassist::IsDibBlack(image), c.black);
        const DibSize size = SizeOfDib(image);
        EXPECT_EQ(size.width, c.width);
        // The image takes the fitted size and not the box: for 16:9, 160 * 9 / 16 = 90 rows.
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.bits, 24);
        MIFreeRawImage(image);
    }
}

// Each try decodes forward to its own position: a fade-in whose key frames fall on black, and a
// picture after ten seconds of black with a key frame only at the start, both give the picture.
TEST_F(VideoInfo, ThumbnailOfAFadeInOrSparseKeyFramesIsThePicture)
{
    for (const char* name : {"vt_fade_in.mp4", "vt_black_ten_seconds.mp4"}) {
        SCOPED_TRACE(name);
        win::HRESULT hr = win::E_UNEXPECTED;
        win::HGLOBAL image = thumbnailOf(QLatin1String(name), nullptr, hr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(hr, win::S_OK);
        EXPECT_EQ(vidassist::IsDibBlack(image), 0);
        // This asks for more than the black check, which a dim frame of the fade could already
        // pass with a twentieth of its pixels bright.
        EXPECT_GT(MeanLevelOfDib(image), 60);  // the test picture's colours, not the fade's black
        MIFreeRawImage(image);
    }
}

// The plug-in's step-by-step trace stays off unless asked for.
TEST_F(VideoInfo, NoTraceByDefault)
{
    // Static, because a message handler is a plain function pointer and so the lambda cannot
    // capture a local variable.
    static int traced = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString&) {
        if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("qz.vidassist")) ++traced;
    });
    win::HRESULT hr = win::E_UNEXPECTED;
    MIFreeRawImage(thumbnailOf(QStringLiteral("vt_black_lead_in.mp4"), nullptr, hr));
    // The earlier handler goes back before the expectations, so their output and later tests do
    // not run through the counter.
    qInstallMessageHandler(previous);
    EXPECT_EQ(hr, win::S_OK);
    EXPECT_EQ(traced, 0);
}

TEST_F(VideoInfo, InformationOfTheVideo)
{
    QVXVideoInfo info;
    win::HRESULT hr = win::E_UNEXPECTED;
    MIFreeRawImage(thumbnailOf(QStringLiteral("vt_black_lead_in.mp4"), &info, hr));
    EXPECT_EQ(hr, win::S_OK);
    EXPECT_EQ(info.cbSize, sizeof(QVXVideoInfo));
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 120);
    // 160 : 120 in lowest terms is 4 : 3.
    EXPECT_EQ(info.aspectX, 4);
    EXPECT_EQ(info.aspectY, 3);
    // Durations here are in milliseconds; the tolerance allows for a container length that is not
    // exactly four seconds.
    EXPECT_NEAR(info.duration, 4000, 150);
    EXPECT_GT(info.bitrate, 0);
}

TEST_F(VideoInfo, NoThumbnailWithoutAPicture)
{
    const struct {
        const char* name;
        int duration;
    } cases[] = {{"no such video.mp4", 0}, {"mi_pcm.wav", 1000 /* the sound's */}};
    // A failed thumbnail does not mean empty information: the sound file has no picture and a
    // width of 0, yet its length of one second is still reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVXVideoInfo info;
        win::HRESULT hr = win::S_OK;
        EXPECT_EQ(thumbnailOf(QLatin1String(c.name), &info, hr), nullptr);
        EXPECT_EQ(hr, win::E_FAIL);
        EXPECT_EQ(info.width, 0);
        EXPECT_NEAR(info.duration, c.duration, 50);
    }
    win::HRESULT hr = win::S_OK;
    // An empty path fails in the same way as a missing file.
    EXPECT_EQ(MIGetMediaObjectBasicInfo2(u"", nullptr, 160, 160, &hr, 0), nullptr);
    EXPECT_EQ(hr, win::E_FAIL);
    // The result pointer may be null as well; the null image is then the one sign of failure.
    EXPECT_EQ(MIGetMediaObjectBasicInfo2(u"x.mp4", nullptr, 160, 160, nullptr, 0), nullptr);
}

TEST_F(VideoInfo, OlderFormReportsSecondsAndFillsTheBox)
{
    const QString path = FixturePath(QStringLiteral("vt_wide.mp4"));
    int width = 0, height = 0, seconds = 0, bitrate = 0;
    win::HRESULT hr = win::E_UNEXPECTED;
    win::HGLOBAL image = MIGetMediaObjectBasicInfo(reinterpret_cast<const char16_t*>(path.utf16()), &width, &height,
                                                   &seconds, &bitrate, 160, 160, &hr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(hr, win::S_OK);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 180);
    // This form counts whole seconds, where the newer one gives milliseconds.
    EXPECT_EQ(seconds, 2);
    // The 320 x 180 video would fit in 90 rows, but the older form keeps the full 160 of the box.
    EXPECT_EQ(SizeOfDib(image).height, 160);
    MIFreeRawImage(image);
}

TEST(VideoPlugin, ReferencesAreCounted)
{
    // The expected numbers need a count of 0 on entry, so a reference left over from another test
    // would break them. The last release has nothing to match and stays at 0.
    EXPECT_EQ(VideoPlugin_Initialize(), 1);
    EXPECT_EQ(VideoPlugin_Initialize(), 2);
    EXPECT_EQ(VideoPlugin_UnInitialize(), 1);
    EXPECT_EQ(VideoPlugin_UnInitialize(), 0);
    EXPECT_EQ(VideoPlugin_UnInitialize(), 0);
}

}  // namespace
