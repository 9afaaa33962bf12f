// 1920x1080 YV12 to RGB24 and to YUY2 against libyuv, and one 640x480 GIF frame against FFmpeg
// (swscale's dither to 8 bits and its GIF encoder), on the same pictures in the same run.
#include "export/colour/planar_kernels.h"
#include "export/gif_encoding.h"

#include <benchmark/benchmark.h>
#include <libyuv.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The fixed seed makes the bytes the same on every run, so both sides of a comparison convert
// identical input. Only the low 8 bits of each random number are kept.
std::vector<std::uint8_t> noise(std::size_t bytes, unsigned seed = 7)
{
    std::vector<std::uint8_t> v(bytes);
    std::mt19937 random(seed);
    for (auto& b : v) b = std::uint8_t(random());
    return v;
}

// A picture with chroma halved in both directions: 1920 x 1080 = 2,073,600 luma bytes and 960 x
// 540 = 518,400 bytes in each chroma plane. Separate seeds keep the planes different.
struct Yv12 {
    std::vector<std::uint8_t> y = noise(std::size_t(kWidth) * kHeight, 1);
    std::vector<std::uint8_t> u = noise(std::size_t(kWidth) * kHeight / 4, 2);
    std::vector<std::uint8_t> v = noise(std::size_t(kWidth) * kHeight / 4, 3);
    // Lends pointers into the vectors, so the result is valid only while this object lives.
    encodrix::PlanarPicture planes() const { return {y.data(), u.data(), v.data(), kWidth, kWidth / 2, kWidth / 2}; }
};

// Converts the same YV12 picture again and again into a packed picture of `Bytes` bytes a pixel.
template <int Bytes, class Convert>
void convertLoop(benchmark::State& state, Convert convert)
{
    // Input and output are allocated before the loop, which keeps noise generation and allocation
    // out of the measured time.
    const Yv12 in;
    std::vector<std::uint8_t> out(std::size_t(kWidth) * Bytes * kHeight);
    for (auto _ : state) {
        // Rows are packed without padding: the pitch is 5760 bytes for 3 bytes a pixel and 3840
        // for 2.
        convert(in, out.data(), kWidth * Bytes);
        benchmark::DoNotOptimize(out.data());
    }
}

void rgbOurs(benchmark::State& state)
{
    convertLoop<3>(state, [](const Yv12& in, std::uint8_t* out, int pitch) {
        encodrix::PlanarToRgb24(out, pitch, in.planes(), kWidth, kHeight);
    });
}

void rgbReference(benchmark::State& state)
{
    convertLoop<3>(state, [](const Yv12& in, std::uint8_t* out, int pitch) {
        // libyuv takes each plane with its own stride, U before V, and the destination after them.
        libyuv::I420ToRGB24(in.y.data(), kWidth, in.u.data(), kWidth / 2, in.v.data(), kWidth / 2, out, pitch, kWidth,
                            kHeight);
    });
}

void yuy2Ours(benchmark::State& state)
{
    convertLoop<2>(state, [](const Yv12& in, std::uint8_t* out, int pitch) {
        encodrix::PlanarToYuy2(out, pitch, in.planes(), kWidth, kHeight);
    });
}

void yuy2Reference(benchmark::State& state)
{
    convertLoop<2>(state, [](const Yv12& in, std::uint8_t* out, int pitch) {
        libyuv::I420ToYUY2(in.y.data(), kWidth, in.u.data(), kWidth / 2, in.v.data(), kWidth / 2, out, pitch, kWidth,
                           kHeight);
    });
}

constexpr int kGifWidth = 640, kGifHeight = 480;

// A smooth picture with some noise, as a camera frame looks.
std::vector<std::uint8_t> gifFrame()
{
    // Rows are packed at 640 x 3 = 1920 bytes, the stride the reference passes to swscale.
    std::vector<std::uint8_t> bgr(std::size_t(kGifWidth) * kGifHeight * 3);
    std::mt19937 random(5);
    for (int y = 0; y < kGifHeight; ++y)
        for (int x = 0; x < kGifWidth; ++x) {
            std::uint8_t* p = bgr.data() + (std::size_t(y) * kGifWidth + x) * 3;
            // At x = 639 the gradient is 254, so noise of up to 7 can reach 261, which the byte
            // conversion wraps to 5. The third channel peaks at 223 + 7 = 230 and does not wrap.
            p[0] = std::uint8_t(x * 255 / kGifWidth + random() % 8);
            p[1] = std::uint8_t(y * 255 / kGifHeight + random() % 8);
            p[2] = std::uint8_t((x + y) / 5 + random() % 8);
        }
    return bgr;
}

void gifOurs(benchmark::State& state)
{
    const auto bgr = gifFrame();
    for (auto _ : state) {
        // Dithering and compression are timed together, as the reference times swscale and the
        // encoder together.
        const auto indices = encodrix::gif::DitherBottomUpBgr(bgr.data(), kGifWidth, kGifHeight);
        const auto data = encodrix::gif::CompressImage(indices);
        benchmark::DoNotOptimize(data.data());
    }
}

void gifReference(benchmark::State& state)
{
    const auto bgr = gifFrame();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = kGifWidth;
    context->height = kGifHeight;
    context->pix_fmt = AV_PIX_FMT_BGR8;
    // The encoder needs a time base, size and pixel format before avcodec_open2.
    context->time_base = {1, 25};
    if (avcodec_open2(context, codec, nullptr) < 0) {
        state.SkipWithError("no GIF encoder");
        return;
    }
    // Source and destination have the same size, so swscale only converts 24-bit pixels to 8-bit
    // ones and the point filter has nothing to resample.
    SwsContext* dither = sws_getContext(kGifWidth, kGifHeight, AV_PIX_FMT_BGR24, kGifWidth, kGifHeight,
                                        AV_PIX_FMT_BGR8, SWS_POINT, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    // av_frame_get_buffer works out the allocation from format, width and height, so all three are
    // set first.
    frame->format = AV_PIX_FMT_BGR8;
    frame->width = kGifWidth;
    frame->height = kGifHeight;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    const std::uint8_t* src[1] = {bgr.data()};
    const int srcStride[1] = {kGifWidth * 3};
    for (auto _ : state) {
        // The source stride is the packed 1920 bytes, while the destination uses the frame's own
        // linesize, which may include padding.
        sws_scale(dither, src, srcStride, 0, kGifHeight, frame->data, frame->linesize);
        // Packets are drained after each frame until the encoder asks for more input; otherwise a
        // later send could be refused.
        avcodec_send_frame(context, frame);
        while (avcodec_receive_packet(context, packet) == 0) av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(dither);
    avcodec_free_context(&context);
}

// The initialiser runs during static initialisation, so the benchmarks are registered before main
// starts. The variable exists only to trigger it.
const bool kRegistered = [] {
    const auto add = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
    };
    add("yv12_to_rgb24/ours", rgbOurs);
    add("yv12_to_rgb24/reference", rgbReference);
    add("yv12_to_yuy2/ours", yuy2Ours);
    add("yv12_to_yuy2/reference", yuy2Reference);
    add("gif_frame_640x480/ours", gifOurs);
    add("gif_frame_640x480/reference", gifReference);
    return true;
}();

}  // namespace
