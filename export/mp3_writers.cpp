/*
 * Turns blocks of PCM sound into an MP3 file or into encoded memory blocks. The shared part brings
 * each block to 16-bit samples, cuts the bytes into chunks of the size the derived writer sets,
 * and keeps the remainder for the next block. The two derived writers supply the chunk and flush
 * steps, one through a library loaded at run time, the other through LAME. Their constructors set
 * the chunk size only once encoder and file are both ready; until then it is 0 and encoding is
 * refused. Ending runs once, in a fixed order: padded remainder, encoder flush, tag, file close.
 */
#include "export/mp3_writers.h"

#include "export/pcm16.h"

#include "platform/modules/modules.h"
#include "platform/mp3codec/mp3_codec.h"
#include "platform/songforge/songforge.h"
#include "platform/win/global_memory.h"


#include <algorithm>
#include <cstring>

namespace encodrix {

int DefaultMp3BitRateKbps(std::uint32_t sampleRate, int channels)
{
    // The rate grows with the channel count: 44,100 Hz stereo gives 128 kbps, 22,050 Hz mono gives
    // 32. Below 11,025 Hz the answer is 128 whatever the channels.
    if (sampleRate >= 44100) return 64 * channels;
    if (sampleRate >= 32000) return 56 * channels;
    if (sampleRate >= 22050) return 32 * channels;
    if (sampleRate >= 11025) return 16 * channels;
    return 128;
}

// --- shared part ----------------------------------------------------------------------------------

Mp3Writer::Mp3Writer(const tagSAVE_SETTING_EX& setting) : CMediaWriter(setting)
{
    const win::WAVEFORMATEX& f = m_setting.body.audioFormat;
    // Only recorded here; the derived constructors test it and set the failing result themselves.
    m_sampleSizeTaken = IsConvertiblePcm(f.wBitsPerSample);
    m_bitRateKbps = m_setting.body.audioBitRateKbps ? int(m_setting.body.audioBitRateKbps)
                                                    : DefaultMp3BitRateKbps(f.nSamplesPerSec, f.nChannels);
}

bool Mp3Writer::createFile()
{
    if (!m_file.Create(FileSystemPath(m_setting.body.path))) return false;
    // The result is ignored: a record that is refused costs the tag, not the file.
    if (m_setting.extraRecord) SetExtraData(m_setting.extraRecord);
    return true;
}

int Mp3Writer::SetExtraData(void* data)
{
    const auto* record = static_cast<const Id3Record*>(data);
    // Four bytes are compared, so the zero after "TAG" must be there too. A refused record leaves
    // an earlier one in place.
    if (!record || record->size == 0 || std::memcmp(record->tag, "TAG", 4) != 0) return win::E_FAIL;
    Id3Record copy{};
    // The caller's record states its own size: a shorter one leaves the rest of the copy zero, a
    // longer one is cut to what Id3Record holds.
    std::memcpy(&copy, record, std::min<std::size_t>(record->size, sizeof copy));
    m_id3 = copy;
    return 0;
}

bool Mp3Writer::encode(const void* data, std::uint32_t bytes, std::vector<std::uint8_t>& out)
{
    // After finish() the encoder has been flushed, so further sound is turned away.
    if (m_chunkBytes == 0 || m_finished) return false;
    const auto* in = static_cast<const std::uint8_t*>(data);
    std::uint32_t used = 0;
    // The carried bytes come first to keep the sound in order. With a chunk of 1,000 bytes, 300
    // carried and a block of 2,000, 700 bytes complete the first chunk, 1,000 make a second and
    // 300 are carried again.
    if (!m_carried.empty()) {
        const std::uint32_t take = std::min<std::uint32_t>(bytes, m_chunkBytes - std::uint32_t(m_carried.size()));
        m_carried.insert(m_carried.end(), in, in + take);
        used = take;
        // The whole block went into the carry and there is still no full chunk; this counts as
        // success with nothing added to the output.
        if (m_carried.size() < m_chunkBytes) return true;
        if (!encodeChunk(m_carried.data(), out)) return false;
        m_carried.clear();
    }
    for (; bytes - used >= m_chunkBytes; used += m_chunkBytes)
        if (!encodeChunk(in + used, out)) return false;
    m_carried.assign(in + used, in + bytes);
    return true;
}

bool Mp3Writer::encodeAny(const void* data, std::uint32_t bytes, std::vector<std::uint8_t>& out)
{
    const int bits = m_setting.body.audioFormat.wBitsPerSample;
    // A 16-bit block needs no joining here even when it ends inside a sample, because encode()
    // carries bytes, not samples.
    if (bits == 16 && m_sourceCarry.empty()) return encode(data, bytes, out);
    // Other sample sizes go to the encoder as 16-bit samples; a sample split between two blocks is
    // joined first.
    const auto* in = static_cast<const std::uint8_t*>(data);
    m_sourceCarry.insert(m_sourceCarry.end(), in, in + bytes);
    // Only whole samples are converted: 10 bytes of 24-bit sound give 9 to convert and leave 1 for
    // the next block.
    const std::size_t width = std::size_t(bits) / 8, whole = m_sourceCarry.size() / width * width;
    std::vector<std::int16_t> pcm16;
    if (!AppendAsPcm16(m_sourceCarry.data(), whole, bits, pcm16)) return false;
    m_sourceCarry.erase(m_sourceCarry.begin(), m_sourceCarry.begin() + std::ptrdiff_t(whole));
    return encode(pcm16.data(), std::uint32_t(pcm16.size() * 2), out);
}

int Mp3Writer::WriteAudio(const void* data, std::uint32_t bytes)
{
    if (!data || !m_file.IsOpen()) return 0;
    std::vector<std::uint8_t> out;
    if (!encodeAny(data, bytes, out)) return 0;
    if (!out.empty() && !m_file.Append(out.data(), out.size())) {
        // Remembered so that finish() reports the file as incomplete even if every later write
        // succeeds.
        m_writeFailed = true;
        return 0;
    }
    // The clock counts source bytes, not encoded ones, so it moves on even when the block only
    // filled the carry.
    AdvanceAudioBytes(bytes);
    return 1;
}

// Shares the carry and the encoder state with WriteAudio, but leaves the file alone. The block
// handed out is the caller's to free, since no handle is kept here.
int Mp3Writer::WriteAudioBuffer(const void* data, std::uint32_t bytes, void** outBlock, std::uint32_t* outBytes)
{
    if (!data) return 0;
    std::vector<std::uint8_t> out;
    if (!encodeAny(data, bytes, out)) return 0;
    AdvanceAudioBytes(bytes);
    // Success without a block: *outBlock is left untouched, so the caller should set it to null
    // beforehand to tell the cases apart.
    if (out.empty() || !outBlock) return 1;
    const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, out.size());
    void* target = block ? win::GlobalLock(block) : nullptr;
    if (!target) {
        if (block) win::GlobalFree(block);
        return 0;
    }
    std::memcpy(target, out.data(), out.size());
    win::GlobalUnlock(block);
    *outBlock = block;
    if (outBytes) *outBytes = std::uint32_t(out.size());
    return 1;
}

