/*
 * Wraps one FFmpeg encoder context per handle: the C functions at the end check their pointers and
 * forward to AacEncoder. A stream is configured, fed whole PCM frames and then ended. Output is
 * synchronous, since encoding and ending both finish in drain(), which calls the callback on the
 * caller's thread. A queue of start and end times ties output to input, because the encoder lags
 * behind what it is given. Nothing here locks, so calls on one handle must not overlap.
 */
#include "platform/mftbridge/mftbridge.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>
#include <deque>
#include <tuple>
#include <utility>

namespace mftbridge {
namespace {

class AacEncoder {
public:
    // FFmpeg's free functions accept null members, so an encoder that was never configured can be
    // deleted too.
    ~AacEncoder()
    {
        avcodec_free_context(&m_context);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
    }

    int configure(const EncoderParams& params, const OutputCallback& callback)
    {
        // These checks come before the old context is freed, so settings refused here leave an
        // earlier configuration working. Settings refused by avcodec_open2 leave no context, and
        // encode() then answers kNotConfigured.
        if (params.bitsPerSample != 16 || params.sampleRate <= 0 || params.channels < 1 ||
            params.channels > kMaxChannels || params.bitRate <= 0)
            return kBadArgument;
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return kEncoderFailed;
        avcodec_free_context(&m_context);
        m_context = avcodec_alloc_context3(codec);
        if (!m_context) return kEncoderFailed;
        // The encoder works on planar floats, which is why encode() splits the channels and scales
        // the samples.
        m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_context->sample_rate = params.sampleRate;
        av_channel_layout_default(&m_context->ch_layout, params.channels);
        m_context->bit_rate = params.bitRate;
        m_context->profile = FF_PROFILE_AAC_LOW;
        // One tick is one sample, so a timestamp is simply a count of samples.
        m_context->time_base = AVRational{1, params.sampleRate};
        // The decoder configuration goes to the extra data, not in front of every frame.
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_context, codec, nullptr) < 0) {
            avcodec_free_context(&m_context);
            return kBadArgument;  // a sample rate or bit rate the encoder does not take
        }
        if (!m_frame) m_frame = av_frame_alloc();
        if (!m_packet) m_packet = av_packet_alloc();
        if (!m_frame || !m_packet) return kEncoderFailed;
        // The stream's state changes only once the encoder is open; times left from an earlier
        // stream must not be given to the new one's packets.
        m_callback = callback;
        m_channels = params.channels;
        m_nextSample = 0;
        m_times.clear();
        return kOk;
    }

    int encode(const PcmFrame& pcm)
    {
        if (!m_context) return kNotConfigured;
        // Only a full frame is taken: stereo needs exactly 2 * 1024 * 2 = 4096 bytes.
        if (!pcm.data || pcm.bytes != m_channels * kSamplesPerFrame * 2) return kBadArgument;
        // The encoder may still refer to the previous buffer, so each frame gets a new one.
        // Unreferencing also resets the fields, and av_frame_get_buffer needs format, sample count
        // and layout set again first.
        av_frame_unref(m_frame);
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->nb_samples = kSamplesPerFrame;
        m_frame->sample_rate = m_context->sample_rate;
        if (av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout) < 0 || av_frame_get_buffer(m_frame, 0) < 0)
            return kEncoderFailed;
        const auto* samples = static_cast<const std::int16_t*>(pcm.data);
        for (int channel = 0; channel < m_channels; ++channel) {
            auto* plane = reinterpret_cast<float*>(m_frame->extended_data[channel]);
            // Picks one channel out of the interleaved input: in stereo, sample 2 of channel 1 is
            // at index 2 * 2 + 1 = 5. Dividing by 32768 maps -32768 to -1.0 and 32767 to just
            // under 1.0.
            for (int i = 0; i < kSamplesPerFrame; ++i) plane[i] = float(samples[i * m_channels + channel]) / 32768.0f;
        }
        m_frame->pts = m_nextSample;
        m_nextSample += kSamplesPerFrame;
        // Queued before sending, because drain() may need the times at once.
        m_times.emplace_back(pcm.start, pcm.end);
        if (avcodec_send_frame(m_context, m_frame) < 0) return kEncoderFailed;
        return drain();
    }

    int end()
    {
        if (!m_context) return kNotConfigured;
        // A null frame tells FFmpeg that the input is over and makes it release what it holds.
        // Later frames are refused until configure() opens a new context.
        avcodec_send_frame(m_context, nullptr);
        return drain();
    }

    int config(std::uint8_t* buffer, int capacity) const
    {
        if (!m_context) return kNotConfigured;
        if (!buffer || capacity < m_context->extradata_size) return kBadArgument;
        // The extra data was filled by avcodec_open2 because of the global header flag.
        if (m_context->extradata_size > 0) std::memcpy(buffer, m_context->extradata, std::size_t(m_context->extradata_size));
        return m_context->extradata_size;
    }

private:
    // Hands every frame the encoder has ready to the callback, with the times of the PCM frames
    // in the order they came.
    int drain()
    {
        for (;;) {
            const int received = avcodec_receive_packet(m_context, m_packet);
            // EAGAIN means the encoder wants more input and EOF that it is fully drained; both are
            // a normal end of the loop.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return kOk;
            if (received < 0) return kEncoderFailed;
            EncodedFrame out;
            // Packets are matched to times by order alone. A packet that finds the queue empty
            // goes out with both times at 0.
            if (!m_times.empty()) {
                std::tie(out.start, out.end) = m_times.front();
                m_times.pop_front();
            }
            out.data = m_packet->data;
            out.bytes = m_packet->size;
            if (m_callback.deliver) m_callback.deliver(m_callback.context, &out);
            av_packet_unref(m_packet);
        }
    }

    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    OutputCallback m_callback;
    int m_channels = 0;
    std::int64_t m_nextSample = 0;
    // Start and end of the PCM frames that no packet has been matched to yet, oldest first.
    std::deque<std::pair<std::int64_t, std::int64_t>> m_times;
};

AacEncoder* EncoderOf(EncoderHandle handle)
{
    return reinterpret_cast<AacEncoder*>(handle);
}

}  // namespace
}  // namespace mftbridge

using namespace mftbridge;

EncoderHandle msmft_encoder_create(int kind)
{
    if (kind != kAacEncoder || !avcodec_find_encoder(AV_CODEC_ID_AAC)) return 0;
    // The handle is the object's address as an integer, so 0 can stand for no encoder.
    return reinterpret_cast<EncoderHandle>(new AacEncoder);
}

void msmft_encoder_delete(EncoderHandle encoder)
{
    delete EncoderOf(encoder);
}

int msmft_encoder_set_parameters(EncoderHandle encoder, const EncoderParams* params, const OutputCallback* callback)
{
    if (!encoder || !params || !callback) return kBadArgument;
    return EncoderOf(encoder)->configure(*params, *callback);
}

int msmft_encoder_encode(EncoderHandle encoder, const PcmFrame* frame)
{
    if (!encoder || !frame) return kBadArgument;
    return EncoderOf(encoder)->encode(*frame);
}

int msmft_encoder_end(EncoderHandle encoder)
{
    if (!encoder) return kBadArgument;
    return EncoderOf(encoder)->end();
}

int msmft_encoder_get_config(EncoderHandle encoder, std::uint8_t* buffer, int capacity)
{
    if (!encoder) return kBadArgument;
    return EncoderOf(encoder)->config(buffer, capacity);
}
