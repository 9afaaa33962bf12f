/*
 * Runs ffprobe and ffmpeg as child processes and turns their output into numbers the tests can
 * check. ProbeFile reads the JSON description of a file. Tone makes the sound that is fed to a
 * writer, and ListenTo decodes the written file and passes the samples to FindTone, which looks
 * for that same tone. A failed run gives empty output, which ends in default or empty results
 * instead of an error.
 */
#include "tests/export/media_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>

namespace encodrixtest {
namespace {

// An empty result stands for any failure: a program that does not start, a run over 60 seconds or
// a non-zero exit code.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return QByteArray();
    return process.readAllStandardOutput();
}

}  // namespace

Probed ProbeFile(const QString& path)
{
    // One run of ffprobe: the container, the streams and the picture packets' times.
    Probed p;
    const QByteArray json = Run(QStringLiteral("ffprobe"),
                                {"-v", "error", "-count_packets", "-show_entries",
                                 "format=format_name,duration:stream=index,codec_type,codec_name,width,height,"
                                 "nb_read_packets,duration:packet=stream_index,pts_time,duration_time",
                                 "-of", "json", path});
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject format = root.value("format").toObject();
    p.format = format.value("format_name").toString();
    // The text "-1" is the default, so a missing duration reads as -1 and not as 0.
    p.duration = format.value("duration").toString("-1").toDouble();
    int videoIndex = -1;
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject s = value.toObject();
        // The first video stream wins; later ones, such as cover pictures, are passed over.
        if (s.value("codec_type").toString() == QLatin1String("video") && videoIndex < 0) {
            videoIndex = s.value("index").toInt();
            p.videoCodec = s.value("codec_name").toString();
            p.width = s.value("width").toInt();
            p.height = s.value("height").toInt();
            // ffprobe writes this count as a JSON string, unlike width and height, so it goes
            // through toString first.
            p.frames = s.value("nb_read_packets").toString().toInt();
            p.videoSpan = s.value("duration").toString("-1").toDouble();
        } else if (s.value("codec_type").toString() == QLatin1String("audio") && p.audioCodec.isEmpty()) {
            p.audioCodec = s.value("codec_name").toString();
        }
    }
    // Where the packets carry their own times, the span comes from them.
    double first = 1e9, end = -1;
    for (const QJsonValue& value : root.value("packets").toArray()) {
        const QJsonObject packet = value.toObject();
        bool known = false;
        const double pts = packet.value("pts_time").toString().toDouble(&known);
        if (packet.value("stream_index").toInt() != videoIndex || !known) continue;  // no time of its own
        // Packets come in decoding order, which can differ from display order, so both ends are
        // searched for. Times 0, 0.12, 0.04 and 0.08 with durations of 0.04 give a span of 0.16.
        first = std::min(first, pts);
        end = std::max(end, pts + packet.value("duration_time").toString("0").toDouble());
    }
    if (end >= 0) p.videoSpan = end - first;
    return p;
}

std::vector<std::uint8_t> Tone(const win::WAVEFORMATEX& format, std::uint32_t bytes, std::uint64_t& sample)
{
    std::vector<std::uint8_t> out(bytes);
    const int width = format.wBitsPerSample / 8;
    // Whole sample frames are filled and any rest stays zero. The caller's counter moves on with
    // them, so the next block continues the wave without a jump.
    for (std::uint32_t i = 0; i + format.nBlockAlign <= bytes; i += format.nBlockAlign, ++sample) {
        const double value = kToneLevel * std::sin(2 * M_PI * kToneHz * double(sample) / format.nSamplesPerSec);
        // The sample at full 32-bit scale; each size keeps its top bytes (8-bit ones unsigned).
        const auto full = std::uint32_t(std::int32_t(std::lround(value * 2147483647.0)));
        for (int c = 0; c < format.nChannels; ++c) {
            std::uint8_t* at = out.data() + i + std::size_t(c) * width;
            // Little-endian output: 16-bit samples take bits 16 to 31. The peak 0x20000000 becomes
            // the bytes 00 20, which is 8192.
            for (int b = 0; b < width; ++b) at[b] = std::uint8_t(full >> (8 * (4 - width + b)));
            if (width == 1) at[0] ^= 0x80;
        }
    }
    return out;
}

HeardTone FindTone(const std::vector<std::int16_t>& samples, int rate)
{
    HeardTone heard;
    heard.decoded = !samples.empty();
    // Sound is where 5 ms windows carry more than a tenth of the tone's power.
    const std::size_t window = std::size_t(rate) / 200;
    // A rate below 200 would give an empty window and an endless loop.
    if (window == 0 || samples.size() < window) return heard;
    // The mean power of a sine is half its squared peak.
    const double tonePower = std::pow(kToneLevel * 32767.0, 2) / 2;
    std::size_t first = samples.size(), last = 0;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double power = 0;
        for (std::size_t i = at; i < at + window; ++i) power += double(samples[i]) * samples[i];
        if (power / double(window) < tonePower / 10) continue;
        first = std::min(first, at);
        // Quiet windows inside the sound do not end it, so the span includes gaps. It is exact to
        // one window, 220 samples at 44,100 Hz.
        last = at + window;
    }
    if (last <= first) return heard;
    heard.span = double(last - first) / rate;
    // The tone's share of the power in the middle of the sound (Goertzel at the tone).
    const std::size_t from = first + (last - first) / 4, to = last - (last - first) / 4;
    const double k = 2 * std::cos(2 * M_PI * kToneHz / rate);
    double s1 = 0, s2 = 0, total = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += double(samples[i]) * samples[i];
    }
    const double n = double(to - from);
    // Scaled so that a pure tone gives its own total: peak A over n samples makes A * A * n / 2
    // here and in total, a share of 1.
    const double atTone = (s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / n;
    heard.toneShare = total > 0 ? atTone / total : 0;
    return heard;
}

HeardTone ListenTo(const QString& path, int rate)
{
    const QByteArray pcm = Run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                                                          QString::number(rate), "-f", "s16le", "-"});
    std::vector<std::int16_t> samples(std::size_t(pcm.size()) / 2);
    // The bytes are copied as they are, which relies on a little-endian machine. The halved count
    // drops an odd last byte.
    std::copy_n(pcm.constData(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return FindTone(samples, rate);
}

}  // namespace encodrixtest
