// Pulls every frame of a 1080p H.264 file in order through a media object (each frame drawn into a
// 24-bit DIB), and for reference decodes the same file with FFmpeg's command-line tool, converting
// every frame to the same 24-bit BGR pictures (then thrown away). Both decode with FFmpeg's automatic
// thread count and convert on as many threads as the machine has. Throughput is frames per second;
// the ratio printed is time ours / time reference.
#include "bench/support/bench_clip.h"
#include "engine/lorvanta.h"
#include "pixelmap/rastrum.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QString>
#include <QThread>

namespace {

constexpr int kFrames = 150;  // 6 s at 25 frames per second
constexpr int kFrameMs = 40;

// The clip, made once into the benchmark folder.
QString Clip()
{
    static const QString path = benchsupport::MakeClip(
        QStringLiteral(QZ_BENCH_DIR "/bench_1080p_h264.mp4"), "testsrc2=size=1920x1080:rate=25:duration=6",
        {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-g", "50"});
    return path;
}

void Ours(benchmark::State& state)
{
    const std::u16string path = Clip().toStdU16String();
    MIInitialize(nullptr);
    for (auto _ : state) {
        win::HRESULT hr = win::E_FAIL;
        CStreamSource* object = MICreateMediaObject(path.c_str(), 0, 0, 0, &hr);
        if (!object) {
            state.SkipWithError("the clip does not open");
            break;
        }
        MapDib* frame = CreateNewMapDib();
        for (int n = 0; n < kFrames; ++n) {
            if (MIGetVideoFrameData(object, frame, static_cast<win::DWORD>(n * kFrameMs + kFrameMs / 2)) != win::S_OK) {
                state.SkipWithError("a frame is missing");
                break;
            }
        }
        FreeMapDib(frame, 1);
        MIReleaseMediaObject(object);
    }
    MIUnInitialize();
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

void Reference(benchmark::State& state)
{
    const QString path = Clip();
    const QString threads = QString::number(QThread::idealThreadCount());
    for (auto _ : state) {
        const int status = QProcess::execute(
            "ffmpeg", {"-nostdin", "-loglevel", "error", "-threads", "0", "-i", path, "-filter_threads", threads,
                       "-sws_flags", "bilinear", "-vf", "format=bgr24", "-f", "null", "-"});
        if (status != 0) state.SkipWithError("ffmpeg failed");
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(Ours)->Name("pull_1080p_h264/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(Reference)->Name("pull_1080p_h264/reference")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
