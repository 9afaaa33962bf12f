// The Audiopress module as a program meets it: registered, made by class id, encoding through the
// real encoder bridge beside it; what it delivers decodes back with libavcodec.
#include "filters/aac/audiopress.h"
#include "platform/dshow/registry.h"
#include "tests/filters/aac/pcm_type.h"
#include "tests/filters/filter_harness.h"
#include "tests/support/temp_home.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>

namespace filtertest {
namespace {

// Sends half a second of a stereo tone through the AAC filter and judges the result by ear of a
// decoder. The test registers the module, makes the filter from the registry and links it between
// a push source and a capture sink. The sink's connected type supplies the decoder configuration,
// which DecodeLeft needs because raw AAC frames carry no headers of their own. The decoded left
// channel is then compared with Tone's samples, shifted by the encoder's delay.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kToneHz = 1000.0;

// A tone on the left channel, the same tone at half level on the right.
std::vector<std::int16_t> Tone(int frames)
{
    std::vector<std::int16_t> samples(std::size_t(frames) * kChannels);
    for (int i = 0; i < frames; ++i) {
        // The peak of 12000 stays well inside the 16-bit range, so the casts below only cut off
        // the fraction.
        const double value = std::sin(2 * M_PI * kToneHz * i / kRate) * 12000;
        samples[std::size_t(i) * 2] = std::int16_t(value);
        samples[std::size_t(i) * 2 + 1] = std::int16_t(value / 2);
    }
    return samples;
}

// Decodes raw AAC frames with the decoder configuration; the left channel's samples.
std::vector<float> DecodeLeft(const std::vector<Delivered>& frames, const std::vector<BYTE>& config)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // The context takes ownership and avcodec_free_context releases this block, so it has to come
    // from libavutil's allocator. The zeroed padding is there because libavcodec's bit readers may
    // read past the end.
    context->extradata = static_cast<std::uint8_t*>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    std::copy(config.begin(), config.end(), context->extradata);
    context->extradata_size = int(config.size());
    std::vector<float> left;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // If the decoder does not open, the result stays empty and the caller's check of the sample
    // count fails.
    if (avcodec_open2(context, codec, nullptr) == 0) {
        for (const Delivered& d : frames) {
            // The packet only points at this copy, which therefore has to live until the packet is
            // sent. Its size leaves out the zero padding that libavcodec asks for.
            std::vector<BYTE> padded(d.bytes);
            padded.resize(d.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE);
            packet->data = padded.data();
            packet->size = int(d.bytes.size());
            // A frame the decoder refuses is skipped; its missing samples show up later in the
            // sample count or the error sum.
            if (avcodec_send_packet(context, packet) < 0) continue;
            while (avcodec_receive_frame(context, frame) == 0) {
                // Planar float keeps each channel in a plane of its own, so plane 0 is the left
                // channel without any de-interleaving.
                EXPECT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
                EXPECT_EQ(frame->ch_layout.nb_channels, kChannels);
                const auto* plane = reinterpret_cast<const float*>(frame->extended_data[0]);
                left.insert(left.end(), plane, plane + frame->nb_samples);
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return left;
}

TEST(AudiopressEncodingTest, EncodesPcmThatDecodesBack)
{
    testsupport::TempHome home;
    modules::Library module = modules::LoadOurLibrary(QStringLiteral("libAudiopress.so"));
    ASSERT_TRUE(module) << module.error.toStdString();
    ASSERT_EQ(S_OK, module.function<HRESULT (*)()>("DllRegisterServer")());
    EXPECT_EQ(FilterRegistry::instance().find(audiopress::CLSID_AudiopressFilter)->name, QStringLiteral("MS AAC Encoder Wrapper"));
    ComPtr<IBaseFilter> filter = CreateInstance<IBaseFilter>(audiopress::CLSID_AudiopressFilter);
    ASSERT_TRUE(filter);
    EXPECT_EQ(PinName(PinOf(filter.get(), PINDIR_INPUT).get()), QStringLiteral("PCM Audio In"));
    EXPECT_EQ(PinName(PinOf(filter.get(), PINDIR_OUTPUT).get()), QStringLiteral("Audio Out"));

    const MediaType pcm = PcmType(kChannels, kRate, 16);
    ComPtr<PushSource> source = MakeObject<PushSource>(pcm, 10000);
    ComPtr<CaptureSink> sink = MakeObject<CaptureSink>(MEDIATYPE_Audio);
    // Declared after the three objects, so it is destroyed before them, also when an ASSERT leaves
    // the test early.
    const Unlink unlink{source.get(), filter.get(), sink.get()};
    ASSERT_EQ(S_OK, ConnectAndStart(source.get(), filter.get(), sink.get(), pcm));
    const std::vector<BYTE> config = sink->pin()->currentType().extraData();
    ASSERT_GE(config.size(), 2u);
    // The top five bits of an AAC configuration hold the audio object type: 0x12 >> 3 is 2.
    EXPECT_EQ(config[0] >> 3, 2);  // AAC low complexity

    const int toneFrames = kRate / 2;
    const std::vector<std::int16_t> tone = Tone(toneFrames);
    const auto* bytes = reinterpret_cast<const BYTE*>(tone.data());
    const std::size_t total = tone.size() * 2;
    // 22,050 stereo frames are 88,200 bytes: eight pushes of 10,000 and one of 8,200. Only the
    // first carries a time, so the filter has to work out the later ones itself.
    for (std::size_t at = 0; at < total; at += 10000) {
        const std::size_t length = std::min<std::size_t>(10000, total - at);
        ASSERT_EQ(S_OK, source->Push(std::vector<BYTE>(bytes + at, bytes + at + length), at == 0 ? std::optional<REFERENCE_TIME>(0) : std::nullopt));
    }
    ASSERT_EQ(S_OK, source->End());
    ASSERT_TRUE(sink->WaitForEnd());
    const std::vector<Delivered> frames = sink->pin()->samples();
    StopAll(source.get(), filter.get(), sink.get());

    // Frames follow each other at the frame interval of 44.1 kHz.
    ASSERT_GT(frames.size(), 20u);
    // 1024 samples at 44.1 kHz last 232,199.5 units of 100 ns. The expected times are multiples of
    // the truncated value, so the lost half unit adds up from frame to frame.
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].start, REFERENCE_TIME(i) * 232199) << i;

    // Every input sample comes back (after the encoder's 1024-sample delay), close to the tone.
    const std::vector<float> left = DecodeLeft(frames, config);
    ASSERT_GE(left.size(), std::size_t(toneFrames) + 1024);
    double signal = 0;
    double error = 0;
    // Two frames' length is left out at either end, so the abrupt start and stop of the tone do
    // not weigh in. The size check above keeps i + 1024 inside the decoded samples.
    for (int i = 2048; i < toneFrames - 2048; ++i) {
        // The decoder gives floats in the range of -1 to 1, so the 16-bit input is scaled to
        // match.
        const double expected = tone[std::size_t(i) * 2] / 32768.0;
        signal += expected * expected;
        error += (left[std::size_t(i) + 1024] - expected) * (left[std::size_t(i) + 1024] - expected);
    }
    // 20 dB means that the error has less than a hundredth of the tone's power.
    EXPECT_GT(10 * std::log10(signal / error), 20.0);
    EXPECT_EQ(S_OK, module.function<HRESULT (*)()>("DllUnregisterServer")());
}

}  // namespace
}  // namespace filtertest
