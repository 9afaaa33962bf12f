/*
 * Encodes pictures and sound and muxes them into one file through a descriptor that the writer
 * opens itself. Create() opens the file, then the video encoder, then the optional sound encoder,
 * and writes the header last, because the header describes the streams added before it. Pictures
 * are scaled into one reused frame; sound is resampled into a FIFO and cut into encoder-sized
 * frames. Both paths meet in encode() and drain(), which share one packet and hand the results to
 * the muxer. finish() flushes sound and video, writes the trailer and closes the file.
 */
#include "platform/shutterbox/media_writer.h"

#include "platform/shutterbox/audio_source.h"
#include "platform/shutterbox/log.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace shutterbox {
namespace {

constexpr int kIoBufferSize = 64 * 1024;

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_make_error_string(text, sizeof text, code);
    return QString::fromUtf8(text);
}

// Output callback for FFmpeg. write() may take fewer bytes than asked or be interrupted by a
// signal, so the loop goes on until the whole block is out; a negative return reports the failure
// to the muxer.
int writeToFile(void* opaque, std::uint8_t* data, int size)
{
    // The pointer leads to State::fd itself, so the State must stay at one address as long as its
    // format context exists; the unique_ptr that holds it sees to that.
    const int fd = *static_cast<int*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return AVERROR(errno ? errno : EIO);
        done += int(n);
    }
    return size;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    // AVSEEK_SIZE asks for the file's size and must not move the write position.
    if (whence == AVSEEK_SIZE) {
        struct stat info{};
        return ::fstat(fd, &info) == 0 ? std::int64_t(info.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is an FFmpeg flag that lseek() does not know, so it is masked out.
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

// Takes the engine's own rate when the encoder lists it or lists nothing, else the closest one.
// The list ends with 0. At 48000, an encoder offering 32000 and 44100 gets 44100, which is 3900
// away instead of 16000.
int chooseSampleRate(const AVCodec* codec)
{
    if (!codec->supported_samplerates) return kAudioRate;
    int best = 0;
    for (const int* r = codec->supported_samplerates; *r; ++r) {
        if (*r == kAudioRate) return kAudioRate;
        if (std::abs(*r - kAudioRate) < std::abs(best - kAudioRate)) best = *r;
    }
    return best ? best : kAudioRate;
}

}  // namespace

// Owns every FFmpeg object and the descriptor. Members stay null until their open step succeeds,
// so the destructor can clean up after a start that failed at any point.
struct MediaWriter::State {
    MediaWriterSettings settings;
    int fd = -1;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* videoFrame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    // Timestamp of the next sound frame, counted in samples per channel to match the encoder's
    // time base of 1/sample_rate.
    std::int64_t audioPts = 0;
    bool headerWritten = false;
    bool finished = false;

    ~State()
    {
        if (format) {
            if (format->pb) {
                // avio_context_free() does not free the I/O buffer. It is released through the
                // context and not through the pointer first allocated, because FFmpeg may have
                // replaced the buffer meanwhile.
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
        }
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        sws_freeContext(scaler);
        swr_free(&resampler);
        if (fifo) av_audio_fifo_free(fifo);
        av_frame_free(&videoFrame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        // Still open only when finish() has not run, since that sets fd to -1 after closing.
        if (fd >= 0) ::close(fd);
    }

    bool openFile(QString* error);
    bool openVideo(QString* error);
    bool openSound(QString* error);
    void dropSound();
    bool writeHeader(QString* error);
    bool drain(AVCodecContext* codec, AVStream* stream);
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    bool encodeSoundFrames(bool flushAll);
};

bool MediaWriter::State::openFile(QString* error)
{
    const QByteArray name = QFile::encodeName(settings.path);
    if (avformat_alloc_output_context2(&format, nullptr, settings.profile->muxer, name.constData()) < 0 || !format) {
        *error = QStringLiteral("container %1 not available").arg(QLatin1String(settings.profile->muxer));
        return false;
    }
    // An existing file at this path is emptied here, before the encoders have been tried.
    fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = QStringLiteral("cannot create %1: %2").arg(settings.path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    // The 1 makes the context writable; there is no read callback, so the muxer can only write and
    // seek.
    format->pb = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &fd, nullptr, writeToFile, seekInFile) : nullptr;
    if (!format->pb) {
        // Without a context the buffer still belongs to this function; av_free() accepts null.
        av_free(buffer);
        *error = QStringLiteral("out of memory");
        return false;
    }
    return true;
}

bool MediaWriter::State::openVideo(QString* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.profile->videoEncoder);
    if (!codec || !(video = avcodec_alloc_context3(codec))) {
        *error = QStringLiteral("video encoder %1 not available").arg(QLatin1String(settings.profile->videoEncoder));
        return false;
    }
    // The limit leaves room for fractions such as 30000/1001, so broadcast rates are not rounded
    // to whole numbers.
    const AVRational rate = av_d2q(settings.frameRate > 0 ? settings.frameRate : 30, 1001000);
    // YUV420P shares one colour sample among 2x2 pixels, so the lowest bit is cleared: 641 becomes
    // 640. Create() has already refused anything below 2.
    video->width = settings.size.width & ~1;
    video->height = settings.size.height & ~1;
    // One tick is one frame, which lets writeVideo() use the frame number directly as the
    // timestamp.
    video->time_base = av_inv_q(rate);
    video->framerate = rate;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Without a given rate, 0.15 bits are spent on each pixel: 1280x720 at 30 frames gives
    // 4,147,200 bits a second.
    video->bit_rate = settings.bitRate > 0 ? settings.bitRate
                                           : std::int64_t(0.15 * video->width * video->height * av_q2d(rate));
    // The lower bound matters for rates under 0.5, which would round to 0. In fragmented files
    // this interval also decides how often drain() syncs to the disk.
    video->gop_size = std::max(1, int(std::lround(av_q2d(rate))));  // a key frame every second
    video->max_b_frames = 0;
    // Such containers keep the codec's setup data in their header and not in the stream. The
    // encoder must know this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "tune", "zerolatency", 0);  // every frame leaves the encoder at once
    }
    const int opened = avcodec_open2(video, codec, &options);
    // avcodec_open2() leaves the options it did not recognise in the dictionary, so it needs
    // freeing on success too.
    av_dict_free(&options);
    if (opened < 0) {
        *error = QStringLiteral("video encoder refused %1x%2: %3").arg(video->width).arg(video->height).arg(avError(opened));
        return false;
    }
    videoStream = avformat_new_stream(format, nullptr);
    videoFrame = av_frame_alloc();
    // Failures without a text of their own leave `error` empty, and Create() then reports them as
    // lack of memory.
    if (!videoStream || !videoFrame) return false;
    // Copied only after opening, because the encoder produces its setup data then.
    avcodec_parameters_from_context(videoStream->codecpar, video);
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = rate;
    videoFrame->format = video->pix_fmt;
    videoFrame->width = video->width;
    videoFrame->height = video->height;
    // The buffer is sized from the format, width and height set just above.
    return av_frame_get_buffer(videoFrame, 0) == 0;
}

bool MediaWriter::State::openSound(QString* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.profile->audioEncoder);
    if (!codec || !(audio = avcodec_alloc_context3(codec))) {
        *error = QStringLiteral("sound encoder %1 not available").arg(QLatin1String(settings.profile->audioEncoder));
        return false;
    }
    // The encoder's first listed format is used, and the resampler below converts the incoming
    // 16-bit samples to it.
    audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    audio->sample_rate = chooseSampleRate(codec);
    av_channel_layout_default(&audio->ch_layout, kAudioChannels);
    audio->bit_rate = settings.profile->audioBitRate;
    audio->time_base = {1, audio->sample_rate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(audio, codec, nullptr);
    if (opened < 0) {
        *error = QStringLiteral("sound encoder refused: %1").arg(avError(opened));
        return false;
    }
    AVChannelLayout input;
    av_channel_layout_default(&input, kAudioChannels);
    if (swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &input,
                            AV_SAMPLE_FMT_S16, kAudioRate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        *error = QStringLiteral("sound conversion not available");
        return false;
    }
    // A frame_size of 0 means that the encoder takes blocks of any length; 1024 is used then.
    const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
    // Room for four frames is only the starting size, since the FIFO grows when more is written.
    fifo = av_audio_fifo_alloc(audio->sample_fmt, kAudioChannels, frameSize * 4);
    audioFrame = av_frame_alloc();
    if (!fifo || !audioFrame) return false;
    audioFrame->format = audio->sample_fmt;
    audioFrame->sample_rate = audio->sample_rate;
    av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
    // encodeSoundFrames() reads the block length back from this field.
    audioFrame->nb_samples = frameSize;
    if (av_frame_get_buffer(audioFrame, 0) < 0) return false;
    // The stream comes last: a file whose sound cannot be encoded gets no sound stream.
    if (!(audioStream = avformat_new_stream(format, nullptr))) return false;
    avcodec_parameters_from_context(audioStream->codecpar, audio);
    audioStream->time_base = audio->time_base;
    return true;
}

// Undoes a partly finished openSound(). With `audio` null again, hasSound(), writeSound() and
// finish() all treat the recording as one without sound.
void MediaWriter::State::dropSound()
{
    avcodec_free_context(&audio);
    swr_free(&resampler);
    if (fifo) av_audio_fifo_free(fifo);
    fifo = nullptr;
    av_frame_free(&audioFrame);
}

bool MediaWriter::State::writeHeader(QString* error)
{
    AVDictionary* options = nullptr;
    if (settings.profile->fragmented) {
        // Self-contained fragments from the first key frame on: a file cut off at any point plays
        // up to its last complete fragment.
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    }
    // The muxer may replace the streams' time bases here, which is why drain() rescales each
    // packet.
    const int written = avformat_write_header(format, &options);
    av_dict_free(&options);
    if (written < 0) {
        *error = QStringLiteral("cannot write the file's header: %1").arg(avError(written));
        return false;
    }
    headerWritten = true;
    return true;
}

// Moves every packet the encoder has ready into the file. EAGAIN (it wants more input) and EOF (it
// is fully flushed) both end the loop as success.
bool MediaWriter::State::drain(AVCodecContext* codec, AVStream* stream)
{
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        // Read before the write below, which takes over the packet's contents and leaves it blank.
        const bool key = codec == video && (packet->flags & AV_PKT_FLAG_KEY);
        // From encoder ticks to container ticks: with 1/30 and 1/15360, frame 3 becomes 1536.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0) return false;
        // The flush hands FFmpeg's buffered bytes to the descriptor and the sync waits for the
        // disk, so the calling thread can pause here. Without fragments nothing is synced before
        // finish().
        if (key && settings.profile->fragmented) {
            // The fragment before this key frame is complete: put it on the disk.
            avio_flush(format->pb);
            ::fdatasync(fd);
        }
    }
}

