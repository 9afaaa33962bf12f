/*
 * Turns uncompressed bitmaps or PCM sound into an FFmpeg encoder's packets and delivers them
 * downstream. OpenFor is the one place where an encoder is configured; the type checks, the
 * offered output type and streaming all go through it, so a type accepted at connection is tried
 * with the same settings later. StartStreaming must succeed before Receive does any work. Pictures
 * then pass through the scaler straight to Encode, while sound passes a converter and a sample
 * queue that cuts it into encoder-sized frames. m_nextPts carries timestamps from call to call,
 * and Reset clears it with the queue whenever the streaming encoder is replaced.
 */
#include "platform/dshow/ffmpeg_encoder.h"

#include "platform/dshow/ffmpeg_media_types.h"
#include "platform/win/dib.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace dshow {
namespace {

// The time base of REFERENCE_TIME, so that av_rescale_q converts between stream times and encoder
// timestamps in one step.
constexpr AVRational kUnitsBase{1, int(kUnitsPerSecond)};
// Bounds the size arithmetic too: 16384 * 16384 * 4 is 1073741824, which with the extra 65536 of
// DecideBufferSize still fits a 32-bit LONG.
constexpr int kLargestSide = 16384;
constexpr int kBuffers = 4;
// Sound is handed to encoders without a frame size of their own in frames of this many samples.
constexpr int kSoundFrame = 4096;
// Sizes the output buffers only; it does not limit the frames that are encoded.
constexpr int kLargestSoundFrame = 16384;

// A linear search of a list that ends in `terminator`. A null list gives false, although FFmpeg
// means "no restriction" by it, so the caller has to test for null first.
template <class T>
bool Lists(const T* list, T terminator, T wanted)
{
    for (; list && *list != terminator; ++list)
        if (*list == wanted) return true;
    return false;
}

// The encoder's first (its own preferred) format.
AVPixelFormat PictureFormatFor(const AVCodec* codec)
{
    return codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

// Picks the first listed format as for pictures. It may be planar even though the input is
// interleaved, because the resampler converts between the two.
AVSampleFormat SampleFormatFor(const AVCodec* codec)
{
    return codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
}

// The uncompressed picture the input carries: its pixel format, or none.
AVPixelFormat InputPictureFormat(const MediaType& input)
{
    const win::BITMAPINFOHEADER* bmi = input.bitmapHeader();
    if (!bmi || input.majortype != MEDIATYPE_Video || bmi->biCompression != win::BI_RGB) return AV_PIX_FMT_NONE;
    // A negative height is valid and means rows stored top-down, so only zero is refused and the
    // limit applies to the absolute value.
    if (bmi->biWidth <= 0 || bmi->biWidth > kLargestSide || bmi->biHeight == 0 || std::abs(bmi->biHeight) > kLargestSide)
        return AV_PIX_FMT_NONE;
    // Windows RGB bitmaps store blue first, hence FFmpeg's BGR names. The fourth byte of RGB32 is
    // taken as padding (BGR0), not as alpha.
    if (input.subtype == MEDIASUBTYPE_RGB24 && bmi->biBitCount == 24) return AV_PIX_FMT_BGR24;
    if (input.subtype == MEDIASUBTYPE_RGB32 && bmi->biBitCount == 32) return AV_PIX_FMT_BGR0;
    return AV_PIX_FMT_NONE;
}

// The PCM the input carries (8-bit unsigned or 16-bit signed, interleaved): its sample format, or none.
AVSampleFormat InputSampleFormat(const MediaType& input)
{
    const win::WAVEFORMATEX* wave = input.waveFormat();
    if (!wave || input.majortype != MEDIATYPE_Audio || wave->wFormatTag != win::WAVE_FORMAT_PCM) return AV_SAMPLE_FMT_NONE;
    if (wave->nChannels < 1 || wave->nChannels > 8 || wave->nSamplesPerSec < 1000 || wave->nSamplesPerSec > 384000)
        return AV_SAMPLE_FMT_NONE;
    // Only tightly packed samples pass: 16-bit stereo must have a block of 2 * 16 / 8 = 4 bytes.
    // EncodeSound divides by this value and relies on it being above zero.
    if (wave->nBlockAlign != wave->nChannels * wave->wBitsPerSample / 8) return AV_SAMPLE_FMT_NONE;
    if (wave->wBitsPerSample == 8) return AV_SAMPLE_FMT_U8;
    if (wave->wBitsPerSample == 16) return AV_SAMPLE_FMT_S16;
    return AV_SAMPLE_FMT_NONE;
}

}  // namespace

FfmpegEncoder::FfmpegEncoder(const CLSID& clsid, AVMediaType kind, std::string encoder, std::uint32_t fourcc)
    : TransformFilter(clsid, QStringLiteral("In"), QStringLiteral("Out")), m_kind(kind), m_encoder(std::move(encoder)),
      m_fourcc(fourcc)
{
}

FfmpegEncoder::~FfmpegEncoder()
{
    // Stop has to run here, while the object is still an FfmpegEncoder: from the base destructor
    // the overrides of this class would no longer be reached. It also comes before the release of
    // everything that encoding uses.
    Stop();
    m_context.reset();
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    sws_freeContext(m_scaler);
    swr_free(&m_resampler);
    if (m_queue) av_audio_fifo_free(m_queue);
}

// Makes a new context on every call and leaves the members alone, so a type can be tried without
// disturbing the encoder that is streaming. A context that fails to open is freed by its
// unique_ptr.
FfmpegEncoder::Context FfmpegEncoder::OpenFor(const MediaType& input) const
{
    const AVCodec* codec = avcodec_find_encoder_by_name(m_encoder.c_str());
    // The name alone does not settle the kind: a sound encoder's name given with the video kind is
    // refused here.
    if (!codec || codec->type != m_kind) return nullptr;
    if (m_kind == AVMEDIA_TYPE_VIDEO) {
        if (InputPictureFormat(input) == AV_PIX_FMT_NONE) return nullptr;
        const win::BITMAPINFOHEADER* bmi = input.bitmapHeader();
        Context context(avcodec_alloc_context3(codec));
        if (!context) return nullptr;
        context->width = bmi->biWidth;
        context->height = std::abs(bmi->biHeight);
        const REFERENCE_TIME perFrame = input.averageTimePerFrame();
        AVRational rate{25, 1};
        // Turns a picture duration into a rate with both terms at most 65535: 400000 units give
        // 25/1. A type without a duration keeps the 25 fps set above.
        if (perFrame > 0) av_reduce(&rate.num, &rate.den, kUnitsPerSecond, perFrame, 65535);
        context->framerate = rate;
        // One tick is one picture, which is why EncodePicture can step m_nextPts by 1.
        context->time_base = av_inv_q(rate);
        context->pix_fmt = PictureFormatFor(codec);
        context->codec_tag = m_fourcc;
        return avcodec_open2(context.get(), codec, nullptr) == 0 ? std::move(context) : nullptr;
    }
    if (InputSampleFormat(input) == AV_SAMPLE_FMT_NONE) return nullptr;
    const win::WAVEFORMATEX* wave = input.waveFormat();
    const int rate = int(wave->nSamplesPerSec);
    // The resampler is used for the sample format only, not to change the rate, so an encoder that
    // does not list the input's rate is refused.
    if (codec->supported_samplerates && !Lists(codec->supported_samplerates, 0, rate)) return nullptr;
    // A usual rate for lossy sound, then the encoder's own choice (a fixed-rate encoder refuses the first).
    for (const std::int64_t bitRate : {std::int64_t(64000) * wave->nChannels, std::int64_t(32000), std::int64_t(0)}) {
        // Each attempt starts from a new context instead of reusing one that failed to open.
        // Stereo tries 128000, then 32000, then 0 bits per second.
        Context context(avcodec_alloc_context3(codec));
        if (!context) return nullptr;
        context->sample_rate = rate;
        av_channel_layout_default(&context->ch_layout, wave->nChannels);
        context->sample_fmt = SampleFormatFor(codec);
        // One tick is one sample, so timestamps in EncodeQueuedSound are plain sample counts.
        context->time_base = AVRational{1, rate};
        context->bit_rate = bitRate;
        if (avcodec_open2(context.get(), codec, nullptr) == 0) return context;
    }
    return nullptr;
}

// Accepts exactly what an encoder really opens for; the trial encoder is freed at once.
HRESULT FfmpegEncoder::CheckInputType(const MediaType& input)
{
    return OpenFor(input) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Offers a single type, read from an encoder opened for the connected input, so that it carries
// the parameters the encoder settled on while opening. The input type must therefore be set before
// this is called.
HRESULT FfmpegEncoder::GetMediaType(int position, MediaType* type)
{
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    const Context context = OpenFor(m_input.currentType());
    const CodecParameters parameters(avcodec_parameters_alloc());
    if (!context || !parameters || avcodec_parameters_from_context(parameters.get(), context.get()) < 0) return E_UNEXPECTED;
    *type = MediaTypeForCodec(parameters.get(), context->framerate, context->sample_aspect_ratio);
    return type->majortype == GUID_NULL ? E_UNEXPECTED : S_OK;
}

// Compares only the major type and subtype with the offered type; differences in the format block
// do not matter here.
HRESULT FfmpegEncoder::CheckTransform(const MediaType&, const MediaType& output)
{
    MediaType own;
    if (Failed(GetMediaType(0, &own))) return VFW_E_TYPE_NOT_ACCEPTED;
    return output.majortype == own.majortype && output.subtype == own.subtype ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT FfmpegEncoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    if (!allocator || !request) return E_POINTER;
    const MediaType& input = m_input.currentType();
    // No packet is larger than the uncompressed picture or sound frame it came from, with some room.
    LONG bytes = 1 << 16;
    // A 640 x 480 picture gives 65536 + 640 * 480 * 4 = 1294336 bytes. Four bytes a pixel are
    // counted for RGB24 input as well.
    if (const win::BITMAPINFOHEADER* bmi = input.bitmapHeader())
        bytes += LONG(std::size_t(bmi->biWidth) * std::size_t(std::abs(bmi->biHeight)) * 4);
    if (const win::WAVEFORMATEX* wave = input.waveFormat()) bytes += LONG(kLargestSoundFrame * wave->nChannels * 8);
    request->cBuffers = std::max<LONG>(request->cBuffers, kBuffers);
    request->cbBuffer = std::max(request->cbBuffer, bytes);
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (Failed(hr)) return hr;
    // The allocator may settle on other values than those asked for. Too small a buffer would make
    // Encode fail later, so it is refused now.
    return actual.cbBuffer >= request->cbBuffer ? S_OK : E_FAIL;
}

// Forgets the timing and queued sound of the previous stream. It leaves the encoder alone, so
// callers replace that first.
void FfmpegEncoder::Reset()
{
    m_origin = -1;
    m_nextPts = 0;
    if (m_queue) av_audio_fifo_reset(m_queue);
}

HRESULT FfmpegEncoder::StartStreaming()
{
    m_context = OpenFor(m_input.currentType());
    if (!m_context) return VFW_E_TYPE_NOT_ACCEPTED;
    // The frame and packet shells are kept from one run to the next; only their contents are
    // renewed.
    if (!m_frame) m_frame = av_frame_alloc();
    if (!m_packet) m_packet = av_packet_alloc();
    // The sound's converter and queue follow the format connected now.
    swr_free(&m_resampler);
    if (m_queue) av_audio_fifo_free(m_queue);
    m_queue = nullptr;
    // The queue holds samples in the encoder's format, after conversion. kSoundFrame is just its
    // first capacity, since writing to an AVAudioFifo enlarges it as needed.
    if (m_kind == AVMEDIA_TYPE_AUDIO)
        m_queue = av_audio_fifo_alloc(m_context->sample_fmt, m_context->ch_layout.nb_channels, kSoundFrame);
    Reset();
    return m_frame && m_packet && (m_kind != AVMEDIA_TYPE_AUDIO || m_queue) ? S_OK : E_OUTOFMEMORY;
}

HRESULT FfmpegEncoder::StopStreaming()
{
    m_context.reset();
    return S_OK;
}

HRESULT FfmpegEncoder::Encode(AVFrame* frame)
{
    // One frame may yield no packet or several, so the loop below reads until the encoder has none
    // left. AVERROR_EOF is let through because it only says that draining has already begun.
    const int sent = avcodec_send_frame(m_context.get(), frame);
    if (sent < 0 && sent != AVERROR_EOF) return S_OK;  // a picture or sound the encoder cannot take is skipped
    for (;;) {
        const int received = avcodec_receive_packet(m_context.get(), m_packet);
        if (received < 0) return S_OK;  // wants more, or drained
        REFERENCE_TIME start = av_rescale_q(m_packet->pts, m_context->time_base, kUnitsBase);
        // Sound timestamps count samples from the first one queued, so the stream time of the
        // first input is added back. Picture timestamps already contain it.
        if (m_kind == AVMEDIA_TYPE_AUDIO) start += std::max<REFERENCE_TIME>(m_origin, 0);
        // A packet with no duration still gets an end one unit after its start.
        const REFERENCE_TIME end = start + std::max<REFERENCE_TIME>(1, av_rescale_q(m_packet->duration, m_context->time_base, kUnitsBase));
        ComPtr<IMediaSample> out;
        HRESULT hr = m_output.GetDeliveryBuffer(&out);
        BYTE* data = nullptr;
        if (Succeeded(hr)) out->GetPointer(&data);
        if (Succeeded(hr) && (!data || out->GetSize() < m_packet->size)) hr = E_UNEXPECTED;
        if (Succeeded(hr)) {
            std::memcpy(data, m_packet->data, std::size_t(m_packet->size));
            out->SetActualDataLength(m_packet->size);
            out->SetTime(&start, &end);
            out->SetSyncPoint((m_packet->flags & AV_PKT_FLAG_KEY) ? TRUE : FALSE);
            hr = m_output.Deliver(out.get());
        }
        // Released before either return below, so the shared packet is empty for the next receive
        // whether delivery worked or not.
        av_packet_unref(m_packet);
        // The output's buffers are no longer committed: S_FALSE tells the callers to stop without
        // reporting an error.
        if (hr == VFW_E_NOT_COMMITTED) return S_FALSE;
        if (Failed(hr)) return hr;
    }
}

// Relies on StartStreaming having opened an encoder for the current input, which guarantees a
// bitmap header and a known pixel format.
HRESULT FfmpegEncoder::EncodePicture(IMediaSample* sample)
{
    const MediaType& input = m_input.currentType();
    const win::BITMAPINFOHEADER* bmi = input.bitmapHeader();
    const AVPixelFormat source = InputPictureFormat(input);
    const int width = bmi->biWidth;
    const int height = std::abs(bmi->biHeight);
    const std::size_t stride = win::DibRowStride(width, bmi->biBitCount);
    BYTE* pixels = nullptr;
    sample->GetPointer(&pixels);
    if (!pixels || std::size_t(sample->GetActualDataLength()) < stride * std::size_t(height)) return S_OK;  // short: skipped

    m_scaler = sws_getCachedContext(m_scaler, width, height, source, width, height, m_context->pix_fmt, SWS_BICUBIC,
                                    nullptr, nullptr, nullptr);
    // Drops the previous buffer and takes a new one below. The encoder may still hold a reference
    // to the old picture, so its memory must not be written over.
    av_frame_unref(m_frame);
    m_frame->format = m_context->pix_fmt;
    m_frame->width = width;
    m_frame->height = height;
    if (!m_scaler || av_frame_get_buffer(m_frame, 0) < 0) return E_OUTOFMEMORY;
    // Bitmaps are stored bottom-up unless their height is negative.
    const bool bottomUp = bmi->biHeight > 0;
    // A bottom-up picture is read from its last stored row with a negative stride. With 480 rows
    // of 1920 bytes, reading starts at byte 919680 and steps back 1920 each row.
    const std::uint8_t* rows[4] = {bottomUp ? pixels + stride * std::size_t(height - 1) : pixels};
    const int strides[4] = {bottomUp ? -int(stride) : int(stride)};
    sws_scale(m_scaler, rows, strides, 0, height, m_frame->data, m_frame->linesize);

    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    const HRESULT timing = sample->GetTime(&start, &end);
    std::int64_t pts = m_nextPts;
    // Timestamps must rise from picture to picture. At 25 fps a start of 800000 becomes 2, and a
    // second picture with the same start gets 3. A sample without a time takes the next free
    // number.
    if (timing == S_OK || timing == VFW_S_NO_STOP_TIME)
        pts = std::max(pts, av_rescale_q_rnd(start, kUnitsBase, m_context->time_base, AV_ROUND_NEAR_INF));
    m_frame->pts = pts;
    m_nextPts = pts + 1;
    return Encode(m_frame);
}

// Takes frames from the queue while a full one is there, or until it is empty when `all` is set.
// With 2500 samples queued and a frame size of 1024, two frames go out and 452 samples wait for
// more input.
HRESULT FfmpegEncoder::EncodeQueuedSound(bool all)
{
    const int frameSize = m_context->frame_size > 0 ? m_context->frame_size : kSoundFrame;
    // True for encoders that accept nothing but full frames. For the others a short last frame is
    // sent as it is, without padding.
    const bool wholeFrames = m_context->frame_size > 0 &&
                             !(m_context->codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME));
    for (;;) {
        const int queued = av_audio_fifo_size(m_queue);
        if (queued == 0 || (queued < frameSize && !all)) return S_OK;
        const int samples = std::min(queued, frameSize);
        av_frame_unref(m_frame);
        m_frame->format = m_context->sample_fmt;
        m_frame->sample_rate = m_context->sample_rate;
        m_frame->nb_samples = wholeFrames ? frameSize : samples;
        if (av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout) < 0 || av_frame_get_buffer(m_frame, 0) < 0)
            return E_OUTOFMEMORY;
        // With 452 samples left of a 1024-sample frame, the last 572 are silenced; the new
        // buffer's contents are otherwise undefined.
        if (samples < m_frame->nb_samples)  // the end of the sound: the rest of the frame is silent
            av_samples_set_silence(m_frame->extended_data, samples, m_frame->nb_samples - samples,
                                   m_frame->ch_layout.nb_channels, m_context->sample_fmt);
        av_audio_fifo_read(m_queue, reinterpret_cast<void**>(m_frame->extended_data), samples);
        m_frame->pts = m_nextPts;
        m_nextPts += m_frame->nb_samples;
        const HRESULT hr = Encode(m_frame);
        // Stops on S_FALSE as well as on errors, since no more packets can be delivered in either
        // case.
        if (hr != S_OK) return hr;
    }
}

