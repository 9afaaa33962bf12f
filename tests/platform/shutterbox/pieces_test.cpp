// The engine's pieces on their own: frame conversion from the camera formats, the choice of size
// and rate, the zoom's cut, and the container a file name asks for.
#include "platform/shutterbox/frame_converter.h"
#include "platform/shutterbox/frame_source.h"
#include "platform/shutterbox/record_profiles.h"
#include "platform/shutterbox/sound_capture.h"
#include "platform/shutterbox/temporal_denoise.h"
#include "platform/shutterbox/view_transform.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <linux/videodev2.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace shutterbox;

namespace {

// The tests here run each piece by itself on small inputs made in memory and compare the results
// with values worked out by hand. The two conversion tests describe their frames with FormatOf,
// and colours are compared through ExpectColour, which allows for lossy conversion. The tables for
// size, rate, cut and container need no set-up, because each row is a call of its own. The noise
// filter and the sound capture carry state from call to call, so the order of the steps in their
// tests matters.
v4l2_format FormatOf(__u32 pixelFormat, int width, int height, std::size_t bytes)
{
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f.fmt.pix.width = __u32(width);
    f.fmt.pix.height = __u32(height);
    f.fmt.pix.pixelformat = pixelFormat;
    f.fmt.pix.field = V4L2_FIELD_NONE;
    f.fmt.pix.sizeimage = __u32(bytes);
    // YUYV stores two pixels in four bytes, so a row takes twice its width: 6 pixels give 12
    // bytes. Any other format keeps the zero from the initialisation, as a compressed frame has no
    // fixed row length.
    if (pixelFormat == V4L2_PIX_FMT_YUYV) f.fmt.pix.bytesperline = __u32(width * 2);
    return f;
}

void ExpectColour(const QImage& image, QPoint at, QColor wanted)
{
    const QColor got = image.pixelColor(at);
    // JPEG coding and the step from YUV to RGB both round, so each channel may be off by up to 12
    // of 255.
    EXPECT_NEAR(got.red(), wanted.red(), 12) << at.x() << "," << at.y();
    EXPECT_NEAR(got.green(), wanted.green(), 12) << at.x() << "," << at.y();
    EXPECT_NEAR(got.blue(), wanted.blue(), 12) << at.x() << "," << at.y();
}

}  // namespace

TEST(FrameConverter, DecodesMjpegAndYuyvToThePicturesColours)
{
    FrameConverter converter;
    ASSERT_TRUE(converter.isValid());

    // A JPEG of two halves, red and blue, as an MJPEG camera sends it.
    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(Qt::red);
    // The edge at x = 32 is far from the sampled columns 8 and 56, so colour that JPEG smears
    // across the edge cannot reach them.
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x) source.setPixelColor(x, y, Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "JPEG", 95));
    QImage out;
    ASSERT_TRUE(converter.toBgr(FormatOf(V4L2_PIX_FMT_MJPEG, 64, 48, std::size_t(jpeg.size())),
                                reinterpret_cast<const unsigned char*>(jpeg.constData()), std::size_t(jpeg.size()), out));
    EXPECT_EQ(out.format(), QImage::Format_BGR888);
    ExpectColour(out, {8, 24}, Qt::red);
    ExpectColour(out, {56, 24}, Qt::blue);

    // YUYV of pure green in the video range (Y 145, U 54, V 34), 6 pixels wide so rows need padding.
    std::vector<unsigned char> yuyv;
    // Each group of four bytes is Y, U, Y, V for two pixels, so 6 x 4 pixels need 12 groups, or 48
    // bytes.
    for (int i = 0; i < 6 * 4 / 2; ++i) yuyv.insert(yuyv.end(), {145, 54, 145, 34});
    ASSERT_TRUE(converter.toBgr(FormatOf(V4L2_PIX_FMT_YUYV, 6, 4, yuyv.size()), yuyv.data(), yuyv.size(), out));
    EXPECT_EQ(out.size(), QSize(6, 4));
    // The last pixel of the last row shows that padding was respected. A row holds 18 bytes of BGR
    // but takes 20 in a QImage that allocates its own pixels, so this pixel starts at byte 75,
    // while rows written back to back would end at byte 72.
    ExpectColour(out, {5, 3}, QColor(0, 255, 0));

    // A damaged frame is refused, not shown.
    const QByteArray torn = jpeg.left(jpeg.size() / 3);
    // The format states the torn length as well, so the sizes agree and only decoding can reveal
    // the damage.
    EXPECT_FALSE(converter.toBgr(FormatOf(V4L2_PIX_FMT_MJPEG, 64, 48, std::size_t(torn.size())),
                                 reinterpret_cast<const unsigned char*>(torn.constData()), std::size_t(torn.size()), out));
    EXPECT_FALSE(converter.toBgr(FormatOf(V4L2_PIX_FMT_MJPEG, 64, 48, 0), nullptr, 0, out));
}

