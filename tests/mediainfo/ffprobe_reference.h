// What ffprobe reads in a media file: the independent reference the corpus tests compare with.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace mediatest {

struct ProbedStream {
    QJsonObject fields;
    std::optional<double> number(const char* key) const
    {
        const QJsonValue v = fields[key];
        bool ok = false;
        const double d = v.isString() ? v.toString().toDouble(&ok) : v.toDouble();
        if (v.isDouble()) ok = true;
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    // Frames per second: the average rate, or the base rate when the average is unknown.
    double frameRate() const
    {
        for (const char* key : {"avg_frame_rate", "r_frame_rate"}) {
            const QStringList parts = fields[key].toString().split('/');
            if (parts.size() == 2 && parts[0].toDouble() > 0 && parts[1].toDouble() > 0)
                return parts[0].toDouble() / parts[1].toDouble();
        }
        return 0;
    }
};

struct Probed {
    bool ok = false;
    QJsonObject format;
    std::vector<ProbedStream> video;  // cover pictures left out
    std::vector<ProbedStream> audio;

    std::optional<double> formatNumber(const char* key) const { return ProbedStream{format}.number(key); }

    // The length of the media in milliseconds: the longest stream, or the container's figure when the
    // streams have none. (The container's figure adds a late stream start to the length.)
    std::optional<double> durationMs() const
    {
        std::optional<double> longest;
        for (const auto* streams : {&video, &audio})
            for (const ProbedStream& s : *streams)
                if (const auto d = s.number("duration")) longest = std::max(longest.value_or(0), *d * 1000);
        if (longest) return longest;
        if (const auto d = formatNumber("duration")) return *d * 1000;
        return std::nullopt;
    }
};

inline Probed Ffprobe(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path});
    Probed r;
    if (!p.waitForFinished(60'000) || p.exitCode() != 0) return r;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.format = root["format"].toObject();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        if (s["codec_type"].toString() == "video" && s["disposition"].toObject()["attached_pic"].toInt() == 0)
            r.video.push_back({s});
        else if (s["codec_type"].toString() == "audio")
            r.audio.push_back({s});
    }
    r.ok = !r.format.isEmpty();
    return r;
}

}  // namespace mediatest
