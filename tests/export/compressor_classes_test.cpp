// The compressors that the catalogue lists for AVI outputs, as a program finds them: by name in the
// compressor categories. Each one compresses: what it delivers decodes back, with FFmpeg's decoder
// for the type it announced, to the picture or the tone it was given.
#include "export/compressor_catalogue.h"
#include "pixelmap/graph_utilities.h"
#include "platform/dshow/ffmpeg_media_types.h"
#include "platform/win/dib.h"
#include "tests/filters/aac/pcm_type.h"
#include "tests/filters/filter_harness.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace filtertest;

// Sends known input through each compressor listed for AVI and checks that the decoded output
// still resembles it. Listed supplies the names, GetCompressorByName turns a name into a filter,
// and Compress runs that filter between a push source and a capturing sink. Decode then feeds the
// captured packets to the decoder chosen from the announced type and hands each frame to the
// test's callback. Pictures are judged by the colour of one pixel, sound by its length and the
// frequency of its tone. These constants describe both inputs, so the expected values follow from
// them.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kRate = 44100;
constexpr double kToneHz = 440.0;
constexpr REFERENCE_TIME kFrameUnits = 400000;  // 25 frames per second

// Names that cannot be read are left out, so the list may be shorter than the count.
QStringList Listed(bool video)
{
    QStringList names;
    const int count = video ? encodrix::VideoCompressorCount(256) : encodrix::AudioCompressorCount(256);
    for (int i = 0; i < count; ++i) {
        char16_t name[128] = {};
        if (video ? encodrix::VideoCompressorName(256, i, name) : encodrix::AudioCompressorName(256, i, name))
            names << QString::fromUtf16(name);
    }
    return names;
}

MediaType PictureType()
{
    MediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    VIDEOINFOHEADER vih{};
    vih.AvgTimePerFrame = kFrameUnits;
    vih.bmiHeader.biWidth = kWidth;
    vih.bmiHeader.biHeight = kHeight;
    vih.bmiHeader.biBitCount = 24;
    vih.bmiHeader.biCompression = win::BI_RGB;
    // A row of 64 pixels takes 192 bytes, already a multiple of 4, so the picture has 192 * 48 =
    // 9216 bytes. The sample size below must be the same number.
    vih.bmiHeader.biSizeImage = DWORD(win::DibRowStride(kWidth, 24) * kHeight);
    type.lSampleSize = vih.bmiHeader.biSizeImage;
    type.setFormat(FORMAT_VideoInfo, vih);
    return type;
}

// What the compressor delivers for `frames` samples of `type`, and the type it announced.
struct Compressed {
    std::vector<Delivered> packets;
    MediaType type;
};

// Needs at least one frame, since the first one sets the source's buffer size; the callers pass
// blocks of equal size. The compressor stays owned by the caller.
Compressed Compress(IBaseFilter* compressor, const MediaType& type, const std::vector<std::vector<BYTE>>& frames)
{
    Compressed result;
    ComPtr<PushSource> source = MakeObject<PushSource>(type, LONG(frames.front().size()));
    ComPtr<CaptureSink> sink = MakeObject<CaptureSink>(type.majortype);
    // Declared after the source and the sink, so it is destroyed while both still exist.
    const Unlink unlink{source.get(), compressor, sink.get()};
    EXPECT_EQ(ConnectAndStart(source.get(), compressor, sink.get(), type), S_OK);
    // Times count in units of 100 ns, so block 3 starts at 1,200,000, which is 120 ms.
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(source->Push(frames[i], REFERENCE_TIME(i) * kFrameUnits), S_OK);
    EXPECT_EQ(source->End(), S_OK);
    // A compressor may hold back output until the stream ends, so the packets are read only after
    // the end has reached the sink.
    EXPECT_TRUE(sink->WaitForEnd());
    result.packets = sink->pin()->samples();
    result.type = sink->pin()->currentType();
    StopAll(source.get(), compressor, sink.get());
    return result;
}

