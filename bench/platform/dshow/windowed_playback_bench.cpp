// CPU time to play a six-second 1920x1080 H.264 clip at 30 pictures a second in real time into a
// 960x540 window (the pictures resized for it and painted), against `ffmpeg -re` decoding the same
// file to nothing with as many threads. Both run in real time, so the ratio printed (ours /
// reference) compares the processor time each spends for the same seconds of video.
#include "bench/support/bench_clip.h"
#include "bench/support/bench_cpu.h"
#include "platform/dshow/filter_graph.h"
#include "platform/dshow/registry.h"
#include "platform/win/utf16.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace {

using namespace dshow;

constexpr int kDurationMs = 6000;
constexpr long kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE

QString Clip()
{
    static const QString path = benchsupport::MakeClip(
        QStringLiteral(QZ_BENCH_DIR "/bench_1080p30_h264.mp4"), "testsrc2=size=1920x1080:rate=30:duration=6",
        {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-g", "60"});
    return path;
}

void Ours(benchmark::State& state)
{
    FilterClass silent = *FilterRegistry::instance().find(CLSID_NullAudioRenderer);
    silent.merit = MERIT_PREFERRED;
    ScopedFilterClass audio(CLSID_DSoundRender, silent);
    const std::u16string path = win::ToU16String(Clip());
    QWidget window;
    window.resize(960, 540);
    window.show();
    for (auto _ : state) {
        const double before = benchsupport::CpuSeconds(RUSAGE_SELF);
        ComPtr<IGraphBuilder> graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
        ComPtr<IVideoWindow> video = graph.as<IVideoWindow>();
        if (graph->RenderFile(path.c_str(), nullptr) != S_OK || !video) {
            state.SkipWithError("the clip does not render");
            break;
        }
        video->put_Owner(&window);
        video->put_WindowStyle(kChildVisible);
        video->SetWindowPosition(0, 0, window.width(), window.height());
        graph.as<IMediaControl>()->Run();
        long code = 0;
        QElapsedTimer clock;
        clock.start();
        while (graph.as<IMediaEvent>()->WaitForCompletion(5, &code) != S_OK && clock.elapsed() < 3 * kDurationMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (code != EC_COMPLETE) state.SkipWithError("the clip did not play to its end");
        graph.as<IMediaControl>()->Stop();
        video->put_Owner(nullptr);
        graph.reset();
        state.SetIterationTime(benchsupport::CpuSeconds(RUSAGE_SELF) - before);
    }
}

void Reference(benchmark::State& state)
{
    benchsupport::FfmpegRealTimeDecode(state, Clip());
}

}  // namespace

BENCHMARK(Ours)->Name("windowed_1080p30_cpu/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Reference)->Name("windowed_1080p30_cpu/reference")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