bool Mp3Writer::finish()
{
    if (m_finished) return m_finishedOk;
    // Set before the work, so a second call, such as the destructor's after Close(), returns the
    // stored result instead of flushing again.
    m_finished = true;
    if (!m_file.IsOpen()) return m_finishedOk = false;
    std::vector<std::uint8_t> out;
    bool encoded = true;
    // The last carried bytes are padded with silence and encoded, so no sound is lost at the end.
    if (!m_carried.empty() && m_chunkBytes != 0) {
        // Zero bytes are silence in signed 16-bit samples.
        m_carried.resize(m_chunkBytes, 0);
        encoded = encodeChunk(m_carried.data(), out);
        m_carried.clear();
    }
    // The flush stands first in the expression so that it runs even when the last chunk failed.
    encoded = flushEncoder(out) && encoded;
    // An ID3 version 1 tag is looked for in the last 128 bytes of a file, so it must follow
    // everything the flush produced.
    if (HasId3Tag(m_id3)) {
        const auto tag = Id3v1Tag(m_id3);
        out.insert(out.end(), tag.begin(), tag.end());
    }
    const bool appended = out.empty() || m_file.Append(out.data(), out.size());
    const bool closed = m_file.Close();
    return m_finishedOk = encoded && appended && closed && !m_writeFailed;
}

// --- the encoder library --------------------------------------------------------------------------

struct Mp3LibraryWriter::Binding {
    modules::Library library;
    BeInitStream init = nullptr;
    BeEncodeChunk encode = nullptr;
    BeDeinitStream deinit = nullptr;
    BeCloseStream close = nullptr;

    // The library beside the saving library, else in our library folder; never by search path.
    bool bind()
    {
        const QString name = QStringLiteral("libSongforge.so");
        // The address of a function from this code tells which module, and so which folder, to
        // look in first.
        library = modules::LoadFromFolder(modules::ModuleFolder(reinterpret_cast<const void*>(&DefaultMp3BitRateKbps)), name);
        if (!library) library = modules::LoadOurLibrary(name);
        if (!library) return false;
        init = library.function<BeInitStream>("beInitStream");
        encode = library.function<BeEncodeChunk>("beEncodeChunk");
        deinit = library.function<BeDeinitStream>("beDeinitStream");
        close = library.function<BeCloseStream>("beCloseStream");
        // All four entry points are required; a library lacking one is unloaded and counts as
        // missing.
        if (init && encode && deinit && close) return true;
        library.close();
        return false;
    }
};

