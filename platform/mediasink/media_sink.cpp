/*
 * Pictures and PCM sound are converted, encoded and muxed into a file or a memory buffer through
 * FFmpeg. Calls must run in order: Open, the tracks, Start, the writes, then Finish. A picture
 * goes through the scaler to the video encoder; sound goes through the resampler into a sample
 * queue that is cut into encoder frames, while ready-made packets skip both. What comes out of
 * either path reaches the interleaving muxer, whose bytes leave through OutputTarget. One State
 * holds all of it, including the running time stamps and the single packet that the tracks share.
 */
#include "platform/mediasink/media_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <string_view>

namespace mediasink {
namespace {

// These deleters let unique_ptr own FFmpeg objects. The FFmpeg calls want the address of a pointer
// so they can null it; here that is the deleter's own copy.
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// Where the container's bytes go: a file (an FFmpeg file context) or a growing buffer with a write
// position, seekable like a file; an observer may watch every block.
struct OutputTarget {
    // Null for a memory output; write, seek and Memory() choose their path by this pointer.
    AVIOContext* file = nullptr;
    std::vector<std::uint8_t> bytes;
    // The next write offset in `bytes`. It can lie before the end, when a muxer goes back to patch
    // a header, or past it after a seek.
    std::size_t position = 0;
    std::function<void(const std::uint8_t*, std::size_t)> observer;

    // The write callback of the AVIO context made in Open. The observer gets blocks in the order
    // they are written and without their offset, so a header patched after a seek reaches it as a
    // later block.
    static int write(void* opaque, std::uint8_t* data, int size)
    {
        auto* self = static_cast<OutputTarget*>(opaque);
        if (self->observer) self->observer(data, std::size_t(size));
        if (self->file) {
            avio_write(self->file, data, size);
            return self->file->error < 0 ? self->file->error : size;
        }
        // Grows the buffer just as far as this block needs, so overwriting earlier bytes keeps
        // what follows them. With 4 bytes stored and the position at 10, a 2-byte write makes the
        // size 12 and leaves bytes 4 to 9 zero.
        const std::size_t end = self->position + std::size_t(size);
        if (end > self->bytes.size()) self->bytes.resize(end);
        std::memcpy(self->bytes.data() + self->position, data, std::size_t(size));
        self->position = end;
        return size;
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* self = static_cast<OutputTarget*>(opaque);
        if (self->file) return avio_seek(self->file, offset, whence);
        // AVSEEK_FORCE is a hint bit that may be added to `whence`; it is removed so that the
        // comparisons below match.
        whence &= ~AVSEEK_FORCE;
        // A size query, which must leave the position where it is.
        if (whence == AVSEEK_SIZE) return std::int64_t(self->bytes.size());
        std::int64_t base = whence == SEEK_CUR ? std::int64_t(self->position)
                            : whence == SEEK_END ? std::int64_t(self->bytes.size())
                                                 : 0;
        if (base + offset < 0) return -1;
        self->position = std::size_t(base + offset);
        return std::int64_t(self->position);
    }
};

// A wanted name is taken without looking at the encoder's list, and an unknown one gives
// AV_PIX_FMT_NONE. Otherwise the outer loop runs over the preferences, so an encoder listing 4:2:2
// before 4:2:0 still gets 4:2:0; its own order counts just in the fallback.
AVPixelFormat chooseEncoderPixelFormat(const AVCodec* codec, const std::string& wanted)
{
    if (!wanted.empty()) return av_get_pix_fmt(wanted.c_str());
    const AVPixelFormat* list = codec->pix_fmts;
    if (!list) return AV_PIX_FMT_YUV420P;
    // Full-range 4:2:0 where the encoder offers it (JPEG family), else 4:2:0, else its first.
    for (AVPixelFormat wanted : {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P})
        for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p)
            if (*p == wanted) return *p;
    return list[0];
}

// Encoders that code interlaced pictures field-aware (DV picks its field DCT from the flags); the
// others code every picture whole, and some of them refuse the interlaced flags.
bool codedInterlaced(const AVCodec* codec)
{
    return codec->id == AV_CODEC_ID_MPEG2VIDEO || codec->id == AV_CODEC_ID_MPEG4 || codec->id == AV_CODEC_ID_H264 ||
           codec->id == AV_CODEC_ID_DVVIDEO;
}

// TT and BB say that the same field is both stored first and shown first.
AVFieldOrder fieldOrderOf(FieldOrder order)
{
    switch (order) {
    case FieldOrder::Progressive: return AV_FIELD_PROGRESSIVE;
    case FieldOrder::TopFirst: return AV_FIELD_TT;
    case FieldOrder::BottomFirst: return AV_FIELD_BB;
    default: return AV_FIELD_UNKNOWN;
    }
}

// Yv12 and I420 share the default: they differ just in the order of the chroma planes, which
// WriteVideo settles through its plane pointers.
AVPixelFormat inputPixelFormat(PictureLayout layout)
{
    switch (layout) {
    case PictureLayout::Bgr24BottomUp: return AV_PIX_FMT_BGR24;
    case PictureLayout::Yuy2: return AV_PIX_FMT_YUYV422;
    default: return AV_PIX_FMT_YUV420P;
    }
}

// Prefers interleaved 16-bit, also assumed when the encoder publishes no list; else takes the
// encoder's first format, which may be planar or floating point. The resampler and the queue are
// set up with whatever is chosen here.
AVSampleFormat chooseEncoderSampleFormat(const AVCodec* codec)
{
    const AVSampleFormat* list = codec->sample_fmts;
    if (!list) return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* p = list; *p != AV_SAMPLE_FMT_NONE; ++p)
        if (*p == AV_SAMPLE_FMT_S16) return *p;
    return list[0];
}