// A null `frame` starts the encoder's final flush; it accepts no further frames after that.
bool MediaWriter::State::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    return avcodec_send_frame(codec, frame) >= 0 && drain(codec, stream);
}

// Encodes whole blocks and leaves the rest in the FIFO for the next call. With blocks of 1024 and
// 2500 samples waiting, two go out and 452 stay; with `flushAll` these 452 are followed by 572 of
// silence.
bool MediaWriter::State::encodeSoundFrames(bool flushAll)
{
    const int frameSize = audioFrame->nb_samples;
    while (av_audio_fifo_size(fifo) >= frameSize || (flushAll && av_audio_fifo_size(fifo) > 0)) {
        // The encoder may still hold a reference to the previous contents; this gives the frame a
        // buffer of its own in that case.
        if (av_frame_make_writable(audioFrame) < 0) return false;
        const int got = av_audio_fifo_read(fifo, reinterpret_cast<void**>(audioFrame->data), frameSize);
        if (got < frameSize) {  // the last, short frame is filled up with silence
            av_samples_set_silence(audioFrame->data, got, frameSize - got, kAudioChannels, audio->sample_fmt);
        }
        audioFrame->pts = audioPts;
        audioPts += frameSize;
        if (!encode(audio, audioStream, audioFrame)) return false;
    }
    return true;
}

