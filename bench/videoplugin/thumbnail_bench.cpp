// The thumbnail of a video through the plug-in, one call in this process, and through
// ffmpegthumbnailer (a 160-pixel PNG, a whole process) for reference, on clips as cameras and older
// tools write them. Each side runs several times and the least time counts; the ratio printed is
// time ours / time reference. Pin the run to one core (taskset -c N) and interleave the sides
// (--benchmark_enable_random_interleaving=true) to compare like with like on a busy machine.
#include "bench/support/bench_clip.h"
#include "videoplugin/vidassist.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace {

constexpr int kThumbnailSide = 160;
constexpr int kRuns = 7;

struct ClipCase {
    const char* name;
    const char* file;
    const char* source;  // ffmpeg's lavfi video source
    QStringList encoding;
};

// The 1080p clip is black for 10 s (the search reads eleven black positions); the others show a
// picture from the start and carry sound, which a thumbnail does not need.
const ClipCase kClips[] = {
    {"thumbnail_1080p_black_lead_in", "bench_1080p_black_lead_in.mp4",
     "testsrc2=size=1920x1080:rate=25:duration=14,fade=t=in:st=10:d=0.04",
     {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-g", "50"}},
    {"thumbnail_720p_h264_aac", "bench_720p_h264_aac.mp4", "testsrc2=size=1280x720:rate=30:duration=20",
     {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=20", "-c:v", "libx264", "-preset",
      "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-g", "60", "-c:a", "aac", "-b:a", "128k"}},
    {"thumbnail_1080p_hevc", "bench_1080p_hevc.mp4", "testsrc2=size=1920x1080:rate=30:duration=8",
     {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error", "-pix_fmt", "yuv420p",
      "-tag:v", "hvc1"}},
    {"thumbnail_576i_mpeg2_mp2", "bench_576i_mpeg2_mp2.mpg", "testsrc2=size=720x576:rate=25:duration=20",
     {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=20", "-c:v", "mpeg2video", "-b:v",
      "6M", "-flags", "+ilme+ildct", "-top", "1", "-c:a", "mp2", "-b:a", "192k", "-f", "mpeg"}},
};

// The clip, made once into the benchmark folder.
QString ClipPath(const ClipCase& clip)
{
    return benchsupport::MakeClip(QStringLiteral(QZ_BENCH_DIR "/") + QLatin1String(clip.file),
                                  QLatin1String(clip.source), clip.encoding);
}

void Ours(benchmark::State& state, const ClipCase* clip)
{
    const std::u16string path = ClipPath(*clip).toStdU16String();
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

void Reference(benchmark::State& state, const ClipCase* clip)
{
    const QString path = ClipPath(*clip);
    const QString out = QStringLiteral(QZ_BENCH_DIR "/bench_thumbnail_reference.png");
    for (auto _ : state) {
        const int status = QProcess::execute("ffmpegthumbnailer",
                                             {"-i", path, "-o", out, "-s", QString::number(kThumbnailSide)});
        if (status != 0) state.SkipWithError("ffmpegthumbnailer failed");
    }
}

const bool kRegistered = [] {
    for (const ClipCase& clip : kClips) {
        for (const auto& [side, run] : {std::pair{"/ours", &Ours}, std::pair{"/reference", &Reference}}) {
            benchmark::RegisterBenchmark((std::string(clip.name) + side).c_str(), run, &clip)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(kRuns);
        }
    }
    return true;
}();

}  // namespace