// The list ends with a zero. Without an exact match the nearest rate wins: 22050 against 44100,
// 48000 and 32000 gives 32000. On a tie the earlier entry stays, as the comparison is strict.
int chooseSampleRate(const AVCodec* codec, int wanted)
{
    const int* list = codec->supported_samplerates;
    if (!list) return wanted;
    int best = list[0];
    for (const int* p = list; *p; ++p) {
        if (*p == wanted) return wanted;
        if (std::abs(*p - wanted) < std::abs(best - wanted)) best = *p;
    }
    return best;
}

// The resampler's format for PCM of a sample size: 8-bit is unsigned, the others signed; 24-bit
// samples are widened to 32 bits first, the resampler having no packed 24-bit format.
AVSampleFormat inputSampleFormat(int bits)
{
    switch (bits) {
    case 8: return AV_SAMPLE_FMT_U8;
    case 16: return AV_SAMPLE_FMT_S16;
    case 24: case 32: return AV_SAMPLE_FMT_S32;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

// Little-endian 24-bit samples as 32-bit ones, the low byte zero.
void widen24(const std::uint8_t* in, std::size_t samples, std::vector<std::int32_t>& out)
{
    out.resize(samples);
    for (std::size_t i = 0; i < samples; ++i, in += 3)
        out[i] = std::int32_t(std::uint32_t(in[0]) << 8 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[2]) << 24);
}

// Must come after avcodec_parameters_from_context, which overwrites codecpar, and before the
// header is written. A tag of any length but four leaves the stream's tag as it was.
void setTag(AVStream* stream, const std::string& tag)
{
    if (tag.size() == 4) stream->codecpar->codec_tag = MKTAG(tag[0], tag[1], tag[2], tag[3]);
}

// Encoders that take a fixed quantiser scale when asked for a quality instead of a bit rate.
bool usesQuantiserScale(const AVCodec* codec)
{
    switch (codec->id) {
    case AV_CODEC_ID_MPEG1VIDEO: case AV_CODEC_ID_MPEG2VIDEO: case AV_CODEC_ID_MPEG4: case AV_CODEC_ID_H263:
    case AV_CODEC_ID_H263P: case AV_CODEC_ID_MJPEG: case AV_CODEC_ID_MSMPEG4V2: case AV_CODEC_ID_MSMPEG4V3:
    case AV_CODEC_ID_WMV1: case AV_CODEC_ID_WMV2:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Everything the sink owns. The raw pointers are released by the destructor, except the streams,
// which belong to `format`. `audio` set means that sound is encoded here; `audioStream` set with
// `audio` null means a track of ready-made packets.
struct MediaSink::State {
    AVFormatContext* format = nullptr;
    std::unique_ptr<OutputTarget> target;
    // Set once avformat_write_header has succeeded. The write calls need it, and Finish writes a
    // trailer just when it is set.
    bool headerWritten = false;
    bool finished = false;
    bool created = false;  // the output file was created

    CodecContextPtr video;
    AVStream* videoStream = nullptr;
    FramePtr videoFrame;
    SwsContext* scaler = nullptr;
    // The picture layout and size that `scaler` was built for; WriteVideo rebuilds it when a
    // picture differs.
    PictureLayout scalerLayout = PictureLayout::Bgr24BottomUp;
    int scalerWidth = 0, scalerHeight = 0;
    // The number of the next picture, in units of the encoder's time base (one frame each);
    // VideoFramesWritten returns it too.
    std::int64_t videoPts = 0;
    // Read in two places that must agree: Start tells the muxer that the rows are flipped, and
    // WriteVideo leaves them flipped.
    bool bottomUpRgb = false;
    int videoTimeScale = 0;

    CodecContextPtr audio;
    AVStream* audioStream = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    FramePtr audioFrame;
    // Bytes of one sample for all channels as the caller delivers it: 4 for 16-bit stereo, 6 for
    // 24-bit stereo.
    int inputBlockAlign = 0;
    int inputBits = 16;
    std::vector<std::int32_t> widened;  // 24-bit input as 32-bit samples
    // Samples per channel in a full encoder frame, or 1024 when the encoder sets no size.
    int frameSamples = 0;
    int encodedFrameSamples = 0;  // of each packet of an encoded track
    // Added to the sound's times where the container cannot start a stream before zero (AVI):
    // the encoder's leading samples then come first, instead of every stream moving later.
    std::int64_t audioShift = 0;
    // The start of the next audio frame or packet, counted in samples at the track's encoded rate,
    // not the rate of the PCM given.
    std::int64_t audioPts = 0;

    // Reused for all tracks: av_interleaved_write_frame takes over the contents and leaves the
    // packet blank for the next use.
    std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};

    ~State()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        if (fifo) av_audio_fifo_free(fifo);
        if (format) {
            // avio_context_free does not release the I/O buffer. It is reached through the context
            // because FFmpeg may have replaced the block that Open allocated. The context itself
            // is freed here too, since avformat_free_context leaves a caller-supplied one alone.
            if (format->pb) av_freep(&format->pb->buffer);
            avio_context_free(&format->pb);
            avformat_free_context(format);
        }
        // Still open just when Finish has not closed it. This comes after the AVIO context is
        // gone, since that context's callbacks use the file.
        if (target && target->file) avio_closep(&target->file);
    }

    // Moves all packets that are ready from an encoder to the muxer. EAGAIN (it wants more input)
    // and EOF (it is fully flushed) both mean there is nothing left for now, and count as success.
    bool drain(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            const int r = avcodec_receive_packet(codec, packet.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The shift is in the encoder's time base, so it must be added before the rescaling.
            // With a padding of 1024, a first packet stamped -1024 moves to 0. Video comes through
            // here as well and must not be shifted.
            if (codec == audio.get() && audioShift != 0) {
                packet->pts += audioShift;
                packet->dts += audioShift;
            }
            // The stream's time base is read at this point because avformat_write_header may have
            // replaced the one set when the track was added. From 1/25 to 1/12800, for example,
            // time stamp 3 becomes 1536.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer may hold packets back until it can order them by time across the streams.
            if (av_interleaved_write_frame(format, packet.get()) < 0) return false;
        }
    }

    // A null frame starts the encoder's flush, after which it takes no more input, so just Finish
    // passes one. Because drain empties the encoder after a send, the next send has room and
    // EAGAIN needs no handling here.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        return avcodec_send_frame(codec, frame) >= 0 && drain(codec, stream);
    }

    // Cuts the queue into encoder frames. With 2500 samples queued and frames of 1024, two frames
    // go out and 452 samples wait for the next call; with `final` set, those 452 go out as well,
    // as a last frame.
    bool encodeAudioFrames(bool final)
    {
        while (av_audio_fifo_size(fifo) >= frameSamples || (final && av_audio_fifo_size(fifo) > 0)) {
            const int available = av_audio_fifo_size(fifo);
            // Encoders with either capability accept a short last frame. For the others the frame
            // keeps its full size, and the part the queue cannot fill stays silent.
            const bool smallLast = audio->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
            const int take = std::min(available, frameSamples);
            const int samples = take < frameSamples && !smallLast ? frameSamples : take;
            // A new frame for each round, since the encoder may keep a reference to the one
            // before.
            audioFrame.reset(av_frame_alloc());
            AVFrame* f = audioFrame.get();
            f->format = audio->sample_fmt;
            f->sample_rate = audio->sample_rate;
            f->nb_samples = samples;
            if (av_channel_layout_copy(&f->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0) return false;
            // Silence goes in first and the queued samples over it, which leaves the padding at
            // the end silent.
            av_samples_set_silence(f->extended_data, 0, samples, audio->ch_layout.nb_channels, audio->sample_fmt);
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(f->extended_data), take) != take) return false;
            f->pts = audioPts;
            audioPts += samples;
            if (!encode(audio.get(), audioStream, f)) return false;
        }
        return true;
    }
};