Mp3LibraryWriter::Mp3LibraryWriter(const tagSAVE_SETTING_EX& setting) : Mp3Writer(setting)
{
    // The result tells how far construction came: encoder missing until the library is bound, then
    // a general failure until the stream is open, then success.
    m_result = kMp3EncoderMissing;
    auto* binding = new Binding;
    if (!binding->bind()) {
        delete binding;
        return;
    }
    m_binding = binding;
    m_result = win::E_FAIL;
    if (!m_sampleSizeTaken || !createFile()) return;
    const win::WAVEFORMATEX& f = m_setting.body.audioFormat;
    const BE_MP3_CONFIG config{f.nSamplesPerSec, std::uint8_t(f.nChannels == 1 ? 3 : 0), std::uint16_t(m_bitRateKbps),
                               0, 0, 0, 0};
    std::uint32_t samples = 0, bufferSize = 0;
    if (m_binding->init(&config, &samples, &bufferSize, &m_stream) != BE_ERR_SUCCESSFUL) return;
    // The library answers in 16-bit samples, the shared part counts bytes.
    m_chunkBytes = samples * 2;
    m_output.resize(bufferSize);
    m_result = win::S_OK;
}

Mp3LibraryWriter::~Mp3LibraryWriter()
{
    if (m_stream) {
        // Must run here and not in the base destructor: it calls the virtual encodeChunk and
        // flushEncoder, which no longer reach this class there. The stream is closed next, while
        // the library holding that code is still loaded.
        finish();
        m_binding->close(m_stream);
    }
    if (m_binding) m_binding->library.close();
    delete m_binding;
}

bool Mp3LibraryWriter::encodeChunk(const std::uint8_t* pcm, std::vector<std::uint8_t>& out)
{
    // The chunk may start at any byte of the caller's block, so it is copied to get aligned
    // samples.
    std::vector<std::int16_t> samples(m_chunkBytes / 2);
    std::memcpy(samples.data(), pcm, m_chunkBytes);
    std::uint32_t made = 0;
    if (m_binding->encode(m_stream, std::uint32_t(samples.size()), samples.data(), m_output.data(), &made) != BE_ERR_SUCCESSFUL)
        return false;
    out.insert(out.end(), m_output.begin(), m_output.begin() + made);
    return true;
}

bool Mp3LibraryWriter::flushEncoder(std::vector<std::uint8_t>& out)
{
    std::uint32_t made = 0;
    if (m_binding->deinit(m_stream, m_output.data(), &made) != BE_ERR_SUCCESSFUL) return false;
    out.insert(out.end(), m_output.begin(), m_output.begin() + made);
    return true;
}

// --- the system codec -----------------------------------------------------------------------------

Mp3CodecWriter::Mp3CodecWriter(const tagSAVE_SETTING_EX& setting) : Mp3Writer(setting)
{
    const win::WAVEFORMATEX& f = m_setting.body.audioFormat;
    m_channels = f.nChannels;
    m_result = kMp3EncoderMissing;
    lame_t lame = nullptr;
    if (!m_sampleSizeTaken || !(lame = mp3codec::OpenFor(f.nSamplesPerSec, f.nChannels, m_bitRateKbps))) return;
    // Stored before the file is created, so the destructor closes the encoder even if that fails.
    m_codec = lame;
    m_result = win::E_FAIL;
    if (!createFile()) return;
    // At 44,100 Hz stereo this is 8,820 samples per channel, or 35,280 bytes.
    m_chunkBytes = f.nSamplesPerSec / 5 * std::uint32_t(f.nChannels) * 2;  // 200 ms of 16-bit samples
    m_result = m_chunkBytes ? win::S_OK : win::E_FAIL;
}

Mp3CodecWriter::~Mp3CodecWriter()
{
    if (!m_codec) return;
    finish();
    lame_close(static_cast<lame_t>(m_codec));
}

bool Mp3CodecWriter::encodeChunk(const std::uint8_t* pcm, std::vector<std::uint8_t>& out)
{
    const int samples = int(m_chunkBytes / 2 / std::uint32_t(m_channels));
    std::vector<std::int16_t> pcm16(m_chunkBytes / 2);
    std::memcpy(pcm16.data(), pcm, m_chunkBytes);
    // LAME's worst case is 1.25 times the samples per channel plus 7,200 bytes: 8,820 samples need
    // 18,225.
    std::vector<std::uint8_t> buffer(std::size_t(samples) * 5 / 4 + 7200);
    auto* lame = static_cast<lame_t>(m_codec);
    const int made = m_channels == 1
                         ? lame_encode_buffer(lame, pcm16.data(), nullptr, samples, buffer.data(), int(buffer.size()))
                         : lame_encode_buffer_interleaved(lame, pcm16.data(), samples, buffer.data(), int(buffer.size()));
    if (made < 0) return false;
    out.insert(out.end(), buffer.begin(), buffer.begin() + made);
    return true;
}

bool Mp3CodecWriter::flushEncoder(std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> buffer(7200);
    const int made = lame_encode_flush(static_cast<lame_t>(m_codec), buffer.data(), int(buffer.size()));
    if (made < 0) return false;
    out.insert(out.end(), buffer.begin(), buffer.begin() + made);
    return true;
}

}  // namespace encodrix
