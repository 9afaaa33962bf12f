#include "platform/ingestor/video_reader.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <utility>

namespace ingestor {
namespace {

// How far ahead decoding on is preferred to a seek, where no index tells where key frames are.
constexpr std::int64_t kDecodeOnMs = 1000;
// How many frames' worth before a key frame a seek to it must skip to be worth its cost.
constexpr std::int64_t kSkipWorthMs = 200;

std::int64_t timeOf(const AVFrame& frame)
{
    return frame.pts;
}

}  // namespace

VideoReader::VideoReader(std::int64_t originUs, bool keyFrameSeek, int decoderThreads)
    : m_originUs(originUs), m_keyFrameSeek(keyFrameSeek), m_decoderThreads(decoderThreads)
{
}

bool VideoReader::Open(FormatContextPtr input, int streamIndex)
{
    if (!m_current || !m_next || !m_decoder.Open(std::move(input), streamIndex, m_decoderThreads)) return false;
    m_origin = m_decoder.ToStreamTime(m_originUs);
    m_firstPending = true;
    return true;
}

std::int64_t VideoReader::frameStep() const
{
    const AVStream& stream = m_decoder.stream();
    AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 1;
    const std::int64_t step = av_rescale_q(1, av_inv_q(rate), stream.time_base);
    return step > 0 ? step : 1;
}

bool VideoReader::decodeInto(AVFrame* frame)
{
    av_frame_unref(frame);
    if (m_decoder.Next(frame) < 0) {
        m_ended = true;
        return false;
    }
    accept(*frame, m_firstPending);
    return true;
}

void VideoReader::accept(AVFrame& frame, bool first)
{
    // Frames without a time follow the one before them.
    std::int64_t time = StreamDecoder::FrameTime(frame);
    if (time == AV_NOPTS_VALUE) time = m_decodedAny ? m_lastTime + frameStep() : m_origin;
    frame.pts = time;
    m_lastTime = time;
    m_decodedAny = true;
    m_nextIsFirst = first;
    m_firstPending = false;
}

void VideoReader::promoteNext()
{
    std::swap(m_current, m_next);
    m_hasCurrent = true;
    m_hasNext = false;
    m_currentIsFirst = m_nextIsFirst;
}

void VideoReader::dropFrames()
{
    m_hasCurrent = m_hasNext = false;
    m_ended = false;
    m_decodedAny = false;
}

bool VideoReader::needsSeek(std::int64_t target) const
{
    if (m_hasCurrent && target < timeOf(*m_current)) return !m_currentIsFirst;
    std::int64_t latest = 0;
    if (m_hasNext) {
        latest = timeOf(*m_next);
    } else if (m_hasCurrent) {
        latest = timeOf(*m_current);
    } else {
        return !m_firstPending;  // at the start nothing was passed over yet
    }
    // A key frame between the latest frame and the position (which only an index tells) is where
    // decoding can start afresh: a seek to it skips the frames before it, when they are more than a
    // few. Without an index, positions close ahead decode on and others seek.
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(&m_decoder.stream(), target, AVSEEK_FLAG_BACKWARD);
    if (!key) return target - latest > m_decoder.MsToStream(kDecodeOnMs);
    return key->timestamp - latest > m_decoder.MsToStream(kSkipWorthMs);
}

void VideoReader::seekBefore(std::int64_t target)
{
    dropFrames();
    const SeekOutcome outcome = m_decoder.SeekBefore(target, m_next.get());
    m_firstPending = false;
    m_hasNext = outcome.decoded;
    if (m_hasNext)
        accept(*m_next, outcome.fromStart);
    else
        m_ended = true;
}

void VideoReader::decodeUpTo(std::int64_t target)
{
    for (;;) {
        if (m_hasNext) {
            if (timeOf(*m_next) > target) break;
            promoteNext();
        }
        if (m_ended || !decodeInto(m_next.get())) break;
        m_hasNext = true;
    }
    // A position before the first frame shows the first frame.
    if (!m_hasCurrent && m_hasNext) promoteNext();
}

const AVFrame* VideoReader::FrameAt(std::int64_t positionMs, win::HRESULT& result)
{
    result = win::E_FAIL;
    const std::int64_t target = m_decoder.PositionToStream(m_originUs, positionMs);
    const bool showing = m_hasCurrent && timeOf(*m_current) <= target && (m_hasNext ? target < timeOf(*m_next) : m_ended);
    if (!showing) {
        if (m_keyFrameSeek) {
            seekBefore(target);
            if (!m_hasNext) m_hasNext = decodeInto(m_next.get());
            if (m_hasNext) promoteNext();
        } else {
            if (needsSeek(target)) seekBefore(target);
            m_decoder.WantFramesFrom(target);
            decodeUpTo(target);
        }
    }
    if (!m_hasCurrent) return nullptr;
    result = win::S_OK;
    return m_current.get();
}

}  // namespace ingestor
