/*
 * Encodes drawn frames and 16-bit PCM sound and interleaves them into one AVI file. The
 * constructor opens an encoder for each track with a non-zero duration, then the file, and reports
 * success only once the header is written. Pictures go from canvas to encoder to muxer one at a
 * time, while sound waits in a FIFO until a whole encoder frame is ready. The destructor encodes
 * what is left, flushes both encoders and writes the trailer, so the file is complete only after
 * the writer is destroyed.
 */
#include "export/ffmpeg_avi_writer.h"

#include "export/output_file.h"
#include "pixelmap/rastrum.h"
#include "platform/win/global_memory.h"
#include "platform/win/utf16.h"

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <cstdio>
#include <cstring>

namespace encodrix {
namespace {

struct CodecName {
    const char16_t* compressor;
    const char* encoder;
};

// Names are matched without regard to case, and a name in neither row leads encoderFor to return
// null, which makes the constructor give up.
constexpr CodecName kVideoCodecs[] = {{u"Microsoft Video 1", "msvideo1"}};
constexpr CodecName kAudioCodecs[] = {{u"Microsoft ADPCM", "adpcm_ms"}, {u"PCM", "pcm_s16le"}, {u"", "pcm_s16le"}};

template <std::size_t N>
const AVCodec* encoderFor(const CodecName (&table)[N], const char16_t* name)
{
    const QString wanted = win::FromUtf16Field(name, 128);
    for (const CodecName& row : table)
        if (wanted.compare(win::FromUtf16(row.compressor), Qt::CaseInsensitive) == 0)
            return avcodec_find_encoder_by_name(row.encoder);
    return nullptr;
}

}  // namespace

// Owns everything the writer allocates. All pointers start null, so a constructor that returns
// halfway still leaves a state the destructor can release.
struct FfmpegAviWriter::Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // The streams belong to the format context and go with it, so the destructor does not free
    // them itself.
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVPacket* packet = nullptr;
    win::HGLOBAL canvas = nullptr;  // RGB555 DIB of the output size that frames are drawn into
    // Counted in pictures, because the video time base is one frame long; audioPts counts samples
    // per channel.
    std::int64_t videoPts = 0;
    std::int64_t audioPts = 0;
    // The trailer may be written only after a successful header, so the writer's destructor does
    // nothing more when this is false.
    bool headerWritten = false;

    ~Output()
    {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&picture);
        av_frame_free(&sound);
        if (fifo) av_audio_fifo_free(fifo);
        av_packet_free(&packet);
        if (canvas) win::GlobalFree(canvas);
        if (format) {
            // The file must be closed first, since freeing the context does not close it and would
            // lose the handle.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Moves finished packets to the file until the encoder wants more input (EAGAIN) or has been
    // flushed (EOF); both count as success.
    bool drain(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            // Encoder timestamps are in the codec's time base, but the muxer may have picked
            // another for the stream when the header was written.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }

    // A null frame starts the flush: the encoder hands out its delayed packets and takes no
    // further frames afterwards.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        return avcodec_send_frame(codec, frame) >= 0 && drain(codec, stream);
    }

    // Encodes the queued sound in whole encoder frames (the last one padded with silence at the end).
    bool encodeSound(bool final)
    {
        // PCM encoders report a frame size of 0, meaning any length will do, so 1024 samples are
        // used.
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        // With 2500 samples queued and frames of 1024, two frames go out and 452 samples stay; a
        // final call then sends those with 572 samples of silence.
        while (av_audio_fifo_size(fifo) >= frameSize || (final && av_audio_fifo_size(fifo) > 0)) {
            // The encoder may still hold the previous buffer, so each round takes a new one. The
            // unref also clears the fields, which is why they are set again.
            av_frame_unref(sound);
            sound->format = audio->sample_fmt;
            sound->nb_samples = frameSize;
            sound->sample_rate = audio->sample_rate;
            if (av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(sound, 0) < 0)
                return false;
            const int got = av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), frameSize);
            if (got < frameSize)
                av_samples_set_silence(sound->data, got, frameSize - got, audio->ch_layout.nb_channels,
                                       audio->sample_fmt);
            sound->pts = audioPts;
            audioPts += frameSize;
            if (!encode(audio, audioStream, sound)) return false;
        }
        return true;
    }
};

