/*
 * Feeds one stream's packets to its decoder and hands back frames one at a time. Open has to
 * succeed before any reading or seeking, because those methods use the input, stream and decoder
 * without a check. Next asks the decoder for a frame and reads further packets only when it wants
 * more. Repositioning goes through restart, which clears the decoder and makes Next hold back
 * frames until a key frame, and SeekBefore combines Seek, Rewind and Next to land at or before a
 * time.
 */
#include "platform/ingestor/stream_decoder.h"

#include "platform/avdecode/picture_budget.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cerrno>

namespace ingestor {
namespace {

// Decoding errors in a row after which a stream counts as undecodable from here on.
constexpr int kMaxFailuresInRow = 64;
// Frames after a seek that are let through without a key frame (streams that refresh gradually).
constexpr int kMaxFramesWithoutKey = 300;
// How far before a position the seeks that overshot it try again before starting over.
constexpr std::int64_t kSeekRetreatsMs[] = {0, 1000, 4000, 16000};

}  // namespace

bool StreamDecoder::Open(FormatContextPtr input, int index, int threads)
{
    if (!input || index < 0 || unsigned(index) >= input->nb_streams) return false;
    AVStream* stream = input->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return false;
    // The new parts stay in locals until everything has succeeded, so a failed Open leaves the
    // members as they were. The input passed in is closed in that case, as this call owns it.
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    PacketPtr packet(av_packet_alloc());
    if (!decoder || !packet || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) return false;
    // Tells the decoder which unit the packet times are in, so that it can work out frame times.
    decoder->pkt_timebase = stream->time_base;
    avdecode::LimitPictureMemory(*decoder, threads);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return false;
    // Only this stream's packets are read.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m_input = std::move(input);
    // Points into the context that m_input owns. Moving the owning pointer does not move the
    // context, so the address stays good as long as m_input holds it.
    m_stream = stream;
    m_decoder = std::move(decoder);
    m_packet = std::move(packet);
    m_draining = false;
    m_wantedFrom = m_latestRead = AV_NOPTS_VALUE;
    return true;
}

int StreamDecoder::Next(AVFrame* frame)
{
    int failures = 0;
    for (;;) {
        // The decoder is asked before any packet is read, because one packet can yield several
        // frames; EAGAIN means that it needs more input.
        int status = avcodec_receive_frame(m_decoder.get(), frame);
        if (status == 0) {
            if (!discardUntilKeyFrame(*frame)) return 0;
            av_frame_unref(frame);
            continue;
        }
        if (status == AVERROR_EOF) return status;
        if (status != AVERROR(EAGAIN)) {
            if (++failures >= kMaxFailuresInRow) return status;
            continue;
        }
        // The decoder wants input, but the input has already ended.
        if (m_draining) return AVERROR_EOF;
        status = av_read_frame(m_input.get(), m_packet.get());
        if (status < 0) {
            // The input ends (or breaks off): what the decoder still holds comes out.
            m_draining = true;
            // A null packet starts draining. The decoder takes no further packets after it until
            // restart has flushed it.
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream->index) {
            // A frame shown before another frame already read that is itself not after the
            // wanted time is never wanted: when nothing references it either, it is not decoded.
            const std::int64_t time = m_packet->pts;
            // With frames wanted from 100 and 90 already read, a packet at 80 is passed over. Once
            // 110 has been read, one at 95 is decoded in full, since it may be the picture still
            // showing at 100.
            const bool passedOver = time != AV_NOPTS_VALUE && m_latestRead != AV_NOPTS_VALUE &&
                                    m_wantedFrom != AV_NOPTS_VALUE && time < m_latestRead && m_latestRead <= m_wantedFrom;
            m_decoder->skip_frame = passedOver ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            // Kept as a maximum, because packets come in decoding order and their presentation
            // times can step back.
            if (time != AV_NOPTS_VALUE && (m_latestRead == AV_NOPTS_VALUE || time > m_latestRead)) m_latestRead = time;
            status = avcodec_send_packet(m_decoder.get(), m_packet.get());
            if (status < 0 && status != AVERROR(EAGAIN) && ++failures >= kMaxFailuresInRow) {
                av_packet_unref(m_packet.get());
                return status;
            }
            if (status >= 0) failures = 0;
        }
        av_packet_unref(m_packet.get());
    }
}

bool StreamDecoder::discardUntilKeyFrame(const AVFrame& frame)
{
    if (!m_awaitKeyFrame) return false;
    // Up to 300 frames without a key frame are dropped after a restart; the 301st is let through,
    // so a stream that never marks one still gives pictures.
    if (frame.key_frame || ++m_framesWithoutKey > kMaxFramesWithoutKey) {
        m_awaitKeyFrame = false;
        return false;
    }
    return true;
}

void StreamDecoder::restart()
{
    // Drops the frames from the old position and also ends draining, without which the decoder
    // would go on reporting the end after a seek.
    avcodec_flush_buffers(m_decoder.get());
    m_latestRead = AV_NOPTS_VALUE;
    m_draining = false;
    m_awaitKeyFrame = true;
    m_framesWithoutKey = 0;
}

bool StreamDecoder::Seek(std::int64_t timestamp)
{
    restart();
    if (av_seek_frame(m_input.get(), m_stream->index, timestamp, AVSEEK_FLAG_BACKWARD) >= 0) return true;
    // Second try with a range instead of a direction: any point up to `timestamp` will do, but
    // none after it.
    return avformat_seek_file(m_input.get(), m_stream->index, INT64_MIN, timestamp, timestamp, 0) >= 0;
}

bool StreamDecoder::Rewind()
{
    restart();
    const std::int64_t start = m_stream->start_time != AV_NOPTS_VALUE ? m_stream->start_time : 0;
    if (av_seek_frame(m_input.get(), m_stream->index, start, AVSEEK_FLAG_BACKWARD) >= 0) return true;
    // When seeking by time fails, byte offset 0 is tried.
    return av_seek_frame(m_input.get(), m_stream->index, 0, AVSEEK_FLAG_BYTE) >= 0;
}

SeekOutcome StreamDecoder::SeekBefore(std::int64_t target, AVFrame* frame)
{
    // Nothing can come before the first frame, so such a target goes straight to the start.
    const bool beforeFirst = m_stream->start_time != AV_NOPTS_VALUE && target <= m_stream->start_time;
    if (!beforeFirst) {
        // The retreats count from the target, not from the previous try: for 20000 ms the seeks go
        // to 20000, 19000, 16000 and 4000 ms.
        for (std::int64_t retreat : kSeekRetreatsMs) {
            // A refused seek ends the tries, whereas a seek after which no frame decodes moves on
            // to the next retreat.
            if (!Seek(target - MsToStream(retreat))) break;
            av_frame_unref(frame);
            if (Next(frame) < 0) continue;
            const std::int64_t time = FrameTime(*frame);
            // A frame without a time cannot be shown to be late, so it is accepted.
            if (time == AV_NOPTS_VALUE || time <= target) return {true, false};
        }
    }
    Rewind();
    av_frame_unref(frame);
    // `fromStart` is set even when no frame could be decoded, so `decoded` has to be looked at
    // first.
    return {Next(frame) >= 0, true};
}

std::int64_t StreamDecoder::FrameTime(const AVFrame& frame)
{
    return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
}

std::int64_t StreamDecoder::ToStreamTime(std::int64_t microseconds) const
{
    return av_rescale_q(microseconds, AV_TIME_BASE_Q, m_stream->time_base);
}

std::int64_t StreamDecoder::PositionToStream(std::int64_t originUs, std::int64_t ms) const
{
    // Rounding goes down, not to the nearest: in a time base of 1/25 s, 70 ms is 1.75 ticks and
    // gives 1, as frame 2 is only due at 80 ms.
    return av_rescale_q_rnd(originUs + ms * 1000, AV_TIME_BASE_Q, m_stream->time_base,
                            static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
}

std::int64_t StreamDecoder::MsToStream(std::int64_t ms) const
{
    return av_rescale_q(ms, AVRational{1, 1000}, m_stream->time_base);
}

}  // namespace ingestor