MediaSink::MediaSink() : m(std::make_unique<State>()) {}

// Finish needs the encoders and the output, so it runs before State is destroyed. Its result is
// lost here; a caller who must know whether the output is complete calls Finish first.
MediaSink::~MediaSink()
{
    Finish();
}

// Creates the muxer first, then the target, then the AVIO context that joins them. An unknown
// container is thus reported before any file is created or truncated.
SinkStatus MediaSink::Open(const std::string& path, const std::string& container)
{
    const AVOutputFormat* muxer = av_guess_format(container.c_str(), nullptr, nullptr);
    if (!muxer) return SinkStatus::NoContainer;
    if (avformat_alloc_output_context2(&m->format, muxer, nullptr, nullptr) < 0) return SinkStatus::Failed;
    m->target = std::make_unique<OutputTarget>();
    if (!path.empty()) {
        // The file protocol by name, so that nothing in the path can choose another protocol.
        const std::string url = "file:" + path;
        if (avio_open(&m->target->file, url.c_str(), AVIO_FLAG_WRITE) < 0) return SinkStatus::CannotCreate;
        m->created = true;
        // Allocated with av_strdup because avformat_free_context frees it.
        m->format->url = av_strdup(url.c_str());
    }
    constexpr int kBlock = 64 * 1024;
    // Has to come from FFmpeg's allocator, as FFmpeg may free or replace this buffer itself.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBlock));
    // The context keeps the raw address of the target, so the target must stay in place until the
    // context is freed; State's destructor sees to that order.
    m->format->pb = buffer ? avio_alloc_context(buffer, kBlock, 1, m->target.get(), nullptr, &OutputTarget::write,
                                                &OutputTarget::seek)
                           : nullptr;
    if (!m->format->pb) {
        av_free(buffer);
        return SinkStatus::Failed;
    }
    return SinkStatus::Ok;
}

