// The two writers that write RIFF audio files themselves: WAV (target 0) and LPCM (target 4).
#pragma once

#include "export/media_writer.h"
#include "export/output_file.h"

#include <array>

namespace encodrix {

// The header and file shared by both: "RIFF", size, form, "fmt " with the setting's audio format and
// its extra bytes, "data" with the announced size.
class RiffAudioWriter : public CMediaWriter {
public:
    ~RiffAudioWriter() override;
    // The sizes become those of the samples written; false when a write, the sizes or the close failed.
    bool Close() override;

protected:
    RiffAudioWriter(const tagSAVE_SETTING_EX& setting, const char form[4], std::uint64_t announcedBytes);
    // Rewrites the two sizes for `dataBytes` of samples.
    bool PatchSizes(std::uint64_t dataBytes);
    bool AppendSamples(const void* data, std::uint32_t bytes);

    OutputFile m_file;
    std::uint64_t m_announced = 0;
    std::uint64_t m_written = 0;

private:
    std::uint32_t m_extraBytes = 0;
    bool m_writeFailed = false;
    bool m_closed = false;
    bool m_closedOk = false;
};

class WaveWriter final : public RiffAudioWriter {
public:
    explicit WaveWriter(const tagSAVE_SETTING_EX& setting);
    int WriteAudio(const void* data, std::uint32_t bytes) override;
};

class LpcmWriter final : public RiffAudioWriter {
public:
    // Takes 16-bit samples only.
    explicit LpcmWriter(const tagSAVE_SETTING_EX& setting);
    int WriteAudio(const void* data, std::uint32_t bytes) override;

private:
    std::array<std::uint8_t, 3> m_carried{};  // the previous block's last three bytes
};

}  // namespace encodrix
