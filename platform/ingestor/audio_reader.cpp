/*
 * Turns the frames of one sound stream into PCM for a requested time range. The decoder supplies
 * frames, takeFrame sends them through the resampler into m_pending, and Read copies out what the
 * range needs and drops what is used. m_pendingStart places that buffer on the timeline, while
 * m_cursor remembers where the last read ended. prepare compares a new start with m_cursor and
 * either decodes on or calls reposition. Positions are sample indices at the requested rate, so a
 * change of format discards the buffer and the resampler.
 */
#include "platform/ingestor/audio_reader.h"

#include "platform/ingestor/ingestor.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace ingestor {
namespace {

// A read this close after the last one decodes on instead of seeking.
constexpr std::int64_t kDecodeOnSeconds = 1;

AVSampleFormat storedFormat(const PcmFormat& format)
{
    if (format.floatingPoint) return AV_SAMPLE_FMT_FLT;
    switch (format.bitsPerSample) {
    case 8: return AV_SAMPLE_FMT_U8;
    case 16: return AV_SAMPLE_FMT_S16;
    default: return AV_SAMPLE_FMT_S32;  // 24-bit samples are the top three bytes of these
    }
}

// Rounds down for the non-negative times used here: 15 ms at 11025 Hz is 165375 / 1000, sample
// 165. Read uses it for both ends of a range, so one range ends on the very sample where the next
// begins.
std::int64_t sampleAt(std::int64_t ms, int rate)
{
    return ms * rate / 1000;
}

}  // namespace

AudioReader::AudioReader(std::int64_t originUs) : m_originUs(originUs) {}

AudioReader::~AudioReader()
{
    swr_free(&m_resampler);
}

bool AudioReader::Open(FormatContextPtr input, int streamIndex)
{
    return m_frame && m_decoder.Open(std::move(input), streamIndex, 1);
}

int AudioReader::storedSampleBytes() const
{
    return m_format.channels * av_get_bytes_per_sample(storedFormat(m_format));
}

