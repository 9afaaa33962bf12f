// Settings and file helpers shared by the saving engine's tests.
#pragma once

#include "export/save_setting.h"
#include "pixelmap/rastrum.h"
#include "platform/win/global_memory.h"
#include "platform/win/utf16.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace encodrixtest {

// Builds what the save engine's tests feed in and reads back what they get. AudioSetting and
// VideoSetting start from a zeroed settings record and fill in just the audio or the video fields,
// so the other side stays zero. ReadAll and U32At take a written file apart. RgbFrame makes a
// picture in a global memory block, which the frame owns for its lifetime.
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
    // The byte rate below is computed from this field, so it comes first: mono 16-bit at 8000 Hz
    // gives 2 bytes per block and 16,000 bytes per second.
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

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::uint32_t U32At(const QByteArray& bytes, int offset)
{
    std::uint32_t v = 0;
    // Little-endian, so the highest byte goes in first: 01 02 00 00 gives 0x0201. The cast keeps
    // bytes from 0x80 up from sign-extending. The caller makes sure that four bytes exist at
    // offset.
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes.at(offset + i));
    return v;
}

// A record holding a new bottom-up 24-bit DIB whose rows the test fills, top row first.
struct RgbFrame {
    MapDib record{};
    RgbFrame(int width, int height, const std::function<void(int x, int y, std::uint8_t* bgr)>& fill)
    {
        record.kind = MapKindHDib;
        record.layout = MapLayoutRgb24;
        record.width = std::uint32_t(width);
        record.height = std::uint32_t(height);
        record.ownsObject = 1;
        record.object = CreateDIB(width, height, 24);
        auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(static_cast<win::HGLOBAL>(record.object)));
        // Rows are padded to four bytes: a width of 5 has 15 pixel bytes and a stride of 16.
        const int stride = (width * 3 + 3) / 4 * 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) fill(x, y, bytes + 40 + std::size_t(height - 1 - y) * stride + 3 * x);
        win::GlobalUnlock(static_cast<win::HGLOBAL>(record.object));
    }
    ~RgbFrame() { ClearMapDibData(&record); }
    std::vector<std::uint8_t> bottomUpPixels() const
    {
        auto* block = static_cast<win::HGLOBAL>(record.object);
        auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(block));
        // Takes everything after the 40-byte header, row padding included, and copies it before
        // the block is unlocked.
        std::vector<std::uint8_t> pixels(bytes + 40, bytes + win::GlobalSize(block));
        win::GlobalUnlock(block);
        return pixels;
    }
};

}  // namespace encodrixtest