// Decodes the packets with FFmpeg's decoder for the announced type; `take` sees every frame.
template <class Take>
void Decode(const Compressed& compressed, Take take)
{
    // The decoder is set up from the announced type alone, so a type that does not fit the packets
    // shows up as a failed decode. A failed ASSERT here leaves only this function, and the caller
    // goes on to its own checks.
    const CodecParameters parameters = CodecParametersFor(compressed.type);
    ASSERT_TRUE(parameters);
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    ASSERT_NE(codec, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, parameters.get());
    ASSERT_EQ(avcodec_open2(context, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Runs one round more than there are packets. With 10 packets, round 10 sends a null packet,
    // which makes the decoder give out the frames it still holds.
    for (std::size_t i = 0; i <= compressed.packets.size(); ++i) {
        std::vector<BYTE> padded;
        if (i < compressed.packets.size()) {
            padded = compressed.packets[i].bytes;
            // The size is taken before the buffer grows: FFmpeg wants readable padding behind the
            // data, but the padding must not count as data. The zeros come from resize.
            packet->size = int(padded.size());
            padded.resize(padded.size() + AV_INPUT_BUFFER_PADDING_SIZE);
            // Points into this round's buffer, which therefore has to live until the packet has
            // been sent.
            packet->data = padded.data();
        }
        avcodec_send_packet(context, i < compressed.packets.size() ? packet : nullptr);
        while (avcodec_receive_frame(context, frame) == 0) take(*frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

TEST(CompressorClasses, EveryListedVideoCompressorIsFoundAndCompresses)
{
    const QStringList names = Listed(true);
    ASSERT_FALSE(names.isEmpty());
    // A picture of one colour: blue 40, green 160, red 220.
    const std::size_t stride = win::DibRowStride(kWidth, 24);
    std::vector<BYTE> picture(stride * kHeight);
    // RGB24 stores blue first, hence the order 40, 160, 220. With one colour all over, the order
    // of the rows does not matter.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) std::copy_n(std::array<BYTE, 3>{40, 160, 220}.data(), 3, &picture[y * stride + x * 3]);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ComPtr<IBaseFilter> compressor;
        // Category 1 holds the video compressors and 0 the sound compressors; the same name must
        // not be found in the other one.
        ASSERT_EQ(GetCompressorByName(1, name.toStdU16String().c_str(), compressor.put()), S_OK);
        ComPtr<IBaseFilter> other;
        EXPECT_EQ(GetCompressorByName(0, name.toStdU16String().c_str(), other.put()), E_FAIL);  // no sound compressor

        const Compressed compressed = Compress(compressor.get(), PictureType(), std::vector(10, picture));
        ASSERT_FALSE(compressed.packets.empty());
        EXPECT_TRUE(compressed.packets.front().timed);
        int pictures = 0;
        SwsContext* scaler = nullptr;
        Decode(compressed, [&](const AVFrame& frame) {
            ++pictures;
            ASSERT_EQ(frame.width, kWidth);
            ASSERT_EQ(frame.height, kHeight);
            // Kept outside the callback so that frames of the same format share one scaler, which
            // is freed once after decoding.
            scaler = sws_getCachedContext(scaler, kWidth, kHeight, AVPixelFormat(frame.format), kWidth, kHeight,
                                          AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
            std::vector<std::uint8_t> bgr(std::size_t(kWidth) * kHeight * 3);
            std::uint8_t* planes[1] = {bgr.data()};
            const int strides[1] = {kWidth * 3};
            sws_scale(scaler, frame.data, frame.linesize, 0, kHeight, planes, strides);
            // The pixel in row 24, column 32 starts at byte (24 * 64 + 32) * 3 = 4704. The
            // tolerance of 24 leaves room for lossy compression and colour conversion.
            const std::uint8_t* middle = &bgr[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 3];
            EXPECT_NEAR(middle[0], 40, 24);
            EXPECT_NEAR(middle[1], 160, 24);
            EXPECT_NEAR(middle[2], 220, 24);
        });
        sws_freeContext(scaler);
        // Ten pictures went in and ten must come out, including those delivered only at the end of
        // the stream.
        EXPECT_EQ(pictures, 10);
    }
}

TEST(CompressorClasses, EveryListedSoundCompressorIsFoundAndCompresses)
{
    const QStringList names = Listed(false);
    ASSERT_FALSE(names.isEmpty());
    // Half a second of a tone in stereo, in ten blocks.
    const int blockFrames = kRate / 20;
    std::vector<std::vector<BYTE>> blocks;
    for (int b = 0; b < 10; ++b) {
        std::vector<std::int16_t> samples(std::size_t(blockFrames) * 2);
        // The phase runs on from block to block, so the tone has no jumps at the borders. A peak
        // of 12000 is about 0.37 of full scale, well beyond the 0.1 thresholds used below.
        for (int i = 0; i < blockFrames; ++i)
            samples[std::size_t(i) * 2] = samples[std::size_t(i) * 2 + 1] =
                std::int16_t(12000 * std::sin(2 * M_PI * kToneHz * (b * blockFrames + i) / kRate));
        const auto* bytes = reinterpret_cast<const BYTE*>(samples.data());
        // Each of the 4410 samples takes two bytes, so a block has 8820 bytes.
        blocks.emplace_back(bytes, bytes + samples.size() * 2);
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ComPtr<IBaseFilter> compressor;
        ASSERT_EQ(GetCompressorByName(0, name.toStdU16String().c_str(), compressor.put()), S_OK);
        const Compressed compressed = Compress(compressor.get(), PcmType(2, kRate, 16), blocks);
        ASSERT_FALSE(compressed.packets.empty());
        // The left channel as doubles; the tone's frequency from the spacing of its rises through the
        // middle (from below -0.1 to above 0.1, so that a coarse codec's noise near zero does not count).
        std::vector<double> left;
        SwrContext* converter = nullptr;
        Decode(compressed, [&](const AVFrame& frame) {
            // Created with the first frame, because only then are the decoder's sample format and
            // channel layout known. The rate stays the same, and both channels carry the same
            // tone, so mono output keeps its frequency.
            if (!converter) {
                AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
                swr_alloc_set_opts2(&converter, &mono, AV_SAMPLE_FMT_DBL, frame.sample_rate, const_cast<AVChannelLayout*>(&frame.ch_layout),
                                    AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
                swr_init(converter);
            }
            std::vector<double> out(std::size_t(frame.nb_samples));
            std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
            const int made = swr_convert(converter, planes, frame.nb_samples,
                                         const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
            // A negative result is an error code and adds no samples.
            left.insert(left.end(), out.begin(), out.begin() + std::max(made, 0));
        });
        swr_free(&converter);
        // Expects 22,050 samples give or take 4410, since a codec may add or drop some at the
        // ends.
        EXPECT_NEAR(double(left.size()), kRate / 2, kRate / 10);
        std::vector<std::size_t> rises;
        bool low = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (left[i] < -0.1) low = true;
            // After a rise the signal must fall below -0.1 again before another one counts, so
            // each period gives one rise.
            if (low && left[i] > 0.1) {
                rises.push_back(i);
                low = false;
            }
        }
        // Half a second at 440 Hz has about 220 rises. The check also keeps the division below
        // from meeting an empty list or a zero distance.
        ASSERT_GT(rises.size(), 100u);
        // The rises enclose one period fewer than their number: 220 of them span 219 periods,
        // about 21,950 samples, and 219 * 44100 / 21950 is about 440.
        EXPECT_NEAR(double(rises.size() - 1) * kRate / double(rises.back() - rises.front()), kToneHz, 5);
    }
}

}  // namespace