// The result is negative for a frame that lies before the origin; Read then skips those samples as
// already past.
std::int64_t AudioReader::sampleIndexOf(std::int64_t streamTime) const
{
    const std::int64_t fromOrigin = streamTime - m_decoder.ToStreamTime(m_originUs);
    return av_rescale_q_rnd(fromOrigin, m_decoder.stream().time_base, AVRational{1, m_format.sampleRate},
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

void AudioReader::resetResampler()
{
    swr_free(&m_resampler);
    m_resamplerInput = {};
}

// Makes the resampler fit the frame and keeps it while rate, sample format and channel layout stay
// the same, since it carries samples over from one frame to the next. On failure m_resampler is
// null, which convert takes as nothing to do.
bool AudioReader::configure(const AVFrame& frame)
{
    ResamplerInput input{frame.sample_rate, frame.format,
                         frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame.ch_layout.u.mask : 0,
                         frame.ch_layout.nb_channels};
    if (m_resampler && input == m_resamplerInput) return true;
    resetResampler();
    if (input.rate <= 0 || input.channels <= 0) return false;
    AVChannelLayout inLayout{}, outLayout{};
    // Such a frame tells its channel count but not their arrangement, so the default layout for
    // that count stands in.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, input.channels);
    else if (av_channel_layout_copy(&inLayout, &frame.ch_layout) < 0)
        return false;
    av_channel_layout_default(&outLayout, m_format.channels);
    const int made = swr_alloc_set_opts2(&m_resampler, &outLayout, storedFormat(m_format), m_format.sampleRate,
                                         &inLayout, static_cast<AVSampleFormat>(input.format), input.rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || swr_init(m_resampler) < 0) {
        resetResampler();
        return false;
    }
    m_resamplerInput = input;
    return true;
}

// Appends the converted samples to m_pending; a null frame drains what the resampler holds back.
// The buffer first grows by the upper bound that swr_get_out_samples gives, then shrinks to what
// was really written, which is nothing if the conversion fails.
void AudioReader::convert(const AVFrame* frame)
{
    if (!m_resampler) return;
    const int inSamples = frame ? frame->nb_samples : 0;
    const int room = swr_get_out_samples(m_resampler, inSamples);
    if (room <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(storedSampleBytes());
    const std::size_t before = m_pending.size();
    m_pending.resize(before + std::size_t(room) * bytes);
    std::uint8_t* out = m_pending.data() + before;
    const int got = swr_convert(m_resampler, &out, room,
                                frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inSamples);
    m_pending.resize(before + std::size_t(std::max(got, 0)) * bytes);
}

// The call that meets the end of the stream still returns true, so that Read looks once more at
// the drained samples. The next call returns false.
bool AudioReader::decodeMore()
{
    if (m_ended) return false;
    AVFrame* frame = m_frame.get();
    if (m_decoder.Next(frame) < 0) {
        convert(nullptr);  // what the resampler still holds
        m_ended = true;
        return true;
    }
    takeFrame(*frame);
    return true;
}

void AudioReader::takeFrame(AVFrame& frame)
{
    if (configure(frame)) {
        // The first frame after a reposition is placed by its timestamp, or at m_cursor if it has
        // none. Samples of later frames are simply counted on from there.
        if (!m_pendingStartKnown) {
            const std::int64_t time = StreamDecoder::FrameTime(frame);
            m_pendingStart = time != AV_NOPTS_VALUE ? sampleIndexOf(time) : m_cursor;
            m_pendingStartKnown = true;
        }
        convert(&frame);
    }
    av_frame_unref(&frame);
}

void AudioReader::reposition(std::int64_t sample)
{
    m_pending.clear();
    m_pendingStartKnown = false;
    m_ended = false;
    resetResampler();
    m_cursor = sample;
    const std::int64_t target =
        m_decoder.ToStreamTime(m_originUs) +
        av_rescale_q(sample, AVRational{1, m_format.sampleRate}, m_decoder.stream().time_base);
    // The seek has already decoded a frame into m_frame. It must be taken here, because the next
    // decodeMore would overwrite it.
    if (m_decoder.SeekBefore(target, m_frame.get()).decoded)
        takeFrame(*m_frame);
    else
        m_ended = true;
}

void AudioReader::appendSamples(const std::uint8_t* samples, std::int64_t count, std::vector<std::uint8_t>& out) const
{
    const std::size_t values = std::size_t(count) * std::size_t(m_format.channels);
    if (m_format.bitsPerSample != 24 || m_format.floatingPoint) {
        out.insert(out.end(), samples, samples + values * std::size_t(av_get_bytes_per_sample(storedFormat(m_format))));
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + values * 3);
    // The low byte of each 32-bit sample comes first and is left out: 0x12345600 lies in memory as
    // 00 56 34 12, and 56 34 12 is copied.
    for (std::size_t i = 0; i < values; ++i) std::memcpy(&out[at + i * 3], samples + i * 4 + 1, 3);
}

void AudioReader::appendSilence(std::int64_t count, std::vector<std::uint8_t>& out) const
{
    // Samples of 8 bits are unsigned, with their middle at 0x80; the other formats are silent at
    // zero.
    const std::uint8_t zero = m_format.bitsPerSample == 8 && !m_format.floatingPoint ? 0x80 : 0;
    out.insert(out.end(), std::size_t(count) * std::size_t(m_format.blockAlign()), zero);
}

std::int64_t AudioReader::prepare(std::int64_t startMs, const PcmFormat& format)
{
    if (!(format == m_format)) {
        m_format = format;
        resetResampler();
        m_pending.clear();
        m_pendingStartKnown = false;
        m_positioned = false;
    }
    const std::int64_t first = sampleAt(startMs, format.sampleRate);
    const std::int64_t decodeOnSamples = kDecodeOnSeconds * format.sampleRate;
    // At 48000 Hz with m_cursor at 96000, starts from 96000 to 143999 decode on, while 95999 and
    // 144000 seek. Before the first read the start of the stream plays the part of the cursor.
    const bool decodeOn = m_positioned ? first >= m_cursor && first - m_cursor < decodeOnSamples
                                       : m_atStart && first < decodeOnSamples;
    if (!decodeOn) reposition(first);
    m_positioned = true;
    m_atStart = false;
    return first;
}

void AudioReader::MoveTo(std::int64_t startMs, const PcmFormat& format)
{
    prepare(startMs, format);
}

win::HRESULT AudioReader::Read(std::int64_t startMs, std::int64_t endMs, const PcmFormat& format,
                               std::vector<std::uint8_t>& out)
{
    const std::int64_t end = sampleAt(endMs, format.sampleRate);
    // An empty range returns before prepare, so the reader keeps its position and the next read
    // can still continue.
    if (end <= sampleAt(startMs, format.sampleRate)) return kNoMoreSamples;
    const std::int64_t first = prepare(startMs, format);

    const std::size_t stored = static_cast<std::size_t>(storedSampleBytes());
    std::int64_t next = first;
    while (next < end) {
        if (m_pendingStartKnown) {
            // Sound begins later than the wanted sample: with next 400, end 1500 and
            // m_pendingStart 1000, 600 silent samples go out first.
            if (m_pendingStart > next) {
                const std::int64_t silence = std::min(m_pendingStart - next, end - next);
                appendSilence(silence, out);
                next += silence;
                continue;
            }
            const std::int64_t held = static_cast<std::int64_t>(m_pending.size() / stored);
            const std::int64_t skip = next - m_pendingStart;
            // With m_pendingStart 900, 1024 samples held, next 1000 and end 1500, skip is 100 and
            // take is 500. The 600 used samples are dropped and 424 stay, starting at 1500. If the
            // buffer ends before next, take is 0, the whole buffer is dropped and decoding goes
            // on.
            const std::int64_t take = std::clamp<std::int64_t>(held - skip, 0, end - next);
            if (take > 0) appendSamples(m_pending.data() + std::size_t(skip) * stored, take, out);
            const std::int64_t used = std::min(held, skip + take);
            m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(std::size_t(used) * stored));
            m_pendingStart += used;
            next += take;
            if (take > 0) continue;
        }
        if (!decodeMore()) break;
    }
    m_cursor = next;
    // Silence counts as samples too, and a range cut short by the end of the sound still succeeds
    // with what it got.
    return next > first ? win::S_OK : kNoMoreSamples;
}

}  // namespace ingestor
