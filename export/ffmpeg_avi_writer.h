// The AVI writer (target 256) on libavformat: Microsoft Video 1 pictures and Microsoft ADPCM or PCM
// sound, as the conversion road asks for them. Other compressor names fail at creation.
#pragma once

#include "export/media_writer.h"

#include <memory>

namespace encodrix {

class FfmpegAviWriter final : public CMediaWriter {
public:
    explicit FfmpegAviWriter(const tagSAVE_SETTING_EX& setting);
    ~FfmpegAviWriter() override;

    int WriteMapDib(MapDib* frame, int flag) override;
    int WriteAudio(const void* data, std::uint32_t bytes) override;

private:
    struct Output;
    std::unique_ptr<Output> m_out;
};

}  // namespace encodrix
