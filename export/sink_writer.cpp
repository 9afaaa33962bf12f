/*
 * Writes drawn pictures and PCM sound into one media file, following a SinkPlan that names the
 * container, the tracks and the error codes to report. Construction opens the sink, adds the
 * tracks and starts it; the write calls then feed it, and closing flushes what is still held back
 * before the file is finished. Pictures are repeated or dropped to fit the coded frame rate. Sound
 * goes straight to the sink, through a staging buffer of fixed chunks, or through a filter whose
 * encoded packets are written instead. The same opening steps also serve as a trial run of a plan
 * without a writer.
 */
#include "export/sink_writer.h"

#include "export/colour/planar_kernels.h"
#include "export/dib_block.h"
#include "export/config/filter_creation.h"
#include "export/output_file.h"
#include "export/pcm16.h"
#include "platform/win/utf16.h"

#include <algorithm>

extern "C" {
#include <libavutil/rational.h>
}

namespace encodrix {

mediasink::AudioFormat PcmTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, std::int64_t bitRate)
{
    const win::WAVEFORMATEX& f = setting.body.audioFormat;
    mediasink::AudioFormat audio;
    audio.encoder = std::move(encoder);
    audio.sampleRate = int(f.nSamplesPerSec);
    audio.channels = f.nChannels;
    audio.bitsPerSample = f.wBitsPerSample;
    audio.bitRate = bitRate;
    return audio;
}

mediasink::VideoFormat VideoTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, int rotation)
{
    mediasink::VideoFormat video;
    video.encoder = std::move(encoder);
    // A quarter turn swaps the sides, so 1920x1080 turned by 90 is coded as 1080x1920. Other
    // rotation values keep the setting's size.
    const bool quarter = rotation == 90 || rotation == 270;
    video.width = quarter ? setting.body.height : setting.body.width;
    video.height = quarter ? setting.body.width : setting.body.height;
    // The rate becomes a fraction with both terms at most 1,000,000: 25 gives 25/1 and 29.97 gives
    // 2997/100. codedFramesBefore relies on this exact form.
    const AVRational rate = av_d2q(setting.body.frameRate, 1'000'000);
    video.rateNum = rate.num;
    video.rateDen = rate.den;
    video.interlaced = setting.body.fieldMode != 0;
    return video;
}

SinkWriter::SinkWriter(const tagSAVE_SETTING_EX& setting, SinkPlan plan) : CMediaWriter(setting), m_plan(std::move(plan))
{
    // A plan that already carries a failure passes its code on and no file is touched.
    m_result = win::Failed(m_plan.failure) ? m_plan.failure : openSink(FileSystemPath(m_setting.body.path));
}

SinkWriter::~SinkWriter()
{
    // Finishes an output that was not closed; after an explicit Close the sink is gone and this
    // does nothing.
    Close();
}

bool SinkWriter::Close()
{
    return finishSink();
}

// True only when each flush, the finish and the file sync succeeded. A second call finds no sink
// and returns false. The calls stand left of "&& ok" so that an early failure does not skip the
// later steps.
bool SinkWriter::finishSink()
{
    if (!m_sink) return false;
    bool ok = true;
    if (!m_staged.empty()) {
        // Padded with silence, never old sound (8-bit samples are silent at 128).
        const std::uint8_t silence = m_setting.body.audioFormat.wBitsPerSample == 8 ? 0x80 : 0x00;
        // WriteAudio leaves less than one chunk staged, so this only grows the buffer: with chunks
        // of 4096 bytes and 1000 staged, 3096 bytes of silence are added.
        if (m_plan.padLastAudioChunk) m_staged.resize(m_plan.audioChunk, silence);
        ok = m_sink->WriteAudio(m_staged.data(), m_staged.size());
        m_staged.clear();
        ++m_chunks;
    }
    if (m_chain) {
        // The filter's last frames come after the end of its stream.
        ok = m_chain->End() && ok;
        ok = writeFilterFrames() && ok;
        m_chain.reset();
    }
    ok = m_sink->Finish() && ok;
    m_sink.reset();
    return ok && SyncFile(m_path);
}

