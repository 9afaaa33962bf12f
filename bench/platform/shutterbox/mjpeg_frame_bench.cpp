// One 1280x720 MJPEG camera frame made ready for display: our road (libv4lconvert's decode to BGR,
// then the zoom's cut) against FFmpeg's own MJPEG decoder followed by libswscale's conversion to BGR.
#include "platform/shutterbox/frame_converter.h"
#include "platform/shutterbox/test_pattern.h"
#include "platform/shutterbox/view_transform.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>

#include <linux/videodev2.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {

// One test picture is encoded to JPEG on first use, and both loops decode those same bytes to
// 24-bit BGR. Our side gives a FrameConverter the V4L2 description of the frame with the bytes,
// then passes the resulting image through CropToView. The reference side sends the bytes to a
// decoder as a packet, receives a YUV frame and has swscale convert the whole of it, with no crop.
// Converter, decoder and packet are set up before the loops and reused.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The frame as a webcam sends it: baseline JPEG with 4:2:2 chroma, made by FFmpeg's encoder.
const QByteArray& CameraFrame()
{
    // The lambda runs once; if the encoder yields no packet the array stays empty, and the
    // benchmarks then have no frame to decode.
    static const QByteArray frame = [] {
        QImage picture(kWidth, kHeight, QImage::Format_BGR888);
        shutterbox::DrawTestPattern(picture, 1234);
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
        AVCodecContext* encoder = avcodec_alloc_context3(codec);
        encoder->width = kWidth;
        encoder->height = kHeight;
        encoder->pix_fmt = AV_PIX_FMT_YUVJ422P;
        encoder->time_base = {1, 30};
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        // global_quality is held in lambda units, so the quantiser 4 is multiplied by
        // FF_QP2LAMBDA; the QSCALE flag asks for a fixed quantiser instead of a bit rate.
        encoder->global_quality = FF_QP2LAMBDA * 4;
        avcodec_open2(encoder, codec, nullptr);
        AVFrame* yuv = av_frame_alloc();
        yuv->format = encoder->pix_fmt;
        yuv->width = kWidth;
        yuv->height = kHeight;
        // Format and size must be set first, as the plane sizes are computed from them; 0 lets
        // FFmpeg choose the alignment.
        av_frame_get_buffer(yuv, 0);
        SwsContext* toYuv = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, AV_PIX_FMT_YUVJ422P,
                                           SWS_BICUBIC, nullptr, nullptr, nullptr);
        const std::uint8_t* source[1] = {picture.constBits()};
        // QImage pads rows to four bytes, so the stride is asked for, not computed; here it is
        // 1280 * 3 = 3840.
        const int stride[1] = {int(picture.bytesPerLine())};
        sws_scale(toYuv, source, stride, 0, kHeight, yuv->data, yuv->linesize);
        AVPacket* packet = av_packet_alloc();
        QByteArray bytes;
        if (avcodec_send_frame(encoder, yuv) == 0 && avcodec_receive_packet(encoder, packet) == 0)
            bytes = QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
        // Freed only after the QByteArray has made its own copy of the packet's bytes.
        av_packet_free(&packet);
        sws_freeContext(toYuv);
        av_frame_free(&yuv);
        avcodec_free_context(&encoder);
        return bytes;
    }();
    return frame;
}

void MjpegToDisplay_ours(benchmark::State& state)
{
    const QByteArray& jpeg = CameraFrame();
    shutterbox::FrameConverter converter;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWidth;
    format.fmt.pix.height = kHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_MJPEG;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // For a compressed format this is the length of the JPEG data, not width times height times
    // pixel size.
    format.fmt.pix.sizeimage = std::uint32_t(jpeg.size());
    // The default zoom level shows seven eighths of the picture.
    const shutterbox::ViewSettings zoom{QRect(80, 45, kWidth * 7 / 8, kHeight * 7 / 8), {kWidth, kHeight}};
    QImage frame;
    for (auto _ : state) {
        if (!converter.toBgr(format, reinterpret_cast<const unsigned char*>(jpeg.constData()), std::size_t(jpeg.size()), frame))
            state.SkipWithError("the frame was not decoded");
        // The zoom rectangle is 1120x630 at (80, 45), which leaves 80 columns and 45 rows on every
        // side of the 1280x720 picture.
        benchmark::DoNotOptimize(shutterbox::CropToView(frame, zoom).constBits());
    }
}

void MjpegToDisplay_reference(benchmark::State& state)
{
    const QByteArray& jpeg = CameraFrame();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* yuv = av_frame_alloc();
    QImage bgr(kWidth, kHeight, QImage::Format_BGR888);
    SwsContext* toBgr = nullptr;
    for (auto _ : state) {
        // The packet only borrows the JPEG bytes: it has no buffer reference, so av_packet_free
        // leaves them alone.
        packet->data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(jpeg.constData()));
        packet->size = jpeg.size();
        if (avcodec_send_packet(decoder, packet) < 0 || avcodec_receive_frame(decoder, yuv) < 0)
            state.SkipWithError("the frame was not decoded");
        // The decoder's pixel format is known only after a decode, so the context is made on the
        // first pass; later passes get the same one back while the parameters stay equal.
        toBgr = sws_getCachedContext(toBgr, yuv->width, yuv->height, AVPixelFormat(yuv->format), kWidth, kHeight,
                                     AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::uint8_t* target[1] = {bgr.bits()};
        const int stride[1] = {int(bgr.bytesPerLine())};
        sws_scale(toBgr, yuv->data, yuv->linesize, 0, yuv->height, target, stride);
        benchmark::DoNotOptimize(bgr.constBits());
    }
    sws_freeContext(toBgr);
    av_frame_free(&yuv);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
}

}  // namespace

BENCHMARK(MjpegToDisplay_ours)->Name("MjpegFrameToDisplay/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MjpegToDisplay_reference)->Name("MjpegFrameToDisplay/reference")->Unit(benchmark::kMillisecond);