TEST(FrameConverter, RefusesRawFramesCutShortWithoutReadingPastThem)
{
    // A YUYV buffer the camera filled only in part, its last byte right before an unreadable page:
    // a converter that reads the whole frame anyway crashes here.
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    // Any access to the second page now raises a fault, which turns a read past the end of the
    // data into a crash instead of a silent success.
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    // The format still promises the full 6144 bytes; only the length passed with the frame tells
    // how much arrived.
    const v4l2_format format = FormatOf(V4L2_PIX_FMT_YUYV, 64, 48, 64 * 48 * 2);
    FrameConverter converter;
    QImage out;
    // The lengths leave out the last row (6016 bytes), stop inside a group of four bytes (1001 is
    // 250 groups and one byte) and give a single byte.
    for (const std::size_t filled : {std::size_t(64 * 47 * 2), std::size_t(1001), std::size_t(1)}) {
        const auto* frame = static_cast<const unsigned char*>(pages) + page - filled;
        EXPECT_FALSE(converter.toBgr(format, frame, filled, out)) << filled;
    }
    munmap(pages, 2 * page);
}

TEST(FrameChoice, SizeAndRateComeFromWhatTheCameraOffers)
{
    // The sizes are out of order on purpose of the check: the choice may not rely on the camera
    // listing them sorted.
    const std::vector<FrameSize> offered{{640, 480}, {160, 120}, {1280, 720}, {320, 240}};
    const struct {
        // 1024 x 768 gives 640 x 480, although 1280 x 720 is closer in pixel count, because 1280
        // is wider than asked. 100 x 80 is below everything offered and gives the smallest size;
        // 1920 x 1080 is above everything and gives the largest.
        FrameSize wanted, used;
    } sizes[] = {{{1280, 720}, {1280, 720}}, {{1024, 768}, {640, 480}}, {{100, 80}, {160, 120}}, {{1920, 1080}, {1280, 720}}};
    for (const auto& c : sizes) {
        const FrameSize got = NearestSize(offered, c.wanted);
        EXPECT_EQ(got, c.used) << c.wanted.width << "x" << c.wanted.height;
    }
    EXPECT_EQ(LargestSize(offered), (FrameSize{1280, 720}));
    EXPECT_TRUE(NearestSize({}, {640, 480}).isEmpty());

    const std::vector<double> rates{5, 15, 30, 60};
    const struct {
        // A rate between two offers goes up, not to the closer one: 20 gives 30 although 15 is
        // nearer. Zero means no wish and gives 30 here; rates outside the range give the nearest
        // end.
        double wanted, used;
    } choices[] = {{20, 30}, {15, 15}, {0, 30}, {90, 60}, {1, 5}};
    for (const auto& c : choices) EXPECT_EQ(NearestRate(rates, c.wanted), c.used) << c.wanted;
    // Without 30 on offer, no wish gives 60, the lowest rate above it.
    EXPECT_EQ(NearestRate({60, 90}, 0), 60);
}

TEST(ViewCut, PanRectangleFollowsTheFrameSizeAndStaysInside)
{
    // The rectangle is in the coordinates of the 640 x 480 size stored beside it, so a frame of
    // 1280 x 960 doubles all four numbers.
    const ViewSettings half{QRect(160, 120, 320, 240), {640, 480}};
    const struct {
        ViewSettings view;
        FrameSize frame;
        // A rectangle reaching over the edge is clipped, not moved: from x = 600 only 40 of 100
        // columns remain, and from y = 400 only 80 rows.
        QRect visible;
    } cases[] = {
        {half, {640, 480}, QRect(160, 120, 320, 240)},
        {half, {1280, 960}, QRect(320, 240, 640, 480)},  // a photo at twice the size
        {{QRect(600, 400, 100, 100), {640, 480}}, {640, 480}, QRect(600, 400, 40, 80)},
        {{QRect(700, 500, 10, 10), {640, 480}}, {640, 480}, QRect(0, 0, 640, 480)},  // nothing left: all
        {{}, {320, 240}, QRect(0, 0, 320, 240)},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleRect(c.view, c.frame), c.visible);

    QImage frame(640, 480, QImage::Format_BGR888);
    frame.fill(Qt::gray);
    EXPECT_EQ(CropToView(frame, half).size(), QSize(320, 240));
    // Reading through constBits does not detach a QImage, so equal pointers prove that both share
    // the same pixels.
    EXPECT_EQ(CropToView(frame, {}).constBits(), frame.constBits());  // no copy when all is shown
}

