/*
 * Converts decoded audio frames to interleaved 16-bit PCM and delivers them in timed media
 * samples. The channel limit and the input's wave format determine the single output type, which
 * GetMediaType offers and CheckTransform insists on. DecideBufferSize sizes the buffers from the
 * connected output type. While streaming, the base class hands each decoded frame to DeliverFrame,
 * which resamples it, cuts off sound before time zero and splits the rest over as many buffers as
 * it needs. ResetStream drops the resampler and the running clock between streams.
 */
#include "platform/dshow/ffmpeg_audio_decoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <QString>

#include <cstring>

namespace dshow {
namespace {

// With a quarter of a second in each buffer, sixteen of them hold about four seconds of sound.
constexpr int kSoundBuffers = 16;
constexpr int kBufferDivisor = 4;  // a buffer holds a quarter of a second
constexpr int kStereo = 2;
constexpr int kMostChannels = 8;

bool SameText(const std::u16string& a, const char16_t* b)
{
    return QString::fromStdU16String(a).compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

FfmpegAudioDecoder::FfmpegAudioDecoder(const CLSID& clsid, std::vector<AVCodecID> codecs, bool ownChannels)
    : Extends(clsid, AVMEDIA_TYPE_AUDIO, std::move(codecs), 32), m_channelLimit(ownChannels ? kMostChannels : kStereo)
{
}

HRESULT FfmpegAudioDecoder::IsSupported(const GUID& setting)
{
    return setting == kCodecSoundOutput ? S_OK : E_NOTIMPL;
}

HRESULT FfmpegAudioDecoder::GetValue(const GUID& setting, std::u16string* value)
{
    if (setting != kCodecSoundOutput) return E_NOTIMPL;
    if (!value) return E_POINTER;
    *value = m_channelLimit == kStereo ? kSoundOutputStereo : kSoundOutputOwnChannels;
    return S_OK;
}

// The limit is read when output types are built or checked, so an existing connection keeps its
// format. Text is matched without regard to case, and an unknown value leaves the setting as it
// was.
HRESULT FfmpegAudioDecoder::SetValue(const GUID& setting, const std::u16string& value)
{
    if (setting != kCodecSoundOutput) return E_NOTIMPL;
    if (SameText(value, kSoundOutputStereo)) {
        m_channelLimit = kStereo;
    } else if (SameText(value, kSoundOutputOwnChannels)) {
        m_channelLimit = kMostChannels;
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

// The rate is kept and channels are only ever reduced. Six channels at 48000 Hz with a limit of 2
// give 2 channels, a block of 4 bytes and 192000 bytes per second; a mono input stays mono.
win::WAVEFORMATEX FfmpegAudioDecoder::OutputFormat(const win::WAVEFORMATEX& input) const
{
    win::WAVEFORMATEX pcm;
    pcm.wFormatTag = win::WAVE_FORMAT_PCM;
    pcm.nChannels = WORD(std::min<int>(input.nChannels, m_channelLimit));
    pcm.nSamplesPerSec = input.nSamplesPerSec;
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = WORD(pcm.nChannels * 2);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    pcm.cbSize = 0;
    return pcm;
}

FfmpegAudioDecoder::~FfmpegAudioDecoder()
{
    // Streaming is stopped here, before the resampler is freed and while this class's overrides
    // still exist; in the base destructor virtual calls no longer reach them.
    Stop();
    swr_free(&m_resampler);
    av_channel_layout_uninit(&m_inputLayout);
}

bool FfmpegAudioDecoder::PassesThrough(const AVCodecParameters& parameters) const
{
    // CheckInputType refuses what this names: the sound is already 16-bit little-endian PCM, so
    // there is nothing to decode. Other PCM layouts are still accepted.
    return parameters.codec_id == AV_CODEC_ID_PCM_S16LE;
}

HRESULT FfmpegAudioDecoder::GetMediaType(int position, MediaType* type)
{
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    // The output type is derived from the input connection, so the input has to be connected
    // first.
    const win::WAVEFORMATEX* input = m_input.currentType().waveFormat();
    if (!input) return E_UNEXPECTED;
    const win::WAVEFORMATEX pcm = OutputFormat(*input);
    *type = MediaType();
    type->majortype = MEDIATYPE_Audio;
    type->subtype = MEDIASUBTYPE_PCM;
    type->bFixedSizeSamples = true;
    type->lSampleSize = pcm.nBlockAlign;
    type->setFormat(FORMAT_WaveFormatEx, pcm);
    return S_OK;
}

HRESULT FfmpegAudioDecoder::CheckTransform(const MediaType& input, const MediaType& output)
{
    const win::WAVEFORMATEX* in = input.waveFormat();
    const win::WAVEFORMATEX* out = output.waveFormat();
    if (!in || !out || output.subtype != MEDIASUBTYPE_PCM) return VFW_E_TYPE_NOT_ACCEPTED;
    const win::WAVEFORMATEX wanted = OutputFormat(*in);
    return out->wFormatTag == wanted.wFormatTag && out->nChannels == wanted.nChannels &&
                   out->nSamplesPerSec == wanted.nSamplesPerSec && out->wBitsPerSample == 16
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT FfmpegAudioDecoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    if (!allocator || !request) return E_POINTER;
    const win::WAVEFORMATEX* pcm = m_output.currentType().waveFormat();
    if (!pcm) return E_UNEXPECTED;
    // Whole blocks only: 22050 Hz mono is 44100 bytes per second, a quarter is 11025, and rounding
    // down to 2-byte blocks gives 11024. The request is then only raised, never lowered, and holds
    // at least one block.
    const LONG bytes = LONG(pcm->nAvgBytesPerSec / kBufferDivisor / pcm->nBlockAlign * pcm->nBlockAlign);
    request->cBuffers = std::max<LONG>(request->cBuffers, kSoundBuffers);
    request->cbBuffer = std::max<LONG>(request->cbBuffer, std::max<LONG>(bytes, pcm->nBlockAlign));
    request->cbAlign = std::max<LONG>(request->cbAlign, 1);
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (Failed(hr)) return hr;
    // An allocator may grant less than was asked and still succeed, so the granted values are
    // compared too.
    return actual.cBuffers >= request->cBuffers && actual.cbBuffer >= request->cbBuffer ? S_OK : E_FAIL;
}

void FfmpegAudioDecoder::ResetStream()
{
    m_nextStart.reset();
    swr_free(&m_resampler);
}

bool FfmpegAudioDecoder::PrepareResampler(const AVFrame* frame, int channels, int rate)
{
    // A resampler is reused while the frame's format, rate and layout stay the same. The output's
    // channel count and rate are not compared; they take effect when a new one is built, which
    // ResetStream forces.
    if (m_resampler && frame->format == m_inputFormat && frame->sample_rate == m_inputRate &&
        av_channel_layout_compare(&frame->ch_layout, &m_inputLayout) == 0)
        return true;
    swr_free(&m_resampler);
    AVChannelLayout outputLayout;
    av_channel_layout_default(&outputLayout, channels);
    const int made = swr_alloc_set_opts2(&m_resampler, &outputLayout, AV_SAMPLE_FMT_S16, rate, const_cast<AVChannelLayout*>(&frame->ch_layout),
                                         AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outputLayout);
    if (made < 0 || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    av_channel_layout_uninit(&m_inputLayout);
    // A copy is needed because the frame is cleared after delivery, and its layout may own memory.
    av_channel_layout_copy(&m_inputLayout, &frame->ch_layout);
    m_inputFormat = frame->format;
    m_inputRate = frame->sample_rate;
    return true;
}

HRESULT FfmpegAudioDecoder::DeliverFrame(AVFrame* frame)
{
    const win::WAVEFORMATEX* pcm = m_output.currentType().waveFormat();
    // A frame that cannot be converted is dropped with S_OK, since a failure would end the
    // draining of the frames behind it.
    if (!pcm || !PrepareResampler(frame, pcm->nChannels, int(pcm->nSamplesPerSec))) return S_OK;
    const int channels = pcm->nChannels;
    const int rate = int(pcm->nSamplesPerSec);

    // This is an upper bound per channel that includes samples held in the resampler; the count
    // converted below may be smaller.
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    if (capacity <= 0) return S_OK;
    m_converted.resize(std::size_t(capacity) * std::size_t(channels));
    auto* target = reinterpret_cast<std::uint8_t*>(m_converted.data());
    const int count = swr_convert(m_resampler, &target, capacity, const_cast<const std::uint8_t**>(frame->extended_data),
                                  frame->nb_samples);
    if (count <= 0) return S_OK;

    REFERENCE_TIME start = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                           : m_nextStart.value_or(0);
    int first = 0;
    if (start < 0) {  // sound before the segment's start is cut off
        // Rounding up keeps the new start from being negative. At 48000 Hz a start of -10100 units
        // cuts 49 samples, worth 10208 units, and leaves 108. A frame wholly before zero is cut to
        // nothing and the loop is skipped.
        first = int(std::min<std::int64_t>(count, (-start * rate + kUnitsPerSecond - 1) / kUnitsPerSecond));
        start += REFERENCE_TIME(first) * kUnitsPerSecond / rate;
    }
    // This must be worked out before the next line sets m_nextStart. A frame with neither a
    // timestamp nor a predecessor has a start of 0 only as a filler, so its samples go out without
    // times.
    const bool timed = frame->best_effort_timestamp != AV_NOPTS_VALUE || m_nextStart.has_value();
    m_nextStart = start + REFERENCE_TIME(count - first) * kUnitsPerSecond / rate;

    int done = first;
    while (done < count) {
        ComPtr<IMediaSample> out;
        const HRESULT hr = m_output.GetDeliveryBuffer(&out);
        // A decommitted allocator means the stream is stopping, so it is reported as S_FALSE and
        // not as an error.
        if (Failed(hr)) return hr == VFW_E_NOT_COMMITTED ? S_FALSE : hr;
        BYTE* bytes = nullptr;
        out->GetPointer(&bytes);
        const int room = out->GetSize() / pcm->nBlockAlign;
        // With room for 11025 sample frames, 12000 converted ones go out as 11025 and then 975.
        const int take = std::min(room, count - done);
        if (!bytes || take <= 0) return E_UNEXPECTED;
        std::memcpy(bytes, m_converted.data() + std::size_t(done) * std::size_t(channels), std::size_t(take) * pcm->nBlockAlign);
        out->SetActualDataLength(take * pcm->nBlockAlign);
        // Both times are counted from the frame's start, so rounding does not add up and each
        // chunk begins exactly where the last one ended.
        const REFERENCE_TIME chunkStart = start + REFERENCE_TIME(done - first) * kUnitsPerSecond / rate;
        const REFERENCE_TIME chunkEnd = start + REFERENCE_TIME(done - first + take) * kUnitsPerSecond / rate;
        if (timed) out->SetTime(&chunkStart, &chunkEnd);
        out->SetSyncPoint(TRUE);
        const HRESULT delivered = m_output.Deliver(out.get());
        if (Failed(delivered)) return delivered;
        // The receiver wants no more data, so the rest of this frame is discarded.
        if (delivered == S_FALSE) return S_OK;
        done += take;
    }
    return S_OK;
}

}  // namespace dshow