HRESULT FfmpegEncoder::EncodeSound(IMediaSample* sample)
{
    const MediaType& input = m_input.currentType();
    const win::WAVEFORMATEX* wave = input.waveFormat();
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const int samples = data ? sample->GetActualDataLength() / wave->nBlockAlign : 0;
    if (samples <= 0) return S_OK;
    // Only the first sample's time is used; from then on time follows from the number of samples
    // encoded.
    if (m_origin < 0) {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME end = 0;
        const HRESULT timing = sample->GetTime(&start, &end);
        m_origin = timing == S_OK || timing == VFW_S_NO_STOP_TIME ? start : 0;
    }
    // Made on the first sound after StartStreaming and kept across flushes. Both sides have the
    // same rate, so `samples` is enough room for the converted output.
    if (!m_resampler) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, wave->nChannels);
        swr_alloc_set_opts2(&m_resampler, &m_context->ch_layout, m_context->sample_fmt, m_context->sample_rate, &layout,
                            InputSampleFormat(input), int(wave->nSamplesPerSec), 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (!m_resampler || swr_init(m_resampler) < 0) return E_OUTOFMEMORY;
    }
    std::uint8_t** converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, m_context->ch_layout.nb_channels, samples,
                                           m_context->sample_fmt, 0) < 0)
        return E_OUTOFMEMORY;
    const std::uint8_t* in[1] = {data};
    const int made = swr_convert(m_resampler, converted, samples, in, samples);
    if (made > 0) av_audio_fifo_write(m_queue, reinterpret_cast<void**>(converted), made);
    // The first call frees the sample data of all channels, which is one block; the second frees
    // the array of pointers to it.
    av_freep(&converted[0]);
    av_freep(&converted);
    return EncodeQueuedSound(false);
}

HRESULT FfmpegEncoder::Receive(IMediaSample* sample)
{
    if (!m_context) return VFW_E_WRONG_STATE;
    return m_kind == AVMEDIA_TYPE_VIDEO ? EncodePicture(sample) : EncodeSound(sample);
}

HRESULT FfmpegEncoder::EndOfStream()
{
    if (m_context) {
        // The queue must be emptied before the null frame is sent, because the encoder accepts no
        // sound after it.
        if (m_kind == AVMEDIA_TYPE_AUDIO) EncodeQueuedSound(true);
        Encode(nullptr);
        // A drained encoder takes nothing more: the next stream gets a fresh one.
        m_context = OpenFor(m_input.currentType());
        Reset();
    }
    return TransformFilter::EndOfStream();
}

HRESULT FfmpegEncoder::EndFlush()
{
    // Replacing the encoder discards the input it was still holding, so nothing from before the
    // flush comes out afterwards.
    if (m_context) m_context = OpenFor(m_input.currentType());
    Reset();
    return TransformFilter::EndFlush();
}

}  // namespace dshow