FfmpegAviWriter::FfmpegAviWriter(const tagSAVE_SETTING_EX& setting) : CMediaWriter(setting), m_out(new Output)
{
    // Failure is the preset result, so every early return below reports it without further work.
    m_result = win::E_FAIL;
    Output& o = *m_out;
    const tagSAVE_SETTING& body = m_setting.body;
    const std::string path = FileSystemPath(body.path);
    if (path.empty() || avformat_alloc_output_context2(&o.format, nullptr, "avi", path.c_str()) < 0) return;
    o.packet = av_packet_alloc();
    if (!o.packet) return;

    if (body.videoDurationMs) {
        const AVCodec* codec = encoderFor(kVideoCodecs, body.videoCompressor);
        // The picture coder works on blocks of 4 x 4 pixels.
        const int width = body.width & ~3, height = body.height & ~3;
        // Rounding down to whole blocks turns 722 into 720 and anything below 4 into 0, which is
        // refused here.
        if (!codec || width < 4 || height < 4 || !(body.frameRate > 0)) return;
        o.video = avcodec_alloc_context3(codec);
        o.videoStream = avformat_new_stream(o.format, nullptr);
        o.picture = av_frame_alloc();
        o.canvas = CreateDIB(width, height, 16);
        if (!o.video || !o.videoStream || !o.picture || !o.canvas) return;
        o.video->width = width;
        o.video->height = height;
        o.video->pix_fmt = AV_PIX_FMT_RGB555LE;
        // One tick is one frame: 29.97 becomes 2997/100 and, inverted, a time base of 100/2997, so
        // videoPts can simply count up by one.
        o.video->time_base = av_inv_q(av_d2q(body.frameRate, 100000));
        o.videoStream->time_base = o.video->time_base;
        // Must be set before the encoder is opened, because that is when it decides where its
        // headers go.
        if (o.format->oformat->flags & AVFMT_GLOBALHEADER) o.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The stream parameters are copied after opening, since the encoder fills in some of them,
        // such as extradata, only then.
        if (avcodec_open2(o.video, codec, nullptr) < 0 ||
            avcodec_parameters_from_context(o.videoStream->codecpar, o.video) < 0)
            return;
        o.picture->format = o.video->pix_fmt;
        o.picture->width = width;
        o.picture->height = height;
        if (av_frame_get_buffer(o.picture, 0) < 0) return;
    }
    if (body.audioDurationMs) {
        const win::WAVEFORMATEX& wave = body.audioFormat;
        const AVCodec* codec = encoderFor(kAudioCodecs, body.audioCompressor);
        // Samples enter the FIFO as they come, with no conversion, so only 16-bit PCM fits the S16
        // encoder format.
        if (!codec || wave.wFormatTag != win::WAVE_FORMAT_PCM || wave.wBitsPerSample != 16 || wave.nChannels == 0 ||
            wave.nSamplesPerSec == 0)
            return;
        o.audio = avcodec_alloc_context3(codec);
        o.audioStream = avformat_new_stream(o.format, nullptr);
        o.sound = av_frame_alloc();
        if (!o.audio || !o.audioStream || !o.sound) return;
        o.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        o.audio->sample_rate = int(wave.nSamplesPerSec);
        av_channel_layout_default(&o.audio->ch_layout, wave.nChannels);
        o.audio->time_base = AVRational{1, o.audio->sample_rate};
        if (avcodec_open2(o.audio, codec, nullptr) < 0 ||
            avcodec_parameters_from_context(o.audioStream->codecpar, o.audio) < 0)
            return;
        o.audioStream->time_base = o.audio->time_base;
        // 4096 samples is just the starting capacity; the FIFO grows when a write needs more.
        o.fifo = av_audio_fifo_alloc(o.audio->sample_fmt, wave.nChannels, 4096);
        if (!o.fifo) return;
    }
    if (!o.video && !o.audio) return;
    // The file is opened only after the encoders are ready, so a setting refused earlier leaves an
    // existing file at this path untouched.
    if (avio_open(&o.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return;
    if (avformat_write_header(o.format, nullptr) < 0) return;
    o.headerWritten = true;
    m_result = win::S_OK;
}

// The order matters: the remaining sound must reach its encoder before that encoder is flushed,
// and both flushes must come before the trailer. The file itself is closed afterwards, when m_out
// is destroyed.
FfmpegAviWriter::~FfmpegAviWriter()
{
    Output& o = *m_out;
    if (!o.headerWritten) return;
    if (o.audio) {
        o.encodeSound(true);
        o.encode(o.audio, o.audioStream, nullptr);
    }
    if (o.video) o.encode(o.video, o.videoStream, nullptr);
    av_write_trailer(o.format);
}

int FfmpegAviWriter::WriteMapDib(MapDib* frame, int)
{
    Output& o = *m_out;
    if (!o.video || !frame || !frame->object) return 0;
    if (!ResizeMap(o.canvas, MapKindHDib, 0, nullptr, frame->object, MapKind(frame->kind), 0, nullptr, 1)) return 0;
    auto* dib = static_cast<std::uint8_t*>(win::GlobalLock(o.canvas));
    // The encoder may still refer to the picture's buffer from the previous call; this gives the
    // picture its own copy if so.
    if (!dib || av_frame_make_writable(o.picture) < 0) {
        if (dib) win::GlobalUnlock(o.canvas);
        return 0;
    }
    // The canvas rows are stored bottom-up, 4-byte aligned.
    const int width = o.video->width, height = o.video->height;
    const std::size_t pitch = std::size_t(2 * width + 3) / 4 * 4;
    const std::uint8_t* rows = dib + sizeof(win::BITMAPINFOHEADER);
    // Turns the image upright: output row 0 comes from stored row height - 1. Rows are copied
    // singly because linesize may be larger than the 2 * width bytes of pixels.
    for (int y = 0; y < height; ++y)
        std::memcpy(o.picture->data[0] + std::size_t(y) * std::size_t(o.picture->linesize[0]),
                    rows + pitch * std::size_t(height - 1 - y), std::size_t(2 * width));
    win::GlobalUnlock(o.canvas);
    o.picture->pts = o.videoPts++;
    if (!o.encode(o.video, o.videoStream, o.picture)) return 0;
    AdvanceVideoFrames(1);
    return 1;
}

int FfmpegAviWriter::WriteAudio(const void* data, std::uint32_t bytes)
{
    Output& o = *m_out;
    if (!o.audio) return 0;
    const int blockAlign = m_setting.body.audioFormat.nBlockAlign;
    // Samples per channel, rounded down: 10 bytes at a block size of 4 give 2. A block size of 0
    // queues nothing.
    const int samples = blockAlign ? int(bytes / std::uint32_t(blockAlign)) : 0;
    if (samples > 0) {
        // Interleaved sound has a single plane, whatever the channel count. The cast only
        // satisfies the FIFO's signature, which reads from the data.
        void* planes[1] = {const_cast<void*>(data)};
        if (av_audio_fifo_write(o.fifo, planes, samples) < samples || !o.encodeSound(false)) return 0;
    }
    AdvanceAudioBytes(bytes);
    return 1;
}

}  // namespace encodrix
