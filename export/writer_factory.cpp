#include "export/writer_factory.h"

#include "export/ffmpeg_avi_writer.h"
#include "export/gif_writer.h"
#include "export/riff_audio_writers.h"

#include <new>

namespace encodrix {
namespace {

template <class Writer>
CMediaWriter* make(const tagSAVE_SETTING_EX& setting)
{
    return new (std::nothrow) Writer(setting);
}

// One row per target type (or range of types) and the writer that serves it.
struct WriterRow {
    std::uint16_t first;
    std::uint16_t last;
    CMediaWriter* (*create)(const tagSAVE_SETTING_EX&);
};

constexpr WriterRow kWriters[] = {
    {0, 0, make<WaveWriter>},
    {4, 4, make<LpcmWriter>},
    {256, 256, make<FfmpegAviWriter>},
    {260, 260, make<GifWriter>},
};

}  // namespace

CMediaWriter* CreateWriter(const tagSAVE_SETTING_EX* setting, win::HRESULT* hr)
{
    if (!setting) return nullptr;
    const std::uint16_t type = setting->body.targetType;
    win::HRESULT result = win::E_FAIL;
    CMediaWriter* writer = nullptr;
    for (const WriterRow& row : kWriters) {
        if (type < row.first || type > row.last) continue;
        writer = row.create(*setting);
        if (writer) result = writer->Result();
        break;
    }
    if (writer && win::Failed(result)) {
        delete writer;
        writer = nullptr;
    }
    if (hr) *hr = result;
    return writer;
}

}  // namespace encodrix
