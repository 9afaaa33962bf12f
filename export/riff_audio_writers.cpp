#include "export/riff_audio_writers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace encodrix {
namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char tag[4])
{
    out.insert(out.end(), tag, tag + 4);
}

constexpr std::size_t kFormatOffset = offsetof(tagSAVE_SETTING_EX, body.audioFormat);

}  // namespace

RiffAudioWriter::RiffAudioWriter(const tagSAVE_SETTING_EX& setting, const char form[4], std::uint64_t announcedBytes)
    : CMediaWriter(setting), m_announced(announcedBytes), m_extraBytes(m_setting.body.audioFormat.cbSize)
{
    m_result = win::E_FAIL;
    if (!m_file.Create(FileSystemPath(m_setting.body.path))) return;
    std::vector<std::uint8_t> header;
    putTag(header, "RIFF");
    putU32(header, std::uint32_t(m_announced + m_extraBytes + 38));
    putTag(header, form);
    putTag(header, "fmt ");
    putU32(header, 18 + m_extraBytes);
    // The format record and the extra bytes that follow it in the setting; extra bytes beyond the
    // record's end are written as zeros.
    const auto* record = reinterpret_cast<const std::uint8_t*>(&m_setting);
    const std::size_t available = sizeof m_setting - kFormatOffset;
    const std::size_t copied = std::min<std::size_t>(18 + m_extraBytes, available);
    header.insert(header.end(), record + kFormatOffset, record + kFormatOffset + copied);
    header.resize(header.size() + (18 + m_extraBytes - copied), 0);
    putTag(header, "data");
    putU32(header, std::uint32_t(m_announced));
    if (m_file.Append(header.data(), header.size())) m_result = win::S_OK;
}

bool RiffAudioWriter::PatchSizes(std::uint64_t dataBytes)
{
    std::vector<std::uint8_t> riffSize, dataSize;
    putU32(riffSize, std::uint32_t(dataBytes + m_extraBytes + 38));
    putU32(dataSize, std::uint32_t(dataBytes));
    return m_file.WriteAt(4, riffSize.data(), 4) && m_file.WriteAt(42 + m_extraBytes, dataSize.data(), 4);
}

bool RiffAudioWriter::AppendSamples(const void* data, std::uint32_t bytes)
{
    if (!m_file.Append(data, bytes)) {
        m_writeFailed = true;
        return false;
    }
    m_written += bytes;
    return true;
}

RiffAudioWriter::~RiffAudioWriter()
{
    Close();
}

bool RiffAudioWriter::Close()
{
    if (m_closed) return m_closedOk;
    m_closed = true;
    if (!m_file.IsOpen()) return m_closedOk = false;
    // The header announced the whole duration; a session ended early (or one that wrote more)
    // gets the sizes of what is there, with no padding.
    const bool patched = m_written == m_announced || PatchSizes(m_written);
    const bool closed = m_file.Close();
    return m_closedOk = patched && closed && !m_writeFailed;
}

WaveWriter::WaveWriter(const tagSAVE_SETTING_EX& setting)
    : RiffAudioWriter(setting, "WAVE",
                      std::uint64_t(std::max<std::int64_t>(
                          0, MulDiv(setting.body.audioDurationMs, setting.body.audioFormat.nSamplesPerSec, 1000))) *
                          setting.body.audioFormat.nBlockAlign)
{
}

int WaveWriter::WriteAudio(const void* data, std::uint32_t bytes)
{
    if (data && bytes) AppendSamples(data, bytes);
    AdvanceAudioBytes(bytes);
    return 1;
}

LpcmWriter::LpcmWriter(const tagSAVE_SETTING_EX& setting)
    : RiffAudioWriter(setting, "LPCM",
                      std::uint64_t(std::max<std::int64_t>(
                          0, MulDiv(setting.body.audioDurationMs, setting.body.audioFormat.nAvgBytesPerSec, 1000))))
{
    // The form stores 16-bit samples big-endian; other sizes cannot be written as it says.
    if (m_setting.body.audioFormat.wBitsPerSample != 16) m_result = win::E_FAIL;
}


int LpcmWriter::WriteAudio(const void* data, std::uint32_t bytes)
{
    if (!data || bytes == 0) return 1;
    // Big-endian samples, with the three bytes carried from the previous block in front, so that a
    // stream marker 00 00 01 E0 across the block boundary is seen; the caller's buffer is untouched.
    std::vector<std::uint8_t> window(3 + std::size_t(bytes));
    std::copy(m_carried.begin(), m_carried.end(), window.begin());
    std::memcpy(window.data() + 3, data, bytes);
    for (std::size_t i = 3; i + 1 < window.size(); i += 2) std::swap(window[i], window[i + 1]);
    for (std::size_t i = 0; i + 3 < window.size(); ++i) {
        if (window[i] == 0 && window[i + 1] == 0 && window[i + 2] == 1 && window[i + 3] == 0xE0) window[i + 3] = 0xE8;
    }
    AppendSamples(window.data() + 3, bytes);
    std::copy(window.end() - 3, window.end(), m_carried.begin());
    AdvanceAudioBytes(bytes);
    return 1;
}

}  // namespace encodrix
