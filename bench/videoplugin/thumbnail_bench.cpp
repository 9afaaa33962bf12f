// The thumbnail of a 1080p H.264 video that starts with 10 s of black, through the plug-in, and
// through ffmpegthumbnailer (a 160-pixel PNG) for reference. The ratio printed is time ours / time
// reference.
#include "bench/support/bench_clip.h"
#include "videoplugin/vidassist.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QString>

namespace {

constexpr int kThumbnailSide = 160;

// The clip, made once into the benchmark folder.
QString Clip()
{
    static const QString path = benchsupport::MakeClip(
        QStringLiteral(QZ_BENCH_DIR "/bench_1080p_black_lead_in.mp4"),
        "testsrc2=size=1920x1080:rate=25:duration=14,fade=t=in:st=10:d=0.04",
        {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-g", "50"});
    return path;
}

void Ours(benchmark::State& state)
{
    const std::u16string path = Clip().toStdU16String();
    VideoPlugin_Initialize();
    for (auto _ : state) {
        QVXVideoInfo info;
        win::HRESULT hr = win::E_FAIL;
        win::HGLOBAL image = MIGetMediaObjectBasicInfo2(path.c_str(), &info, kThumbnailSide, kThumbnailSide, &hr, 0);
        if (!image) {
            state.SkipWithError("no thumbnail");
            break;
        }
        MIFreeRawImage(image);
    }
    VideoPlugin_UnInitialize();
}

void Reference(benchmark::State& state)
{
    const QString path = Clip();
    const QString out = QStringLiteral(QZ_BENCH_DIR "/bench_thumbnail_reference.png");
    for (auto _ : state) {
        const int status = QProcess::execute("ffmpegthumbnailer",
                                             {"-i", path, "-o", out, "-s", QString::number(kThumbnailSide)});
        if (status != 0) state.SkipWithError("ffmpegthumbnailer failed");
    }
}

}  // namespace

BENCHMARK(Ours)->Name("thumbnail_1080p_black_lead_in/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(Reference)->Name("thumbnail_1080p_black_lead_in/reference")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
