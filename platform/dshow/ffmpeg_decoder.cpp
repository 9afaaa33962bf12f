/*
 * Runs an FFmpeg decoder inside a transform filter, for audio or video. StartStreaming opens a
 * codec context for the connected input type, Receive wraps each sample in a packet, and
 * DrainFrames takes out every frame that is ready and passes it to the subclass's DeliverFrame.
 * Times stay in 100-nanosecond units from sample to frame. End of stream and flush both clear the
 * codec, the pending decoding-order times and the subclass's state together.
 */
#include "platform/dshow/ffmpeg_decoder.h"

#include "platform/avdecode/picture_budget.h"

#include <algorithm>

namespace dshow {
namespace {

constexpr AVRational kUnitsBase{1, int(kUnitsPerSecond)};
// More decoding-order times than any codec holds pictures back: the oldest are left out.
constexpr std::size_t kMaxDecodeOrderTimes = 64;

}  // namespace

FfmpegDecoder::FfmpegDecoder(const CLSID& clsid, AVMediaType kind, std::vector<AVCodecID> codecs, std::size_t queueCapacity,
                             std::size_t queueBytes)
    : TransformFilter(clsid, QStringLiteral("In"), QStringLiteral("Out"), queueCapacity, queueBytes), m_kind(kind),
      m_codecs(std::move(codecs))
{
}

FfmpegDecoder::~FfmpegDecoder()
{
    Stop();
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
}

// An empty codec list admits any codec FFmpeg has a decoder for; otherwise the codec must be
// listed as well.
HRESULT FfmpegDecoder::CheckInputType(const MediaType& input)
{
    const GUID major = m_kind == AVMEDIA_TYPE_VIDEO ? MEDIATYPE_Video : MEDIATYPE_Audio;
    if (input.majortype != major) return VFW_E_TYPE_NOT_ACCEPTED;
    const CodecParameters parameters = CodecParametersFor(input);
    if (!parameters || PassesThrough(*parameters)) return VFW_E_TYPE_NOT_ACCEPTED;
    if (!m_codecs.empty() && std::find(m_codecs.begin(), m_codecs.end(), parameters->codec_id) == m_codecs.end())
        return VFW_E_TYPE_NOT_ACCEPTED;
    return avcodec_find_decoder(parameters->codec_id) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT FfmpegDecoder::StartStreaming()
{
    const CodecParameters parameters = CodecParametersFor(m_input.currentType());
    const AVCodec* codec = parameters ? avcodec_find_decoder(parameters->codec_id) : nullptr;
    if (!codec) return VFW_E_TYPE_NOT_ACCEPTED;
    avcodec_free_context(&m_context);
    m_context = avcodec_alloc_context3(codec);
    if (!m_context || avcodec_parameters_to_context(m_context, parameters.get()) < 0) return E_OUTOFMEMORY;
    // Packet times are given in graph units, and this tells the codec so, which makes frame
    // timestamps come back in the same units.
    m_context->pkt_timebase = kUnitsBase;
    m_context->time_base = kUnitsBase;
    avdecode::LimitPictureMemory(*m_context, 0);
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        avcodec_free_context(&m_context);
        return VFW_E_UNSUPPORTED_STREAM;
    }
    // The frame is kept across restarts, while the context is made anew each time.
    if (!m_frame) m_frame = av_frame_alloc();
    m_decodeOrderTimes = {};
    ResetStream();
    return m_frame ? S_OK : E_OUTOFMEMORY;
}

HRESULT FfmpegDecoder::StopStreaming()
{
    avcodec_free_context(&m_context);
    return S_OK;
}

HRESULT FfmpegDecoder::DrainFrames()
{
    for (;;) {
        const int received = avcodec_receive_frame(m_context, m_frame);
        // The codec either needs another packet or has given its last frame after draining; both
        // are the normal way out.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return S_OK;
        if (received < 0) return S_OK;  // a damaged frame: go on with the next packet
        // A frame without a timestamp takes the time at the top of the queue that Receive filled
        // from samples lacking a presentation time.
        if (m_frame->best_effort_timestamp == AV_NOPTS_VALUE && !m_decodeOrderTimes.empty()) {
            m_frame->best_effort_timestamp = m_decodeOrderTimes.top();
            m_decodeOrderTimes.pop();
        }
        const HRESULT hr = DeliverFrame(m_frame);
        av_frame_unref(m_frame);
        if (Failed(hr)) return hr;
        // During a flush the remaining frames are stale; EndFlush discards them with the codec's
        // buffers.
        if (input()->isFlushing()) return S_OK;
    }
}

HRESULT FfmpegDecoder::Receive(IMediaSample* sample)
{
    // There is a context only between StartStreaming and StopStreaming.
    if (!m_context) return VFW_E_WRONG_STATE;
    AVPacket* packet = av_packet_alloc();
    if (!packet) return E_OUTOFMEMORY;
    sample->GetPointer(&packet->data);
    packet->size = sample->GetActualDataLength();
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    const HRESULT timing = sample->GetTime(&start, &end);
    // A sample may carry a start without a stop; the start is still used, and the duration stays
    // unset.
    packet->pts = (timing == S_OK || timing == VFW_S_NO_STOP_TIME) ? start : AV_NOPTS_VALUE;
    if (timing == S_OK) packet->duration = end - start;
    if (packet->pts == AV_NOPTS_VALUE && sample->GetMediaTime(&start, &end) == S_OK) {
        m_decodeOrderTimes.push(start);
        // The 65th entry pushes one out, so the queue cannot grow without limit when no frame uses
        // it.
        if (m_decodeOrderTimes.size() > kMaxDecodeOrderTimes) m_decodeOrderTimes.pop();
        packet->duration = end - start;
    }
    if (sample->IsSyncPoint() == S_OK) packet->flags |= AV_PKT_FLAG_KEY;
    // The packet does not own the sample's memory: the codec keeps a copy of what it needs.
    const int sent = avcodec_send_packet(m_context, packet);
    av_packet_free(&packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return S_OK;  // undecodable data is skipped
    return DrainFrames();
}

HRESULT FfmpegDecoder::EndOfStream()
{
    if (m_context) {
        // A null packet makes the codec release the pictures it holds back. It then takes no input
        // until flushed, so the flush below lets a later stream use the same context.
        avcodec_send_packet(m_context, nullptr);
        DrainFrames();
        avcodec_flush_buffers(m_context);
        m_decodeOrderTimes = {};
        ResetStream();
    }
    return TransformFilter::EndOfStream();
}

HRESULT FfmpegDecoder::EndFlush()
{
    // Clearing comes before the base class ends the flush, so that data arriving afterwards meets
    // no leftovers.
    if (m_context) avcodec_flush_buffers(m_context);
    m_decodeOrderTimes = {};
    ResetStream();
    return TransformFilter::EndFlush();
}

}  // namespace dshow