// Opens the encoder before making the stream, since codec headers are filled in by opening. The
// sink takes over the encoder at the very end, so HasVideo stays false after a failure.
SinkStatus MediaSink::AddVideo(const VideoFormat& f)
{
    if (!m->format || m->video) return SinkStatus::Failed;
    const AVCodec* codec = avcodec_find_encoder_by_name(f.encoder.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) return SinkStatus::NoEncoder;
    CodecContextPtr c(avcodec_alloc_context3(codec));
    if (!c || f.width <= 0 || f.height <= 0 || f.rateNum <= 0 || f.rateDen <= 0) return SinkStatus::Refused;
    c->width = f.width;
    c->height = f.height;
    c->pix_fmt = chooseEncoderPixelFormat(codec, f.pixelFormat);
    // One tick is one frame: 30000/1001 frames a second gives a time base of 1001/30000, and
    // WriteVideo just counts up by one.
    c->time_base = AVRational{f.rateDen, f.rateNum};
    c->framerate = AVRational{f.rateNum, f.rateDen};
    c->sample_aspect_ratio = f.aspectNum > 0 && f.aspectDen > 0 ? AVRational{f.aspectNum, f.aspectDen} : AVRational{1, 1};
    c->thread_count = 0;  // as many encoder threads as the machine has
    if (f.gop > 0) c->gop_size = f.gop;
    // Zero is a real request here (no B-frames), which is why the default is marked by -1 and not
    // by 0 as for `gop`.
    if (f.maxBFrames >= 0) c->max_b_frames = f.maxBFrames;
    if (f.bitRate > 0) {
        c->bit_rate = f.bitRate;
        if (f.maxRate > 0) {
            // The peak is raised to the average rate if it is lower. The buffer then holds one
            // second at the peak, 8000000 bits for 8 Mbit/s, capped because the field is an int.
            c->rc_max_rate = std::max(f.maxRate, f.bitRate);
            c->rc_buffer_size = int(std::min<std::int64_t>(c->rc_max_rate, INT32_MAX / 2));
        }
    } else if (f.quality >= 0 && usesQuantiserScale(codec)) {
        // Maps quality to a quantiser scale where 1 is finest: 100 gives 1, 50 gives 16, 0 gives
        // 31. FF_QP2LAMBDA turns it into the units of global_quality. A bit rate, if given, takes
        // precedence over quality.
        const int q = std::clamp(31 - f.quality * 30 / 100, 1, 31);
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * q;
    } else if (f.quality >= 0 && codec->id == AV_CODEC_ID_THEORA) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        // Theora's scale runs the other way, with 10 the best, so quality 75 becomes 7.
        c->global_quality = FF_QP2LAMBDA * std::clamp(f.quality / 10, 0, 10);
    }
    if (f.interlaced && codedInterlaced(codec)) c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    c->field_order = fieldOrderOf(f.fieldOrder);
    // Containers with this flag keep the codec headers in their own header and not in the packets.
    // It must be set before the encoder is opened, which is when those headers are made.
    if (m->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // x264 takes a quality as a constant rate factor: 100 gives 18, 0 gives 38.
    if (f.bitRate <= 0 && f.quality >= 0 && codec->id == AV_CODEC_ID_H264)
        av_dict_set_int(&options, "crf", 18 + (100 - std::clamp(f.quality, 0, 100)) / 5, 0);
    // Set after the quality, so a caller's own "crf" replaces the derived one.
    for (const auto& [key, value] : f.options) av_dict_set(&options, key.c_str(), value.c_str(), 0);
    const int opened = avcodec_open2(c.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0) return SinkStatus::Refused;
    AVStream* stream = avformat_new_stream(m->format, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, c.get()) < 0) return SinkStatus::Failed;
    stream->time_base = c->time_base;
    stream->avg_frame_rate = c->framerate;
    setTag(stream, f.tag);
    FramePtr frame(av_frame_alloc());
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = c->height;
    // One picture buffer, allocated here in the encoder's format and filled again for each picture
    // by WriteVideo.
    if (av_frame_get_buffer(frame.get(), 0) < 0) return SinkStatus::Failed;
    // Flipped storage applies just to raw BGR24; for other encoders the request is dropped and the
    // rows are turned top-down.
    m->bottomUpRgb = f.bottomUpRgb && c->pix_fmt == AV_PIX_FMT_BGR24 && codec->id == AV_CODEC_ID_RAWVIDEO;
    m->videoTimeScale = f.timeScale;
    m->video = std::move(c);
    m->videoStream = stream;
    m->videoFrame = std::move(frame);
    return SinkStatus::Ok;
}