std::unique_ptr<MediaWriter> MediaWriter::Create(const MediaWriterSettings& settings, QString* error)
{
    QString ignored;
    // Lets the steps below write to `error` without checking it.
    if (!error) error = &ignored;
    auto state = std::make_unique<State>();
    state->settings = settings;
    if (!settings.profile || settings.size.width < 2 || settings.size.height < 2) {
        *error = QStringLiteral("no picture size to record");
        return nullptr;
    }
    state->packet = av_packet_alloc();
    bool ready = state->packet && state->openFile(error) && state->openVideo(error);
    if (ready && settings.withSound && !state->openSound(error)) {
        // The picture is recorded all the same, as with a microphone that gives nothing.
        qCDebug(lcShutterbox) << "recording" << settings.path << "without sound:" << *error;
        error->clear();
        state->dropSound();
    }
    if (!ready || !state->writeHeader(error)) {
        if (error->isEmpty()) *error = QStringLiteral("out of memory");
        qCDebug(lcShutterbox) << "recording not started:" << *error;
        // `fd` is set only once openFile() has created or emptied the file, so a path that could
        // not be opened is left alone. The descriptor itself is closed by State's destructor.
        if (state->fd >= 0) ::unlink(QFile::encodeName(settings.path).constData());
        return nullptr;
    }
    return std::unique_ptr<MediaWriter>(new MediaWriter(std::move(state)));
}