namespace {

win::HRESULT trackCode(mediasink::SinkStatus status, const TrackCodes& codes)
{
    using mediasink::SinkStatus;
    return status == SinkStatus::NoEncoder ? codes.noEncoder : status == SinkStatus::Refused ? codes.refused : win::E_FAIL;
}

// The sound track of a plan whose sound goes through a filter: the filter made and configured,
// PCM connected through it, and the track of what it delivers.
win::HRESULT addFilteredAudio(mediasink::MediaSink& sink, const SinkPlan& plan, std::unique_ptr<AudioFilterChain>& chain)
{
    const FilterTrack& track = *plan.audioFilter;
    // pushToFilter feeds the filter 16-bit samples, so a sample size that cannot be converted is
    // refused before a filter is created.
    if (!IsConvertiblePcm(plan.audio->bitsPerSample)) return plan.audioCodes.refused;
    dshow::ComPtr<dshow::IBaseFilter> filter;
    if (win::Failed(CreateFilter(track.clsid, &filter)) || !filter) return track.failure;
    if (track.configure && win::Failed(track.configure(filter.get()))) return track.failure;
    chain = std::make_unique<AudioFilterChain>();
    if (win::Failed(chain->Start(filter.get(), plan.audio->sampleRate, plan.audio->channels))) return track.failure;
    // The track is described by what the connected filter delivers, since its rate and channels
    // may differ from the PCM going in.
    const win::WAVEFORMATEX* wave = chain->OutputType().waveFormat();
    if (!wave) return track.failure;
    mediasink::EncodedAudioFormat encoded;
    encoded.codec = track.codec;
    encoded.sampleRate = int(wave->nSamplesPerSec);
    encoded.channels = wave->nChannels;
    encoded.bitRate = plan.audio->bitRate;
    encoded.decoderConfig = chain->OutputType().extraData();
    const mediasink::SinkStatus status = sink.AddEncodedAudio(encoded);
    return status == mediasink::SinkStatus::Ok ? win::S_OK : trackCode(status, plan.audioCodes);
}

}  // namespace

// The sink must be opened, given its tracks and started in this order. On failure the sink is left
// as it is for the caller to drop. A null chain means the caller won't write sound, and the filter
// is released on return.
win::HRESULT OpenPlannedSink(mediasink::MediaSink& sink, const SinkPlan& plan, const std::string& path,
                             std::unique_ptr<AudioFilterChain>* chain)
{
    using mediasink::SinkStatus;
    const SinkStatus opened = sink.Open(path, plan.container);
    if (opened == SinkStatus::CannotCreate) return plan.cannotCreate;
    if (opened != SinkStatus::Ok) return win::E_FAIL;
    if (plan.video) {
        const SinkStatus status = sink.AddVideo(*plan.video);
        if (status != SinkStatus::Ok) return trackCode(status, plan.videoCodes);
    }
    if (plan.audio && plan.audioFilter) {
        // Held locally until the track is accepted, so a failed filter never reaches the caller.
        std::unique_ptr<AudioFilterChain> running;
        const win::HRESULT added = addFilteredAudio(sink, plan, running);
        if (win::Failed(added)) return added;
        if (chain) *chain = std::move(running);
    } else if (plan.audio) {
        const SinkStatus status = sink.AddAudio(*plan.audio);
        if (status != SinkStatus::Ok) return trackCode(status, plan.audioCodes);
    }
    return sink.Start() == SinkStatus::Ok ? win::S_OK : win::E_FAIL;
}

win::HRESULT TryPlanInMemory(const SinkPlan& plan)
{
    if (win::Failed(plan.failure)) return plan.failure;
    mediasink::MediaSink sink;
    return OpenPlannedSink(sink, plan, std::string());
}

win::HRESULT SinkWriter::openSink(const std::string& path)
{
    m_sink.reset();
    // TryPlanInMemory uses the empty path for its trial, so a real output must not get that far
    // with one.
    if (path.empty()) return win::E_FAIL;
    m_chain.reset();
    const win::HRESULT opened = OpenPlannedSink(m_sink.emplace(), m_plan, path, &m_chain);
    if (!win::Failed(opened)) {
        m_path = path;
        return opened;
    }
    // A sink that created its file and then failed leaves nothing behind.
    const bool created = m_sink->Created();
    // The sink is dropped before the file is deleted so that it no longer holds it open. A path
    // this sink did not create is left alone.
    m_sink.reset();
    m_chain.reset();
    if (created) RemoveFile(path);
    return opened;
}

// Returns how many of the count copies the sink took, stopping at the first refusal.
int SinkWriter::writePicture(const MapDib& frame, int count)
{
    if (!m_sink || !m_sink->HasVideo()) return 0;
    DibBlock picture{DrawOutputPicture(frame, m_plan.rotation)};
    if (!picture.block) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(win::GlobalLock(picture.block));
    if (!bytes) return 0;
    const auto* header = reinterpret_cast<const win::BITMAPINFOHEADER*>(bytes);
    // The pixels follow the header directly, with no colour table between.
    mediasink::InputPicture input{
        header->biBitCount == 12 ? mediasink::PictureLayout::Yv12 : mediasink::PictureLayout::Bgr24BottomUp,
        bytes + sizeof(win::BITMAPINFOHEADER), int(header->biWidth), int(header->biHeight)};
    std::vector<std::uint8_t> packed;
    if (m_plan.packedYuvPictures && input.layout == mediasink::PictureLayout::Yv12) {
        // Luma, then the plane after the first chroma plane (U), then the first (V).
        const int w = input.width, h = input.height;
        const std::uint8_t* v = input.data + std::size_t(w) * h;
        const std::uint8_t* u = v + std::size_t(w / 2) * (h / 2);
        // YUY2 takes two bytes a pixel. At 640x480, V starts at byte 307200, U at 384000, and the
        // packed picture is 614400 bytes. The buffer is declared outside this block because input
        // points into it during the writes.
        packed.resize(std::size_t(w) * 2 * h);
        PlanarToYuy2(packed.data(), w * 2, PlanarPicture{input.data, u, v, w, w / 2, w / 2}, w, h);
        input = {mediasink::PictureLayout::Yuy2, packed.data(), w, h};
    }
    int written = 0;
    while (written < count && m_sink->WriteVideo(input)) ++written;
    // Unlocked only after the last write, as input may still point into the block.
    win::GlobalUnlock(picture.block);
    return written;
}