// Opens the encoder, then builds the chain that feeds it: a resampler from the caller's PCM to the
// encoder's format, rate and channels, and a queue that holds the converted samples.
SinkStatus MediaSink::AddAudio(const AudioFormat& f)
{
    if (!m->format || m->audio) return SinkStatus::Failed;
    const AVCodec* codec = avcodec_find_encoder_by_name(f.encoder.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) return SinkStatus::NoEncoder;
    if (f.channels <= 0 || f.channels > 8 || f.sampleRate <= 0) return SinkStatus::Refused;
    const AVSampleFormat inFormat = inputSampleFormat(f.bitsPerSample);
    if (inFormat == AV_SAMPLE_FMT_NONE) return SinkStatus::Refused;
    CodecContextPtr c(avcodec_alloc_context3(codec));
    if (!c) return SinkStatus::Failed;
    c->sample_fmt = chooseEncoderSampleFormat(codec);
    c->sample_rate = chooseSampleRate(codec, f.encodedRate > 0 ? f.encodedRate : f.sampleRate);
    av_channel_layout_default(&c->ch_layout, f.encodedChannels > 0 ? f.encodedChannels : f.channels);
    c->time_base = AVRational{1, c->sample_rate};
    if (f.bitRate > 0) c->bit_rate = f.bitRate;
    // G.726 derives its bits per sample from bit rate over sample rate, so it needs a rate: 32000
    // at 8000 Hz is 4 bits.
    if (codec->id == AV_CODEC_ID_ADPCM_G726) c->bit_rate = f.bitRate > 0 ? f.bitRate : 32000;
    if (m->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c.get(), codec, nullptr) < 0) return SinkStatus::Refused;
    AVStream* stream = avformat_new_stream(m->format, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, c.get()) < 0) return SinkStatus::Failed;
    stream->time_base = c->time_base;
    setTag(stream, f.tag);
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, f.channels);
    const int made = swr_alloc_set_opts2(&m->resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &inLayout,
                                         inFormat, f.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (made < 0 || swr_init(m->resampler) < 0) return SinkStatus::Failed;
    // Holds samples in the encoder's format, so frames are filled without another conversion. The
    // 4096 is a starting size; the queue grows when more is written.
    m->fifo = av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, 4096);
    if (!m->fifo) return SinkStatus::Failed;
    // Known just after the encoder is opened; zero means that it takes frames of any length, as
    // PCM encoders do.
    m->frameSamples = c->frame_size > 0 ? c->frame_size : 1024;
    if (std::string_view(m->format->oformat->name) == "avi") m->audioShift = c->initial_padding;
    m->inputBlockAlign = f.channels * f.bitsPerSample / 8;
    m->inputBits = f.bitsPerSample;
    m->audio = std::move(c);
    m->audioStream = stream;
    return SinkStatus::Ok;
}

