// Settings and file helpers shared by the saving engine's tests.
#pragma once

#include "export/save_setting.h"
#include "platform/win/utf16.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace encodrixtest {

inline tagSAVE_SETTING_EX AudioSetting(const QString& path, std::uint16_t target, std::uint32_t audioMs,
                                       std::uint32_t rate = 8000, std::uint16_t channels = 1, std::uint16_t bits = 16)
{
    tagSAVE_SETTING_EX s{};
    s.cbSize = encodrix::kSaveSettingSize;
    win::CopyToField(s.body.path, 260, path);
    s.body.targetType = target;
    s.body.audioDurationMs = audioMs;
    auto& f = s.body.audioFormat;
    f.wFormatTag = win::WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = std::uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return s;
}

inline tagSAVE_SETTING_EX VideoSetting(const QString& path, std::uint16_t target, std::uint16_t width,
                                       std::uint16_t height, double rate, std::uint32_t videoMs)
{
    tagSAVE_SETTING_EX s{};
    s.cbSize = encodrix::kSaveSettingSize;
    win::CopyToField(s.body.path, 260, path);
    s.body.targetType = target;
    s.body.width = width;
    s.body.height = height;
    s.body.frameRate = rate;
    s.body.videoDurationMs = videoMs;
    return s;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::uint32_t U32At(const QByteArray& bytes, int offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes.at(offset + i));
    return v;
}

}  // namespace encodrixtest