MediaWriter::MediaWriter(std::unique_ptr<State> state)
    : m(std::move(state))
{
}

MediaWriter::~MediaWriter()
{
    finish();
}

bool MediaWriter::hasSound() const
{
    return m->audio != nullptr;
}

bool MediaWriter::writeVideo(const QImage& image, std::int64_t index)
{
    if (m->finished || image.isNull() || image.format() != QImage::Format_BGR888) return false;
    // The scaler is reused while the picture size stays the same and replaced when it changes. The
    // old context may be freed by this call, so the result must go straight back into the member.
    m->scaler = sws_getCachedContext(m->scaler, image.width(), image.height(), AV_PIX_FMT_BGR24, m->video->width,
                                     m->video->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m->scaler || av_frame_make_writable(m->videoFrame) < 0) return false;
    const std::uint8_t* source[1] = {image.constBits()};
    // QImage pads its lines to 4 bytes, so the stride is not simply three times the width: 642
    // pixels take 1926 bytes but occupy 1928.
    const int stride[1] = {int(image.bytesPerLine())};
    sws_scale(m->scaler, source, stride, 0, image.height(), m->videoFrame->data, m->videoFrame->linesize);
    // Numbers have to rise from call to call. A skipped number leaves the earlier picture on
    // screen longer.
    m->videoFrame->pts = index;
    return m->encode(m->video, m->videoStream, m->videoFrame);
}

bool MediaWriter::writeSound(const std::int16_t* samples, int sampleFrames)
{
    if (m->finished || !m->audio || sampleFrames <= 0) return false;
    // An upper bound that includes samples the resampler still holds from earlier calls; `made`
    // below is the real count.
    const int room = swr_get_out_samples(m->resampler, sampleFrames);
    std::uint8_t** converted = nullptr;
    if (room <= 0 || av_samples_alloc_array_and_samples(&converted, nullptr, kAudioChannels, room, m->audio->sample_fmt, 0) < 0)
        return false;
    const auto* input = reinterpret_cast<const std::uint8_t*>(samples);
    const int made = swr_convert(m->resampler, converted, room, &input, sampleFrames);
    const bool ok = made >= 0 && av_audio_fifo_write(m->fifo, reinterpret_cast<void**>(converted), made) == made;
    // Two allocations are freed: the sample data, which the first pointer leads to, and then the
    // array of pointers.
    av_freep(&converted[0]);
    av_freep(&converted);
    return ok && m->encodeSoundFrames(false);
}

// Sound and video encoders are flushed before the trailer, since no packet may follow it. A
// repeated call does nothing and returns true, so only the first result tells how the recording
// ended.
bool MediaWriter::finish()
{
    if (m->finished) return true;
    m->finished = true;
    bool ok = m->headerWritten;
    if (ok && m->audio) ok = m->encodeSoundFrames(true) && m->encode(m->audio, m->audioStream, nullptr);
    if (ok) ok = m->encode(m->video, m->videoStream, nullptr);
    // The call stands before `&& ok` so that the trailer is written even after an encoder failed;
    // the sync and close below follow the same pattern.
    if (m->headerWritten) ok = av_write_trailer(m->format) >= 0 && ok;
    if (m->format && m->format->pb) avio_flush(m->format->pb);
    if (m->fd >= 0) {
        ok = ::fdatasync(m->fd) == 0 && ok;
        ok = ::close(m->fd) == 0 && ok;
        m->fd = -1;
    }
    if (!ok) qCDebug(lcShutterbox) << "recording" << m->settings.path << "not completed cleanly";
    return ok;
}

}  // namespace shutterbox
