// Frames through the saving engine's writers against the ffmpeg command encoding the same raw
// frames with the same settings: 60 frames of 1280x720 into MP4 (H.264, quality 75 = rate factor
// 23, key frames every 30, Main profile) and into an MPEG-2 program stream (7.16 Mbit/s, picture
// groups of 12, two B-frames). The ratio printed is time ours / time reference.
#include "export/writer_factory.h"
#include "pixelmap/rastrum.h"
#include "platform/win/global_memory.h"
#include "platform/win/utf16.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QString>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFrames = 60;
// Rounds a row up to a multiple of 4 bytes, as DIBs require. At this width 1280 x 3 = 3840 is
// already a multiple, so no padding is added.
constexpr int kStride = (kWidth * 3 + 3) / 4 * 4;

QString benchFile(const char* name) { return QStringLiteral(QZ_BENCH_DIR "/") + QLatin1String(name); }

// One moving picture per frame: bottom-up 24-bit rows, as DIBs hold them.
const std::vector<std::vector<std::uint8_t>>& Frames()
{
    // Built on the first call and kept until the process ends: 60 frames of 3840 x 720 = 2,764,800
    // bytes, about 166 MB.
    static const std::vector<std::vector<std::uint8_t>> frames = [] {
        std::vector<std::vector<std::uint8_t>> all(kFrames, std::vector<std::uint8_t>(std::size_t(kStride) * kHeight));
        std::mt19937 random(3);
        for (int f = 0; f < kFrames; ++f)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    std::uint8_t* p = all[f].data() + std::size_t(y) * kStride + 3 * x;
                    // The first channel's pattern shifts 4 pixels a frame across and the second's
                    // 2 rows a frame, both wrapping at 256. The third is a fixed pattern with
                    // fresh noise of 0 to 15, so successive frames are never a pure shift of each
                    // other.
                    p[0] = std::uint8_t(x + 4 * f);
                    p[1] = std::uint8_t(y - 2 * f);
                    p[2] = std::uint8_t((x ^ y) + (random() & 15));
                }
        return all;
    }();
    return frames;
}

// The same frames as a raw top-down BGR24 file for the ffmpeg command.
QString RawFile()
{
    // Written once per process. Rows go out last to first because the frames are bottom-up, and
    // only kWidth * 3 bytes of each, since raw video has no row padding.
    static const QString path = [] {
        const QString p = benchFile("bench_writers_1280x720.bgr");
        QFile file(p);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            for (const auto& frame : Frames())
                for (int y = kHeight - 1; y >= 0; --y)
                    file.write(reinterpret_cast<const char*>(frame.data()) + std::size_t(y) * kStride, kWidth * 3);
        }
        return p;
    }();
    return path;
}

tagSAVE_SETTING_EX Setting(const QString& path, std::uint16_t target, std::uint16_t index)
{
    // Zeroed first, so each field not assigned below stays 0.
    tagSAVE_SETTING_EX s{};
    s.cbSize = encodrix::kSaveSettingSize;
    win::CopyToField(s.body.path, 260, path);
    s.body.targetType = target;
    s.body.compressorIndex = index;
    s.body.width = kWidth;
    s.body.height = kHeight;
    s.body.frameRate = 25;
    // 60 frames at 40 ms each make 2400 ms, which agrees with the rate of 25 frames per second.
    s.body.videoDurationMs = kFrames * 40;
    s.body.quality = target == 257 ? 50 : 75;
    return s;
}

// Fills a DIB block for each frame before timing starts, so the loop measures making a writer,
// feeding it 60 records and destroying it.
void Ours(benchmark::State& state, std::uint16_t target, std::uint16_t index, const char* file)
{
    std::vector<MapDib> records(kFrames);
    std::vector<win::HGLOBAL> blocks;
    for (int f = 0; f < kFrames; ++f) {
        win::HGLOBAL block = CreateDIB(kWidth, kHeight, 24);
        // The frame is copied in one piece from 40 bytes into the block, so the block must hold at
        // least 2,764,840 bytes and use the same bottom-up rows and stride.
        std::memcpy(static_cast<std::uint8_t*>(win::GlobalLock(block)) + 40, Frames()[f].data(), Frames()[f].size());
        win::GlobalUnlock(block);
        blocks.push_back(block);
        records[f] = MapDib{};
        records[f].kind = MapKindHDib;
        records[f].layout = MapLayoutRgb24;
        records[f].width = kWidth;
        records[f].height = kHeight;
        // The record only refers to the block; the blocks vector keeps the handle for freeing.
        records[f].object = block;
    }
    const tagSAVE_SETTING_EX setting = Setting(benchFile(file), target, index);
    for (auto _ : state) {
        win::HRESULT hr = win::E_FAIL;
        // The unique_ptr destroys the writer at the end of each iteration, so work done in its
        // destructor counts in the time. Every iteration uses the same setting and therefore the
        // same output path.
        std::unique_ptr<encodrix::CMediaWriter> writer(encodrix::CreateWriter(&setting, &hr));
        if (!writer) {
            state.SkipWithError("the writer cannot be made");
            break;
        }
        for (MapDib& record : records) writer->WriteMapDib(&record, 1);
    }
    // Freed only after the loop, because every iteration passes the same records again.
    for (win::HGLOBAL block : blocks) win::GlobalFree(block);
    // The counter is multiplied by the iterations and divided by the time: an iteration of 0.5 s
    // reports 120 frames per second.
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

void Reference(benchmark::State& state, const QStringList& encoder, const char* file)
{
    // Fetched before the loop, so writing the raw file is not timed.
    const QString raw = RawFile();
    // The raw file has no header, so format, pixel layout, size and rate must come before -i to
    // describe the input. -y lets each iteration overwrite the previous output.
    QStringList arguments{"-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgr24",
                          "-s", QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), "-r", "25", "-i", raw};
    // Options after -i apply to the output, and the output name closes the list.
    arguments << encoder << benchFile(file);
    for (auto _ : state)
        if (QProcess::execute("ffmpeg", arguments) != 0) state.SkipWithError("ffmpeg failed");
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Wall-clock time is used because ffmpeg works in a child process, whose processor time this
// process's own clock would miss.
BENCHMARK_CAPTURE(Ours, mp4, 269, 0, "bench_writers_ours.mp4")->Name("mp4_h264_720p/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(Reference, mp4,
                  QStringList{"-c:v", "libx264", "-profile:v", "main", "-crf", "23", "-g", "30", "-pix_fmt", "yuv420p"},
                  "bench_writers_ref.mp4")
    ->Name("mp4_h264_720p/reference")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(Ours, mpeg2, 257, 1, "bench_writers_ours.mpg")->Name("mpeg2_720p/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(Reference, mpeg2,
                  QStringList{"-c:v", "mpeg2video", "-b:v", "7160000", "-g", "12", "-bf", "2", "-f", "vob"},
                  "bench_writers_ref.mpg")
    ->Name("mpeg2_720p/reference")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