TEST(RecordProfiles, TheFileNameDecidesTheContainerThenTheRecordType)
{
    const struct {
        const char* path;
        // The type counts only when the name has no ending: type 10 gives mp4 for a.mp4 but mpeg
        // for a bare name. Upper case in the ending makes no difference.
        int type;
        const char* muxer;
    } cases[] = {{"/v/a.mp4", 10, "mp4"}, {"/v/a.MPG", 21, "mpeg"}, {"/v/a.avi", 21, "avi"}, {"/v/a.wmv", 21, "asf"},
                 {"/v/a.mov", 21, "mp4"}, {"/v/a", 10, "mpeg"}, {"/v/a", 2, "avi"}, {"/v/a", 11, "asf"}, {"/v/a", 24, "asf"}};
    for (const auto& c : cases)
        EXPECT_STREQ(ProfileForFile(QString::fromLatin1(c.path), c.type).muxer, c.muxer) << c.path << " " << c.type;
}

TEST(TemporalDenoise, HalvesSmallChangesAndPassesMovement)
{
    TemporalDenoise denoise;
    denoise.configure(true, 9);  // changes up to 18 count as noise
    const auto frameOf = [](int value) {
        QImage f(4, 2, QImage::Format_BGR888);
        f.fill(QColor(value, value, value));
        return f;
    };
    QImage first = frameOf(100);
    denoise.apply(first);
    EXPECT_EQ(first.pixelColor(0, 0).red(), 100);  // the first frame has nothing to compare with
    const struct {
        // Each frame is compared with the last one shown, not the last one received. 110 against
        // 100 gives 105, and 120 against 105 gives 112 (112.5 rounded down). 131 is 19 away from
        // 112, over the limit of 18, and passes unchanged; against the received 120 it would have
        // been averaged.
        int next, shown;
    } steps[] = {{110, 105}, {120, 112}, {131, 131}, {200, 200}, {190, 195}};
    for (const auto& s : steps) {
        QImage f = frameOf(s.next);
        denoise.apply(f);
        EXPECT_EQ(f.pixelColor(3, 1).red(), s.shown) << s.next;
    }
    denoise.configure(false, 9);
    // The last shown value was 195, so a filter still at work would turn 180 into 187.
    QImage off = frameOf(180);
    denoise.apply(off);
    EXPECT_EQ(off.pixelColor(0, 0).red(), 180);
}

// A microphone that takes its time to start (a sound server slow to answer) holds up nobody: the
// recording's sound begins once it runs.
TEST(SoundCapture, AMicrophoneSlowToStartHoldsUpNeitherTheStartNorItsSound)
{
    struct SlowMicrophone final : AudioSource {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        bool start() override
        {
            std::unique_lock lock(mutex);
            // The condition is checked before the first wait, so a release that comes early is not
            // missed. If nobody releases the microphone within ten seconds, the start fails.
            return changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        }
        void stop() override {}
        ReadStatus read(AudioChunk& chunk, int) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            chunk.samples.assign(2 * kAudioChannels, 1);
            return ReadStatus::Frame;
        }
    };
    auto owned = std::make_unique<SlowMicrophone>();
    // The reference is taken before ownership moves into the capture; the object itself stays
    // where it is on the heap.
    SlowMicrophone& microphone = *owned;
    std::atomic<int> chunks{0};
    SoundCapture capture(std::move(owned), [&](AudioChunk) { ++chunks; });
    QElapsedTimer timer;
    timer.start();
    capture.start();
    // A start that waited for the microphone would take the full ten seconds, since the release
    // comes only further down.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(chunks, 0);
    {
        // The flag changes under the mutex, so the change cannot fall between the waiting thread's
        // check and its sleep and be lost.
        std::lock_guard lock(microphone.mutex);
        microphone.released = true;
    }
    microphone.changed.notify_all();
    QDeadlineTimer deadline(5000);
    while (chunks < 3 && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(deadline.hasExpired()) << "no sound after the microphone started";
    capture.stop();
}
