// CPU time to play a 1080p H.264 file headless through the graph player, against `ffmpeg -re`
// decoding the same file at its own pace. Both run in real time, so the ratio printed (ours /
// reference) compares the processor time each spends for the same seconds of video.
#include "bench/support/bench_clip.h"
#include "bench/support/bench_cpu.h"
#include "engine/player/graph_player.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

namespace {

constexpr int kDurationMs = 6000;

QString Clip()
{
    static const QString path = benchsupport::MakeClip(
        QStringLiteral(QZ_BENCH_DIR "/bench_1080p_h264.mp4"), "testsrc2=size=1920x1080:rate=25:duration=6",
        {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-g", "50"});
    return path;
}

// The smallest per-format part: every output pin of the source rendered.
class ClipPlayer final : public player::CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;
    win::HRESULT AddPreferredDecoders() override { return win::S_OK; }
    win::HRESULT RenderSource(player::IBaseFilter* source, player::ICaptureGraphBuilder2*) override
    {
        m_videoFound = true;
        return RenderFreeOutputPins(m_graph.get(), source);
    }
};

void Ours(benchmark::State& state)
{
    const std::u16string path = Clip().toStdU16String();
    QWidget parent;  // never shown: the pictures are timed and presented, nothing is drawn
    parent.resize(1280, 720);
    for (auto _ : state) {
        tagSTREAM_INFORMATION info{};
        info.mediaType = 264;
        info.subType = 200;
        info.width = 1920;
        info.height = 1080;
        info.videoDuration = kDurationMs;
        info.frameRate = 25;
        info.noVideo = 0;
        PLAY_REQUEST request;
        request.path = path.c_str();
        request.window = &parent;
        request.streamInfo = &info;
        win::HRESULT hr = win::E_FAIL;
        const double before = benchsupport::CpuSeconds(RUSAGE_SELF);
        ClipPlayer clip(&request, &hr);
        if (win::Failed(hr) || win::Failed(clip.Open()) || !clip.PlayStart()) {
            state.SkipWithError("the clip does not play");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        while (clip.PlayGetState() != 0 && clock.elapsed() < 3 * kDurationMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        clip.PlayStop();
        state.SetIterationTime(benchsupport::CpuSeconds(RUSAGE_SELF) - before);
    }
}

void Reference(benchmark::State& state)
{
    benchsupport::FfmpegRealTimeDecode(state, Clip());
}

}  // namespace

BENCHMARK(Ours)->Name("play_1080p_h264_cpu/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(Reference)->Name("play_1080p_h264_cpu/reference")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
