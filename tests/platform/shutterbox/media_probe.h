// What ffprobe and ffmpeg read in a media file: the container, the duration, the codecs, the picture
// size, and the pitch and level of its sound.
#pragma once

#include "tests/support/tool_environment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace testsupport {

struct ProbedMedia {
    bool readable = false;
    QString formatName;
    double duration = -1;
    double videoDuration = -1;
    double audioDuration = -1;
    QString videoCodec;
    QString audioCodec;
    int width = 0;
    int height = 0;
};

inline ProbedMedia Probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.setProcessEnvironment(ToolEnvironment());
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("format=format_name,duration:stream=codec_type,codec_name,width,height,duration"),
                                              QStringLiteral("-of"), QStringLiteral("json"), path});
    ProbedMedia media;
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) return media;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    media.readable = !format.isEmpty();
    media.formatName = format.value(QStringLiteral("format_name")).toString();
    media.duration = format.value(QStringLiteral("duration")).toString(QStringLiteral("-1")).toDouble();
    for (const QJsonValue& s : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = s.toObject();
        if (stream.value(QStringLiteral("codec_type")) == QLatin1String("video")) {
            media.videoCodec = stream.value(QStringLiteral("codec_name")).toString();
            media.width = stream.value(QStringLiteral("width")).toInt();
            media.height = stream.value(QStringLiteral("height")).toInt();
            media.videoDuration = stream.value(QStringLiteral("duration")).toString(QStringLiteral("-1")).toDouble();
        } else if (stream.value(QStringLiteral("codec_type")) == QLatin1String("audio")) {
            media.audioCodec = stream.value(QStringLiteral("codec_name")).toString();
            media.audioDuration = stream.value(QStringLiteral("duration")).toString(QStringLiteral("-1")).toDouble();
        }
    }
    return media;
}

// Where the picture and the sound of a media file end: the latest end (time plus length) of a
// packet of each, in seconds; -1 for a stream the file does not have.
struct StreamEnds {
    double video = -1;
    double audio = -1;
};

inline StreamEnds ProbeStreamEnds(const QString& path)
{
    QProcess ffprobe;
    ffprobe.setProcessEnvironment(ToolEnvironment());
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("stream=index,codec_type:packet=stream_index,pts_time,duration_time"),
                                              QStringLiteral("-of"), QStringLiteral("json"), path});
    StreamEnds ends;
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) return ends;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    QMap<int, QString> kinds;
    for (const QJsonValue& s : root.value(QStringLiteral("streams")).toArray())
        kinds[s.toObject().value(QStringLiteral("index")).toInt()] = s.toObject().value(QStringLiteral("codec_type")).toString();
    for (const QJsonValue& p : root.value(QStringLiteral("packets")).toArray()) {
        const QJsonObject packet = p.toObject();
        const double end = packet.value(QStringLiteral("pts_time")).toString().toDouble() +
                           packet.value(QStringLiteral("duration_time")).toString().toDouble();
        const QString kind = kinds.value(packet.value(QStringLiteral("stream_index")).toInt());
        if (kind == QLatin1String("video")) ends.video = std::max(ends.video, end);
        if (kind == QLatin1String("audio")) ends.audio = std::max(ends.audio, end);
    }
    return ends;
}

}  // namespace testsupport

namespace testsupport {

// The sound of a stretch of a media file: its pitch, from the typical time between rising zero
// crossings (so that a short gap does not change it), and its level.
struct ProbedSound {
    bool readable = false;
    double frequency = 0;  // Hz; 0 when the stretch holds no tone
    double levelDb = -200;  // RMS, dB below full scale
};

inline ProbedSound ProbeSound(const QString& path, double fromSeconds, double seconds)
{
    constexpr int kRate = 48000;
    QProcess ffmpeg;
    ffmpeg.setProcessEnvironment(ToolEnvironment());
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-ss"), QString::number(fromSeconds), QStringLiteral("-t"), QString::number(seconds),
                                            QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                                            QString::number(kRate), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    ProbedSound sound;
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) return sound;
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    const int count = bytes.size() / 2;
    if (count == 0) return sound;
    sound.readable = true;
    // A crossing counts once the signal has been clearly below and then clearly above zero.
    constexpr int kHysteresis = 300;
    bool below = false;
    int lastRising = -1;
    std::vector<int> periods;
    double power = 0;
    for (int i = 0; i < count; ++i) {
        power += double(samples[i]) * samples[i];
        if (samples[i] < -kHysteresis) below = true;
        if (below && samples[i] > kHysteresis) {
            below = false;
            if (lastRising >= 0) periods.push_back(i - lastRising);
            lastRising = i;
        }
    }
    if (!periods.empty()) {
        std::nth_element(periods.begin(), periods.begin() + std::ptrdiff_t(periods.size() / 2), periods.end());
        sound.frequency = double(kRate) / periods[periods.size() / 2];
    }
    const double rms = std::sqrt(power / count) / 32768.0;
    sound.levelDb = rms > 0 ? 20 * std::log10(rms) : -200;
    return sound;
}

}  // namespace testsupport
