/*
 * Encodes a stream of 16-bit PCM into raw AAC frames inside a filter graph, using an encoder
 * library loaded at run time. During connection the input format determines the output type,
 * including the decoder configuration. During streaming Receive cuts samples into whole encoder
 * frames, EncodeFrame stamps them from a running clock, and the library returns its output through
 * DeliverEncoded, which sends it downstream. StartStreaming must have created the encoder before
 * samples arrive. m_receiveLock guards the encoder, the partial frame and the clock while
 * streaming; m_lock guards the parameters.
 */
#include "filters/aac/audiopress_filter.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

// The per-sample and per-frame traces, off unless asked for (QT_LOGGING_RULES="qz.audiopress.frames=true").
Q_LOGGING_CATEGORY(lcAudiopressFrames, "qz.audiopress.frames", QtInfoMsg)

namespace audiopress {

using namespace dshow;

namespace {

constexpr LONG kMaxBitRate = 512000;
constexpr int kBytesPerSample = 2;
// The largest AAC frame: 6,144 bits per channel.
constexpr LONG kMaxFrameBytesPerChannel = 768;
// Silent frames that push the encoder's last frames out at the end of a stream.
constexpr int kTrailingSilentFrames = 3;

std::size_t FrameBytes(int channels)
{
    return std::size_t(channels) * mftbridge::kSamplesPerFrame * kBytesPerSample;
}

}  // namespace

AudiopressFilter::AudiopressFilter(const CLSID& clsid, QStringList encoderFolders)
    : Extends(clsid, QStringLiteral("PCM Audio In"), QStringLiteral("Audio Out")), m_encoderFolders(std::move(encoderFolders))
{
}

AudiopressFilter::~AudiopressFilter()
{
    // Streaming is stopped first; DeleteEncoder then covers an encoder that is still there and
    // does nothing otherwise.
    Stop();
    DeleteEncoder();
}

REFERENCE_TIME AudiopressFilter::FrameInterval(int sampleRate)
{
    // The length of 1024 samples in 100 ns units, with the fraction dropped: 48000 Hz gives 213333
    // and 44100 Hz gives 232199.
    return REFERENCE_TIME(1024000.0 / sampleRate * 10000.0);
}

// ---- IAudiopress and the property pages

HRESULT AudiopressFilter::SetEncoderParams(LONG mpegVersion, LONG objectType, LONG bitRate)
{
    if (bitRate <= 0 || bitRate > kMaxBitRate) return E_UNEXPECTED;
    std::lock_guard lock(m_lock);
    // The version and object type are stored as given, without a range check. ParamsFor passes on
    // the bit rate but neither of these two.
    m_mpegVersion = mpegVersion;
    m_objectType = objectType;
    m_bitRate = bitRate;
    return S_OK;
}

HRESULT AudiopressFilter::GetEncoderParams(LONG* mpegVersion, LONG* objectType, LONG* bitRate)
{
    std::lock_guard lock(m_lock);
    if (mpegVersion) *mpegVersion = m_mpegVersion;
    if (objectType) *objectType = m_objectType;
    if (bitRate) *bitRate = m_bitRate;
    return S_OK;
}

HRESULT AudiopressFilter::GetPages(CAUUID* pages)
{
    if (!pages) return E_POINTER;
    // By COM convention the caller frees this array with CoTaskMemFree.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems) return E_OUTOFMEMORY;
    pages->cElems = 1;
    pages->pElems[0] = CLSID_AudiopressFilterProp;
    return S_OK;
}

// ---- types

mftbridge::EncoderParams AudiopressFilter::ParamsFor(const win::WAVEFORMATEX& wave)
{
    // StartStreaming calls this while holding m_receiveLock, so the lock order is m_receiveLock,
    // then m_lock. Taking them the other way round elsewhere could deadlock.
    std::lock_guard lock(m_lock);  // the bit rate
    mftbridge::EncoderParams params;
    params.bitsPerSample = 16;
    params.sampleRate = std::int32_t(wave.nSamplesPerSec);
    params.channels = wave.nChannels;
    params.blockAlign = wave.nBlockAlign;
    params.bitRate = m_bitRate;
    return params;
}

std::optional<MediaType> AudiopressFilter::OutputTypeFor(const MediaType& input)
{
    const win::WAVEFORMATEX* wave = input.waveFormat();
    if (!wave || wave->wBitsPerSample != 16 || wave->nChannels < 1 || wave->nChannels > mftbridge::kMaxChannels)
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> config = m_library.decoderConfig(ParamsFor(*wave));
    if (!config) return std::nullopt;
    MediaType output = input;
    output.majortype = MEDIATYPE_Audio;
    output.subtype = MEDIASUBTYPE_RawAac;
    output.bTemporalCompression = false;
    // Rate, channels and the remaining fields stay those of the PCM input; only the tag and cbSize
    // change. The configuration follows the structure directly, so a 2-byte configuration gives
    // cbSize 2 and a block two bytes longer than the structure.
    win::WAVEFORMATEX aac = *wave;
    aac.wFormatTag = kRawAacFormatTag;
    aac.cbSize = WORD(config->size());
    BYTE* block = output.resetFormat(FORMAT_WaveFormatEx, sizeof aac + config->size());
    std::memcpy(block, &aac, sizeof aac);
    std::copy(config->begin(), config->end(), block + sizeof aac);
    return output;
}

HRESULT AudiopressFilter::CheckInputType(const MediaType& input)
{
    if (input.majortype != MEDIATYPE_Audio || input.subtype != MEDIASUBTYPE_PCM) return E_INVALIDARG;
    // The library is loaded when the first PCM type is offered, not when the filter is made, so a
    // missing library shows up as a refused connection.
    if (!m_library.loaded() && !m_library.load(m_encoderFolders)) return HRESULT(-1);
    // S_FALSE is a success code to Failed(), so a caller must compare with S_OK to notice this
    // refusal.
    if (!input.pbFormat()) return S_FALSE;
    // Refused too: samples other than 16-bit, more than 8 channels, rates the encoder does not take.
    const std::optional<MediaType> output = OutputTypeFor(input);
    if (!output) return S_FALSE;
    // A new input type changes the output type too, so a peer already connected downstream has to
    // accept the result before the input is agreed.
    if (m_output.isConnected()) return m_output.connectedPin()->QueryAccept(&*output);
    return S_OK;
}

HRESULT AudiopressFilter::CheckTransform(const MediaType&, const MediaType& output)
{
    return output.majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT AudiopressFilter::GetMediaType(int position, MediaType* type)
{
    // The single type offered is derived from the connected input, so there is nothing to list
    // before that connection exists.
    if (!m_input.isConnected()) return E_UNEXPECTED;
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    if (!type) return E_POINTER;
    const std::optional<MediaType> output = OutputTypeFor(m_input.currentType());
    if (!output) return E_FAIL;
    *type = *output;
    return S_OK;
}

HRESULT AudiopressFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    if (!m_input.isConnected()) return E_UNEXPECTED;
    if (!allocator || !request) return E_POINTER;
    const win::WAVEFORMATEX* wave = m_input.currentType().waveFormat();
    // The downstream pin's own buffer size, but never less than the largest frame.
    LONG size = wave ? kMaxFrameBytesPerChannel * wave->nChannels : 0;
    ComPtr<IMemAllocator> downstream;
    ALLOCATOR_PROPERTIES theirs;
    // A missing downstream allocator or unreadable properties leave the computed minimum in force:
    // 768 * 2 = 1536 bytes for stereo.
    if (m_output.downstreamInput() && Succeeded(m_output.downstreamInput()->GetAllocator(downstream.put())) && downstream &&
        Succeeded(downstream->GetProperties(&theirs)))
        size = std::max(size, theirs.cbBuffer);
    request->cBuffers = 1;
    request->cbAlign = 1;
    request->cbBuffer = size;
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (Failed(hr)) return hr;
    // An allocator may succeed yet grant less than requested; a smaller buffer could not hold the
    // largest frame, so that counts as failure.
    return actual.cBuffers < request->cBuffers || actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT AudiopressFilter::CompleteConnect(PIN_DIRECTION direction, IPin* peer)
{
    if (direction != PINDIR_INPUT || !m_output.isConnected()) return TransformFilter::CompleteConnect(direction, peer);
    // The input type decides the output type: connect the output again with it.
    const ComPtr<IPin> downstream(m_output.connectedPin());
    // The new type is worked out before anything is disconnected, so a failure here leaves the old
    // output connection in place.
    MediaType output;
    if (GetMediaType(0, &output) != S_OK) return E_FAIL;
    // Each pin drops only its own end of the connection, hence the two calls. The ComPtr above
    // keeps the peer alive between them and the new Connect.
    m_output.Disconnect();
    downstream->Disconnect();
    return m_output.Connect(downstream.get(), &output);
}

// ---- streaming

HRESULT AudiopressFilter::StartStreaming()
{
    const win::WAVEFORMATEX* wave = m_input.currentType().waveFormat();
    if (!wave || !m_library.loaded()) return E_UNEXPECTED;
    std::lock_guard lock(m_receiveLock);
    m_sampleRate = int(wave->nSamplesPerSec);
    m_channels = wave->nChannels;
    m_frameInterval = FrameInterval(m_sampleRate);
    DeleteEncoder();
    m_encoder = m_library.create();
    if (!m_encoder) return E_FAIL;
    // The library gets a bare pointer to this filter as its context, so the encoder must be
    // destroyed before the filter is.
    const mftbridge::OutputCallback callback{this, &AudiopressFilter::DeliverEncoded};
    if (m_library.setParameters(m_encoder, ParamsFor(*wave), callback) != mftbridge::kOk) {
        // A half-configured encoder is not kept: Receive and EndOfStream take a nonzero m_encoder
        // to mean one that is ready.
        DeleteEncoder();
        return E_FAIL;
    }
    // Receive takes its frame size from this buffer's size, so it must be exactly one frame for
    // the current channel count.
    m_pcm.assign(FrameBytes(m_channels), 0);
    m_buffered = 0;
    return S_OK;
}

HRESULT AudiopressFilter::StopStreaming()
{
    // Waits for a Receive in progress, so the encoder is not destroyed in the middle of a frame.
    std::lock_guard lock(m_receiveLock);
    m_buffered = 0;
    m_frameInterval = 0;
    m_runningStart = 0;
    std::fill(m_pcm.begin(), m_pcm.end(), BYTE(0));
    DeleteEncoder();
    return S_OK;
}

void AudiopressFilter::DeleteEncoder()
{
    if (m_encoder) m_library.destroy(m_encoder);
    // Zero means no encoder, which makes repeated calls harmless.
    m_encoder = 0;
}

// Takes exactly one whole frame of PCM; while streaming the caller holds m_receiveLock. The return
// value covers the encoding call only, as encoded data goes to DeliverEncoded. The clock moves on
// even if encoding fails, so later frames keep their places: from 0 at 48000 Hz the frames start
// at 0, 213333, 426666.
HRESULT AudiopressFilter::EncodeFrame(const BYTE* pcm)
{
    mftbridge::PcmFrame frame;
    frame.bytes = std::int32_t(FrameBytes(m_channels));
    frame.start = m_runningStart;
    frame.end = m_runningStart + m_frameInterval;
    frame.data = pcm;
    qCDebug(lcAudiopressFrames, "m_tStart = %lld m_tEnd = %lld,frame_interval = %lld", static_cast<long long>(frame.start),
            static_cast<long long>(frame.end), static_cast<long long>(m_frameInterval));
    m_runningStart += m_frameInterval;
    return m_library.encode(m_encoder, frame) == mftbridge::kOk ? S_OK : E_FAIL;
}

HRESULT AudiopressFilter::Receive(IMediaSample* sample)
{
    if (!sample) return E_POINTER;
    std::lock_guard lock(m_receiveLock);
    BYTE* data = nullptr;
    const LONG length = sample->GetActualDataLength();
    if (length <= 0 || Failed(sample->GetPointer(&data))) return S_FALSE;
    if (m_firstSample) {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME end = 0;
        const HRESULT timed = sample->GetTime(&start, &end);
        // With VFW_S_NO_STOP_TIME the start is still valid; a sample without a time starts the
        // clock at 0. Later samples' times are not read, since the clock then advances by whole
        // frames.
        m_runningStart = timed == S_OK || timed == VFW_S_NO_STOP_TIME ? start : 0;
        m_firstSample = false;
    }
    qCDebug(lcAudiopressFrames, "lSourceSize = %d", int(length));
    if (!m_encoder) return E_UNEXPECTED;
    const std::size_t frameBytes = m_pcm.size();
    std::size_t remaining = std::size_t(length);
    // Whole frames are encoded straight from the sample unless a partial one is waiting, which is
    // filled up first. With 4096-byte frames, 1000 bytes waiting and 8000 arriving, 3096 complete
    // the first frame, 4096 are encoded in place and 808 are left.
    while (m_buffered + remaining >= frameBytes) {
        const BYTE* frame = data;
        if (m_buffered == 0) {
            data += frameBytes;
            remaining -= frameBytes;
        } else {
            const std::size_t fill = frameBytes - m_buffered;
            std::memcpy(m_pcm.data() + m_buffered, data, fill);
            data += fill;
            remaining -= fill;
            m_buffered = 0;
            frame = m_pcm.data();
        }
        const HRESULT hr = EncodeFrame(frame);
        // m_buffered is 0 on either path here, so a failure drops the rest of this sample and
        // leaves no stale partial frame.
        if (Failed(hr)) return hr;
    }
    // The loop ends only when the waiting and remaining bytes together are less than a frame, so
    // this copy fits.
    std::memcpy(m_pcm.data() + m_buffered, data, remaining);
    m_buffered += remaining;
    return S_OK;
}

HRESULT AudiopressFilter::EndOfStream()
{
    {
        std::lock_guard lock(m_receiveLock);
        if (m_encoder) {
            // The last partial frame is padded with silence and encoded, then silent frames push
            // the encoder's last frames out.
            std::fill(m_pcm.begin() + std::ptrdiff_t(m_buffered), m_pcm.end(), BYTE(0));
            // 100 waiting bytes give 1 + 3 = 4 frames, none give 3. In the latter case the fill
            // above has cleared the whole buffer, old samples included.
            const int frames = (m_buffered > 0 ? 1 : 0) + kTrailingSilentFrames;
            m_buffered = 0;
            for (int i = 0; i < frames; ++i) {
                EncodeFrame(m_pcm.data());
                // Only the first frame can hold leftover sound; clearing it afterwards keeps that
                // sound from being encoded again.
                if (i == 0) std::fill(m_pcm.begin(), m_pcm.end(), BYTE(0));
            }
        }
    }
    // The end of the stream is passed on after the final frames have gone to the encoder, and with
    // m_receiveLock released.
    return TransformFilter::EndOfStream();
}

void AudiopressFilter::DeliverEncoded(void* context, const mftbridge::EncodedFrame* frame)
{
    auto* self = static_cast<AudiopressFilter*>(context);
    // The output may be unconnected while the encoder runs; its frames are then discarded.
    if (!frame || !frame->data || frame->bytes <= 0 || !self->m_output.isConnected()) return;
    ComPtr<IMediaSample> sample;
    if (Failed(self->m_output.GetDeliveryBuffer(&sample))) return;
    BYTE* buffer = nullptr;
    // The size is checked before the copy, so a frame larger than the buffer is dropped whole, not
    // cut short.
    if (Failed(sample->GetPointer(&buffer)) || frame->bytes > sample->GetSize()) return;  // dropped
    sample->SetTime(&frame->start, &frame->end);
    std::memcpy(buffer, frame->data, std::size_t(frame->bytes));
    sample->SetActualDataLength(frame->bytes);
    sample->SetSyncPoint(TRUE);
    self->m_output.Deliver(sample.get());
}

ComPtr<IBaseFilter> MakeAudiopressFilter(const CLSID& clsid)
{
    // The function's own address identifies the module it was loaded from; that module's folder
    // comes first in the list, ahead of the general library folder.
    const QStringList folders = {modules::ModuleFolder(reinterpret_cast<const void*>(&MakeAudiopressFilter)),
                                 modules::LibraryFolder()};
    return ComPtr<IBaseFilter>(new AudiopressFilter(clsid, folders));
}

}  // namespace audiopress
