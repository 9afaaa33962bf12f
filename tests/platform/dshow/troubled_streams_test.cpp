// Streams that bring trouble, played through a graph to their end: raw elementary video without
// time stamps (with and without reordered pictures), sound cut in the middle of a sample frame, an
// MPEG program stream with a damaged time stamp, and sound that claims an impossible rate.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/dshow/video_renderer.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dshowtest {
namespace {

constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;

class TroubledStream : public ::testing::Test {
protected:
    // Renders `path` and watches the start times of the pictures shown.
    void Render(const QString& path)
    {
        const std::u16string name = win::ToU16String(path);
        ASSERT_TRUE(Succeeded(graph->RenderFile(name.c_str(), nullptr)));
        ComPtr<IBaseFilter> renderer;
        if (Failed(graph->FindFilterByName(u"Video Renderer", renderer.put()))) return;
        renderer.as<IVideoPresentation>()->SetPresentationObserver([this](REFERENCE_TIME start, const QImage&) {
            std::lock_guard lock(mutex);
            shown.push_back(start);
        });
    }
    // Runs to the end; false when the end did not come.
    bool PlaysToTheEnd(long timeoutMs = 10000)
    {
        if (Failed(graph.as<IMediaControl>()->Run())) return false;
        long code = 0;
        graph.as<IMediaEvent>()->WaitForCompletion(timeoutMs, &code);
        return code == EC_COMPLETE;
    }
    std::vector<REFERENCE_TIME> Shown()
    {
        std::lock_guard lock(mutex);
        return shown;
    }
    // A copy of a fixture in the test's folder, changed by `change`.
    QString ChangedCopy(const QString& fixture, const std::function<void(QByteArray&)>& change)
    {
        QFile in(testsupport::FixturePath(fixture));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        change(bytes);
        const QString path = folder.filePath(fixture);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return path;
    }

    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ComPtr<IGraphBuilder> graph = NewGraph();
    QTemporaryDir folder;
    std::mutex mutex;
    std::vector<REFERENCE_TIME> shown;
};

struct RawVideo {
    const char* fixture;
    REFERENCE_TIME frame;
    int frames;
};

class RawVideoStream : public TroubledStream, public ::testing::WithParamInterface<RawVideo> {};

// Raw streams carry no time stamps: the pictures are timed by the frame rate, in showing order.
TEST_P(RawVideoStream, PlaysEveryPictureAtItsTime)
{
    const RawVideo raw = GetParam();
    Render(testsupport::FixturePath(QString::fromLatin1(raw.fixture)));
    std::int64_t duration = 0;
    graph.as<IMediaSeeking>()->GetDuration(&duration);
    EXPECT_EQ(duration, raw.frame * raw.frames);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PlaysToTheEnd());
    EXPECT_GE(clock.elapsed(), (raw.frames - 2) * raw.frame / kUnitsPerMillisecond);
    std::vector<REFERENCE_TIME> expected;
    for (int i = 0; i < raw.frames; ++i) expected.push_back(i * raw.frame);
    EXPECT_EQ(Shown(), expected);

    // From the middle: the pictures from there on, their times counted from there.
    shown.clear();
    graph.as<IMediaControl>()->Stop();
    std::int64_t middle = raw.frame * (raw.frames / 2);
    ASSERT_EQ(S_OK, graph.as<IMediaSeeking>()->SetPositions(&middle, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    ASSERT_TRUE(PlaysToTheEnd());
    expected.resize(std::size_t(raw.frames - raw.frames / 2));
    EXPECT_EQ(Shown(), expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, RawVideoStream,
                         ::testing::Values(RawVideo{"pa_video.h264", kSecond / 10, 10}, RawVideo{"reordered.h264", kSecond / 25, 50}),
                         [](const auto& info) { return info.param.frames == 10 ? "H264" : "H264Reordered"; });

TEST_F(TroubledStream, SoundCutInTheMiddleOfASampleFrameEnds)
{
    // 16-bit sound whose last sample frame lacks a byte.
    Render(ChangedCopy(QStringLiteral("mi_pcm.wav"), [](QByteArray& bytes) { bytes.chop(1); }));
    EXPECT_TRUE(PlaysToTheEnd(5000));
}

// Sets the time stamp of the first picture stamped after `after` (90 kHz) far in the future.
void DamageAPictureTimeStamp(QByteArray& bytes, std::int64_t after)
{
    const auto stamp = [&](int at) {
        const auto byte = [&](int i) { return std::int64_t(std::uint8_t(bytes[at + i])); };
        return ((byte(0) >> 1) & 7) << 30 | byte(1) << 22 | (byte(2) >> 1) << 15 | byte(3) << 7 | byte(4) >> 1;
    };
    std::int64_t first = -1;
    for (int at = bytes.indexOf(QByteArray("\x00\x00\x01\xE0", 4)); at >= 0 && at + 14 < bytes.size();
         at = bytes.indexOf(QByteArray("\x00\x00\x01\xE0", 4), at + 4)) {
        if (!(std::uint8_t(bytes[at + 7]) & 0x80)) continue;  // no time stamp
        const int field = at + 9;
        if (first < 0) first = stamp(field);
        if (stamp(field) - first < after) continue;
        const std::int64_t future = std::int64_t(20) * 3600 * 90000;  // twenty hours on
        bytes[field] = char((std::uint8_t(bytes[field]) & 0xF0) | ((future >> 29) & 0x0E) | 1);
        bytes[field + 1] = char(future >> 22);
        bytes[field + 2] = char(((future >> 14) & 0xFE) | 1);
        bytes[field + 3] = char(future >> 7);
        bytes[field + 4] = char(((future << 1) & 0xFE) | 1);
        return;
    }
    ADD_FAILURE() << "no picture stamped that late";
}

TEST_F(TroubledStream, AProgramStreamWithADamagedTimeStampEnds)
{
    Render(ChangedCopy(QStringLiteral("frames.mpg"), [](QByteArray& bytes) { DamageAPictureTimeStamp(bytes, 90000); }));
    EXPECT_TRUE(PlaysToTheEnd(8000));
    EXPECT_GE(Shown().size(), 45u);  // the pictures around the damaged one still come
}

// A WAV file (found by fuzzing) whose sound claims 539 MHz: its buffers alone would take gigabytes.
// The stream is refused, so the file does not render.
TEST_F(TroubledStream, SoundAtAnImpossibleRateIsRefused)
{
    const std::u16string name = win::ToU16String(QStringLiteral(QZ_FUZZ_CORPUS "/fuzz_dshow_graph_playback/timeout-adpcm-rate-539mhz.wav"));
    EXPECT_EQ(graph->RenderFile(name.c_str(), nullptr), VFW_E_CANNOT_RENDER);
}

}  // namespace
}  // namespace dshowtest