// Describes the track by hand, as no encoder exists to copy the parameters from. The codec is
// looked up by its descriptor, so this FFmpeg need not have an encoder for it.
SinkStatus MediaSink::AddEncodedAudio(const EncodedAudioFormat& f)
{
    if (!m->format || m->audio || m->audioStream) return SinkStatus::Failed;
    const AVCodecDescriptor* codec = avcodec_descriptor_get_by_name(f.codec.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) return SinkStatus::NoEncoder;
    if (f.channels <= 0 || f.channels > 8 || f.sampleRate <= 0 || f.frameSamples <= 0) return SinkStatus::Refused;
    AVStream* stream = avformat_new_stream(m->format, nullptr);
    if (!stream) return SinkStatus::Failed;
    AVCodecParameters* par = stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = codec->id;
    par->sample_rate = f.sampleRate;
    av_channel_layout_default(&par->ch_layout, f.channels);
    par->frame_size = f.frameSamples;
    par->bit_rate = f.bitRate;
    if (!f.decoderConfig.empty()) {
        // FFmpeg requires zeroed padding after extradata because its bit readers may read past the
        // end. The stream owns the block and frees it.
        par->extradata = static_cast<std::uint8_t*>(av_mallocz(f.decoderConfig.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata) return SinkStatus::Failed;
        std::copy(f.decoderConfig.begin(), f.decoderConfig.end(), par->extradata);
        par->extradata_size = int(f.decoderConfig.size());
    }
    stream->time_base = AVRational{1, f.sampleRate};
    m->audioStream = stream;
    m->encodedFrameSamples = f.frameSamples;
    return SinkStatus::Ok;
}

// Copies the caller's bytes into a packet and stamps it. It refuses to run when `audio` is set,
// since that track's packets come from the encoder and share the same clock.
bool MediaSink::WriteAudioPacket(const void* data, std::size_t bytes)
{
    if (!m->headerWritten || m->finished || m->audio || !m->audioStream || !data || bytes == 0) return false;
    AVPacket* packet = m->packet.get();
    if (av_new_packet(packet, int(bytes)) < 0) return false;
    std::memcpy(packet->data, data, bytes);
    // Set after av_new_packet, which resets the packet's fields. Both times are equal because
    // packets come in playing order: with 1024 samples each they start at 0, 1024, 2048.
    packet->pts = packet->dts = m->audioPts;
    packet->duration = m->encodedFrameSamples;
    packet->flags |= AV_PKT_FLAG_KEY;
    packet->stream_index = m->audioStream->index;
    m->audioPts += m->encodedFrameSamples;
    av_packet_rescale_ts(packet, AVRational{1, m->audioStream->codecpar->sample_rate}, m->audioStream->time_base);
    return av_interleaved_write_frame(m->format, packet) >= 0;
}

// Must follow the last Add call, since the header describes the tracks. The options belong to
// particular muxers; one that does not know an option leaves it in the dictionary, which is then
// freed.
SinkStatus MediaSink::Start()
{
    if (!m->format || m->headerWritten) return SinkStatus::Failed;
    AVDictionary* options = nullptr;
    if (m->bottomUpRgb) av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    if (m->videoTimeScale > 0) av_dict_set_int(&options, "video_track_timescale", m->videoTimeScale, 0);
    const int written = avformat_write_header(m->format, &options);
    av_dict_free(&options);
    if (written < 0) return SinkStatus::Refused;
    m->headerWritten = true;
    return SinkStatus::Ok;
}

// Points the plane pointers into the caller's picture without copying, then scales and converts
// into the reusable frame and encodes that.
bool MediaSink::WriteVideo(const InputPicture& picture)
{
    if (!m->headerWritten || m->finished || !m->video || !picture.data || picture.width <= 0 || picture.height <= 0)
        return false;
    const AVPixelFormat inFormat = inputPixelFormat(picture.layout);
    if (!m->scaler || m->scalerLayout != picture.layout || m->scalerWidth != picture.width ||
        m->scalerHeight != picture.height) {
        sws_freeContext(m->scaler);
        m->scaler = sws_getContext(picture.width, picture.height, inFormat, m->video->width, m->video->height,
                                   m->video->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
        // The scaler is null after a failure, so the next picture tries to build it again.
        if (!m->scaler) return false;
        m->scalerLayout = picture.layout;
        m->scalerWidth = picture.width;
        m->scalerHeight = picture.height;
    }
    const std::uint8_t* planes[4] = {};
    int strides[4] = {};
    const int w = picture.width, h = picture.height;
    if (picture.layout == PictureLayout::Bgr24BottomUp) {
        // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, stored as 16.
        const int stride = (w * 3 + 3) / 4 * 4;
        // Stored bottom-up, the rows go in as they come; otherwise turned top-down.
        planes[0] = m->bottomUpRgb ? picture.data : picture.data + std::size_t(stride) * (h - 1);
        // A negative stride starting at the last stored row reads the picture from its top. With 4
        // rows of 16 bytes it starts at offset 48 and steps back 16.
        strides[0] = m->bottomUpRgb ? stride : -stride;
    } else if (picture.layout == PictureLayout::Yuy2) {
        planes[0] = picture.data;
        strides[0] = w * 2;
    } else {
        // For 720x576 the luma takes 414720 bytes and a chroma plane 103680, so the second chroma
        // plane starts at 518400. The scaler wants U before V, hence the swap for Yv12.
        const std::size_t luma = std::size_t(w) * h, chroma = std::size_t(w / 2) * (h / 2);
        planes[0] = picture.data;
        const std::uint8_t* first = picture.data + luma;
        const std::uint8_t* second = first + chroma;
        planes[1] = picture.layout == PictureLayout::Yv12 ? second : first;
        planes[2] = picture.layout == PictureLayout::Yv12 ? first : second;
        strides[0] = w;
        strides[1] = strides[2] = w / 2;
    }
    AVFrame* frame = m->videoFrame.get();
    // The encoder may still hold the previous picture, for reordering or in its threads. This
    // gives the frame a fresh buffer in that case; writing in place would change a picture not yet
    // coded.
    if (av_frame_make_writable(frame) < 0) return false;
    sws_scale(m->scaler, planes, strides, 0, h, frame->data, frame->linesize);
    frame->pts = m->videoPts++;
    return m->encode(m->video.get(), m->videoStream, frame);
}

// Converts a block of any size, queues it and encodes whatever full frames that makes; the rest
// waits for the next call or for Finish.
bool MediaSink::WriteAudio(const void* data, std::size_t bytes)
{
    if (!m->headerWritten || m->finished || !m->audio || !data) return false;
    // Bytes beyond the last whole sample frame are dropped, not kept for the next call: 10 bytes
    // of 16-bit stereo give 2 samples.
    const int samples = int(bytes / std::size_t(m->inputBlockAlign));
    if (samples == 0) return true;
    // An upper bound that includes samples the resampler still holds; `made` is the true count.
    const int outSamples = swr_get_out_samples(m->resampler, samples);
    std::uint8_t** converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, m->audio->ch_layout.nb_channels, outSamples,
                                           m->audio->sample_fmt, 0) < 0)
        return false;
    const auto* in = static_cast<const std::uint8_t*>(data);
    if (m->inputBits == 24) {
        // Block size over 3 is the channel count, so this widens the samples of all channels.
        widen24(in, std::size_t(samples) * std::size_t(m->inputBlockAlign / 3), m->widened);
        in = reinterpret_cast<const std::uint8_t*>(m->widened.data());
    }
    const int made = swr_convert(m->resampler, converted, outSamples, &in, samples);
    const bool queued = made >= 0 && av_audio_fifo_write(m->fifo, reinterpret_cast<void**>(converted), made) == made;
    // The first pointer holds the single block that all planes share; the pointer array is a
    // separate allocation.
    av_freep(&converted[0]);
    av_freep(&converted);
    return queued && m->encodeAudioFrames(false);
}