int SinkWriter::WriteVideoImage(OmbrImage* image, int count)
{
    if (!image) return 0;
    MapDib frame = FrameOfImage(image);
    return WriteMapDib(&frame, count);
}

// Input may end in the middle of a sample frame; the rest waits in m_pcmCarry for the next call.
// With 16-bit stereo a frame is 4 bytes, so 10 bytes push 8 and carry 2.
bool SinkWriter::pushToFilter(const void* data, std::uint32_t bytes)
{
    const int bits = m_setting.body.audioFormat.wBitsPerSample;
    const auto* in = static_cast<const std::uint8_t*>(data);
    m_pcmCarry.insert(m_pcmCarry.end(), in, in + bytes);
    const std::size_t frame = std::size_t(bits / 8) * std::max<std::size_t>(1, m_plan.audio->channels);
    const std::size_t whole = m_pcmCarry.size() / frame * frame;
    std::vector<std::int16_t> pcm16;
    if (!AppendAsPcm16(m_pcmCarry.data(), whole, bits, pcm16)) return false;
    m_pcmCarry.erase(m_pcmCarry.begin(), m_pcmCarry.begin() + std::ptrdiff_t(whole));
    return m_chain->Push(pcm16.data(), pcm16.size()) && writeFilterFrames();
}

bool SinkWriter::writeFilterFrames()
{
    bool ok = true;
    for (const std::vector<std::uint8_t>& frame : m_chain->TakeFrames())
        ok = m_sink->WriteAudioPacket(frame.data(), frame.size()) && ok;
    return ok;
}

std::int64_t SinkWriter::codedFramesBefore(std::int64_t sourceTime) const
{
    // Coded frames whose start lies before the source time (100-ns units), rounding up.
    const mediasink::VideoFormat& v = *m_plan.video;
    // The 128-bit product keeps long times multiplied by a large rate numerator from overflowing.
    const __int128 scaled = __int128(sourceTime) * v.rateNum, unit = __int128(v.rateDen) * 10'000'000;
    return std::int64_t((scaled + unit - 1) / unit);
}

int SinkWriter::WriteMapDib(MapDib* frame, int count)
{
    if (!frame || !frame->object || !m_plan.video) return 0;
    const int asked = count < 1 ? 1 : count;
    // The encoder's rate may differ from the source's: each source frame is repeated or dropped so
    // that the coded pictures keep the source's times.
    const std::int64_t wanted = codedFramesBefore(m_videoPosition + asked * m_frameDuration) - m_codedFrames;
    // From 25 to 30 frames a second, the first source frame ends at 400000 units, or 1.2 coded
    // frames, so 2 are written; the next four give 1 each, making 6 for 5. From 50 to 25, every
    // second frame has nothing due and is dropped, which still counts as success.
    const int written = wanted > 0 ? writePicture(*frame, int(wanted)) : 0;
    m_codedFrames += written;
    const bool complete = written == std::max<std::int64_t>(wanted, 0);
    // After a short write the clock stays put unless the plan counts requests, while m_codedFrames
    // keeps what was written, so the next call makes up the missing pictures.
    AdvanceVideoFrames(complete || m_plan.clocksCountRequests ? asked : 0);
    return complete || written > 0 ? 1 : 0;
}

int SinkWriter::WriteAudio(const void* data, std::uint32_t bytes)
{
    // Counted before the checks below, so the clock moves even when the sound is not written.
    // Line-by-line, the two clock calls exclude each other and bytes are counted once.
    if (m_plan.clocksCountRequests) AdvanceAudioBytes(bytes);
    if (!m_sink || !m_sink->HasAudio() || !data) return 0;
    bool written = true;
    if (m_chain) {
        written = pushToFilter(data, bytes);
    } else if (m_plan.audioChunk == 0) {
        written = m_sink->WriteAudio(data, bytes);
    } else {
        const auto* in = static_cast<const std::uint8_t*>(data);
        // With chunks of 4096 bytes, a first block of 3000 only waits here; a second makes 6000,
        // of which one chunk is written and 1904 bytes stay.
        m_staged.insert(m_staged.end(), in, in + bytes);
        std::size_t used = 0;
        for (; m_staged.size() - used >= m_plan.audioChunk; used += m_plan.audioChunk, ++m_chunks)
            written = m_sink->WriteAudio(m_staged.data() + used, m_plan.audioChunk);
        m_staged.erase(m_staged.begin(), m_staged.begin() + std::ptrdiff_t(used));
    }
    if (!written) return 0;
    if (!m_plan.clocksCountRequests) AdvanceAudioBytes(bytes);
    return 1;
}

}  // namespace encodrix
