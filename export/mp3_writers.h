// The MP3 writers (target 1): MPEG audio frames written straight into the file, with an ID3 version 1
// tag at the end when the caller gave one. The encoder-library writer drives the MP3 encoder library
// through its four entry points; the codec writer, the factory's fallback, converts through the
// system's MP3 codec. Both can hand the encoded bytes back instead of writing them.
#pragma once

#include "export/id3_tag.h"
#include "export/media_writer.h"
#include "export/output_file.h"

#include <cstdint>
#include <vector>

namespace encodrix {

inline constexpr win::HRESULT kMp3EncoderMissing = static_cast<win::HRESULT>(0x8F003202u);

// The bit rate (kbps) used when the setting gives none.
int DefaultMp3BitRateKbps(std::uint32_t sampleRate, int channels);

class Mp3Writer : public CMediaWriter {
public:
    int WriteAudio(const void* data, std::uint32_t bytes) override;
    int WriteAudioBuffer(const void* data, std::uint32_t bytes, void** out, std::uint32_t* outBytes) override;
    int SetExtraData(void* data) override;
    bool Close() override { return m_chunkBytes != 0 && finish(); }

protected:
    explicit Mp3Writer(const tagSAVE_SETTING_EX& setting);
    // Creates the file and takes the setting's ID3 record; false when the file cannot be created.
    bool createFile();
    // Encodes one whole chunk of chunkBytes() bytes, appending what it makes.
    virtual bool encodeChunk(const std::uint8_t* pcm, std::vector<std::uint8_t>& out) = 0;
    virtual bool flushEncoder(std::vector<std::uint8_t>& out) = 0;
    // Ends the file: the carried-over rest zero-padded to a whole chunk and encoded, the encoder
    // flushed, the tag appended, the file synced and closed; false when any of it failed. Called
    // once (later calls answer the same), at the latest by the derived destructors while the
    // encoder lives.
    bool finish();

    std::uint32_t m_chunkBytes = 0;  // of 16-bit samples
    int m_bitRateKbps = 0;
    bool m_sampleSizeTaken = false;  // the setting's samples can be brought to 16 bits

private:
    // Brings the block to 16-bit samples when it is not, then encodes it.
    bool encodeAny(const void* data, std::uint32_t bytes, std::vector<std::uint8_t>& out);
    // Joins the carried bytes and the block, encodes every whole chunk into `out`.
    bool encode(const void* data, std::uint32_t bytes, std::vector<std::uint8_t>& out);

    OutputFile m_file;
    std::vector<std::uint8_t> m_carried;      // 16-bit samples short of a chunk
    std::vector<std::uint8_t> m_sourceCarry;  // bytes of a sample split between blocks
    Id3Record m_id3{};
    bool m_writeFailed = false;
    bool m_finished = false;
    bool m_finishedOk = false;
};

// The writer on the MP3 encoder library (libSongforge.so beside the saving library).
class Mp3LibraryWriter final : public Mp3Writer {
public:
    explicit Mp3LibraryWriter(const tagSAVE_SETTING_EX& setting);
    ~Mp3LibraryWriter() override;

private:
    bool encodeChunk(const std::uint8_t* pcm, std::vector<std::uint8_t>& out) override;
    bool flushEncoder(std::vector<std::uint8_t>& out) override;

    struct Binding;
    Binding* m_binding = nullptr;
    void* m_stream = nullptr;
    std::vector<std::uint8_t> m_output;
};

// The writer on the system's MP3 codec, with its own choice among the formats the codec offers.
class Mp3CodecWriter final : public Mp3Writer {
public:
    explicit Mp3CodecWriter(const tagSAVE_SETTING_EX& setting);
    ~Mp3CodecWriter() override;

private:
    bool encodeChunk(const std::uint8_t* pcm, std::vector<std::uint8_t>& out) override;
    bool flushEncoder(std::vector<std::uint8_t>& out) override;

    void* m_codec = nullptr;
    int m_channels = 2;
};

}  // namespace encodrix