// Flushes from the input end to the output: resampler, queue, encoders, trailer, I/O buffer, file.
// In another order, samples or packets still held upstream would be lost. False also when Start
// had not succeeded.
bool MediaSink::Finish()
{
    if (m->finished || !m->format) return false;
    // Set before the work, so a second call, such as the destructor's, returns at once even if
    // this one fails.
    m->finished = true;
    bool ok = m->headerWritten;
    if (m->headerWritten) {
        if (m->audio) {
            // What the resampler still holds, then the last partial frame.
            const int rest = swr_get_out_samples(m->resampler, 0);
            if (rest > 0) {
                std::uint8_t** converted = nullptr;
                if (av_samples_alloc_array_and_samples(&converted, nullptr, m->audio->ch_layout.nb_channels, rest,
                                                       m->audio->sample_fmt, 0) >= 0) {
                    // Null input asks the resampler for the samples it has held back.
                    const int made = swr_convert(m->resampler, converted, rest, nullptr, 0);
                    if (made > 0) av_audio_fifo_write(m->fifo, reinterpret_cast<void**>(converted), made);
                    av_freep(&converted[0]);
                    av_freep(&converted);
                }
            }
            // The call stands before `&& ok` here and below, so a failed step does not keep the
            // later ones from running.
            ok = m->encodeAudioFrames(true) && ok;
            ok = m->encode(m->audio.get(), m->audioStream, nullptr) && ok;
        }
        if (m->video) ok = m->encode(m->video.get(), m->videoStream, nullptr) && ok;
        ok = av_write_trailer(m->format) >= 0 && ok;
    }
    if (m->format->pb) {
        // Pushes the last buffered bytes through OutputTarget::write, so it must come before the
        // file is closed.
        avio_flush(m->format->pb);
        ok = m->format->pb->error >= 0 && ok;
    }
    if (m->target && m->target->file) ok = avio_closep(&m->target->file) >= 0 && ok;
    return ok;
}

