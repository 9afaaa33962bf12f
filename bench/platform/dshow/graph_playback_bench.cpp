// Playing a ten-second 1280x720 H.264 clip with AAC sound through a graph as fast as it decodes
// (no clock: demultiplexer, decoders and renderers on their own threads, pictures converted to
// 32-bit RGB, sound to 16-bit PCM) against the same work done by FFmpeg directly in one loop.
#include "platform/dshow/filter_graph.h"
#include "platform/dshow/registry.h"
#include "platform/win/utf16.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace dshow;

const QString& Clip()
{
    // The folder is declared before the path, whose initialiser needs it. Both last until the
    // program ends, when the folder is deleted along with the clip.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("clip.mp4"));
        // execute() waits for ffmpeg to finish, so the clip is complete when the path is returned.
        // At 25 pictures a second for 10 seconds it has 250 pictures.
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25:duration=10",
                           "-f", "lavfi", "-i", "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "veryfast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file});
        return file;
    }();
    return path;
}

void GraphPlayback(benchmark::State& state)
{
    // A copy is taken, so raising the merit below leaves the registry's own entry for the null
    // renderer as it was.
    FilterClass silent = *FilterRegistry::instance().find(CLSID_NullAudioRenderer);
    silent.merit = MERIT_PREFERRED;
    // Puts the silent renderer in the place of the sound one for as long as this object lives, so
    // sound is decoded but not sent to a device. It has to exist before the first graph is built.
    ScopedFilterClass audio(CLSID_DSoundRender, silent);
    const std::u16string path = win::ToU16String(Clip());  // made before the timing starts
    for (auto _ : state) {
        // Building the graph is part of each pass, as opening the file and the decoders is in
        // FfmpegPlayback.
        ComPtr<IGraphBuilder> graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
        // Comparing with S_OK also turns down the success codes for a partly rendered file, where
        // a stream would be missing from the measured work.
        if (graph->RenderFile(path.c_str(), nullptr) != S_OK) state.SkipWithError("the clip does not render");
        // This has to come before Run, since a graph's clock can be changed only while it is
        // stopped.
        graph.as<IMediaFilter>()->SetSyncSource(nullptr);
        graph.as<IMediaControl>()->Run();
        long code = 0;
        graph.as<IMediaEvent>()->WaitForCompletion(60000, &code);
        // The wait ends after 60,000 ms at the latest. A timeout or an abort leaves a code other
        // than EC_COMPLETE, so a clip that played in part does not pass for a full one.
        if (code != EC_COMPLETE) state.SkipWithError("the clip did not play to its end");
        graph.as<IMediaControl>()->Stop();
    }
}

// The caller owns the returned context and frees it with avcodec_free_context.
AVCodecContext* OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // The stream's parameters have to be in place before the decoder is opened. For H.264 in an
    // MP4 file they include the setup data that the packets themselves do not carry.
    avcodec_parameters_to_context(context, stream->codecpar);
    // Zero lets FFmpeg choose the number of threads from the machine's cores. It takes effect when
    // the decoder is opened.
    context->thread_count = 0;
    avcodec_open2(context, codec, nullptr);
    return context;
}

void FfmpegPlayback(benchmark::State& state)
{
    const QByteArray path = Clip().toUtf8();
    // The buffers live outside the loop, so after the first pass they already have their capacity
    // and resizing them allocates no more.
    std::vector<std::uint8_t> picture;
    std::vector<std::int16_t> sound;
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, path.constData(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const int videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        AVCodecContext* video = OpenDecoder(format->streams[videoIndex]);
        AVCodecContext* audio = OpenDecoder(format->streams[audioIndex]);
        SwsContext* scaler = nullptr;
        SwrContext* resampler = nullptr;
        AVChannelLayout layout;
        // The output keeps the channel count and the sample rate of the input, so the conversion
        // changes the sample format and not the pitch or the length.
        av_channel_layout_default(&layout, audio->ch_layout.nb_channels);
        swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, audio->sample_rate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr);
        swr_init(resampler);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // One packet can give no picture, one or several, so frames are taken until the decoder
        // has none ready. The lambda serves both decoders and tells them apart by their context.
        auto drain = [&](AVCodecContext* context) {
            while (avcodec_receive_frame(context, frame) == 0) {
                if (context == video) {
                    // The scaler is made for the first picture and handed back unchanged while the
                    // size and the format stay the same.
                    scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                                  frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                    picture.resize(std::size_t(frame->width) * std::size_t(frame->height) * 4);
                    // BGRA keeps its four bytes together in one plane, so the other three pointers
                    // stay null. A 1280 x 720 picture has rows of 5,120 bytes and needs 3,686,400
                    // in all.
                    std::uint8_t* target[4] = {picture.data()};
                    int stride[4] = {frame->width * 4};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
                } else {
                    // The 64 extra samples leave room for some that the resampler may have kept
                    // from earlier calls: a frame of 1,024 samples gets space for 1,088 in each
                    // channel.
                    sound.resize(std::size_t(frame->nb_samples + 64) * std::size_t(layout.nb_channels));
                    auto* out = reinterpret_cast<std::uint8_t*>(sound.data());
                    swr_convert(resampler, &out, frame->nb_samples + 64, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            // Packets of other streams get a null context and are skipped, but are still
            // unreferenced below, since the same packet object is filled again by the next read.
            AVCodecContext* context = packet->stream_index == videoIndex ? video : packet->stream_index == audioIndex ? audio : nullptr;
            if (context && avcodec_send_packet(context, packet) >= 0) drain(context);
            av_packet_unref(packet);
        }
        for (AVCodecContext* context : {video, audio}) {
            // A null packet tells the decoder that the input has ended. It then gives out the
            // frames it was holding back for reordering or in its threads, without which the last
            // pictures would not be counted.
            avcodec_send_packet(context, nullptr);
            drain(context);
        }
        benchmark::DoNotOptimize(picture.data());
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
}

// Real time decides the iterations: most of our work runs on the filters' threads.
BENCHMARK(GraphPlayback)->Name("play 10 s of 1280x720 H.264 and AAC/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
// Measured in real time as well: the decoders have threads of their own, whose work the calling
// thread's CPU time would leave out.
BENCHMARK(FfmpegPlayback)->Name("play 10 s of 1280x720 H.264 and AAC/reference")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