bool MediaSink::Created() const { return m->created; }
bool MediaSink::HasVideo() const { return bool(m->video); }
// Tests the stream and not the encoder, so that a track of ready-made packets counts too.
bool MediaSink::HasAudio() const { return m->audioStream != nullptr; }
std::int64_t MediaSink::VideoFramesWritten() const { return m->videoPts; }

// Returns the live buffer, not a copy: it changes with later writes and lasts as long as the sink.
// Up to Finish, the newest bytes may still sit in the I/O buffer. File outputs and unopened sinks
// give an empty vector.
const std::vector<std::uint8_t>& MediaSink::Memory() const
{
    static const std::vector<std::uint8_t> kEmpty;
    return m->target && !m->target->file ? m->target->bytes : kEmpty;
}

// Takes effect just after Open, which creates the target; before that the observer is dropped.
void MediaSink::SetDataObserver(std::function<void(const std::uint8_t*, std::size_t)> observer)
{
    if (m->target) m->target->observer = std::move(observer);
}

// Must match the quality branches in AddVideo: quantiser scale, H.264 and Theora.
bool EncoderTakesQuality(const std::string& name)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    return codec && (usesQuantiserScale(codec) || codec->id == AV_CODEC_ID_H264 || codec->id == AV_CODEC_ID_THEORA);
}

// An unknown encoder gives back the wanted rate unchanged. AddAudio uses the same choice, so the
// answer agrees with what it will encode.
int EncoderSampleRate(const std::string& name, int wanted)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    return codec ? chooseSampleRate(codec, wanted) : wanted;
}

bool HasEncoder(const std::string& name) { return avcodec_find_encoder_by_name(name.c_str()) != nullptr; }
bool HasContainer(const std::string& name) { return av_guess_format(name.c_str(), nullptr, nullptr) != nullptr; }

}  // namespace mediasink
