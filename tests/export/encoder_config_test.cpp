// The configuration functions: each makes its filter by class id, fills its configuration
// interface from the setting, and the writers take their tracks from what the filters hold. The
// values read back are the documented ones, worked out here by hand.
#include "export/config/aac_config.h"
#include "export/config/config_interfaces.h"
#include "export/config/encoder_config.h"
#include "export/config/filter_creation.h"
#include "export/writer_factory.h"
#include "filters/aac/audiopress.h"
#include "platform/dshow/filter_base.h"
#include "platform/dshow/registry.h"
#include "tests/export/writer_feed.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace encodrix;
using namespace encodrix::config;
using namespace encodrixtest;

namespace {

std::int32_t WordAt(const BYTE* block, int offset)
{
    std::int32_t v = 0;
    std::memcpy(&v, block + offset, 4);
    return v;
}

tagSAVE_SETTING_EX Setting(std::uint16_t target)
{
    tagSAVE_SETTING_EX s = MediaSetting(QStringLiteral("/tmp/config-test.out"), target, 1000, 1000);
    s.body.videoBitRateKbps = 800;
    return s;
}

// The MPEG writer holds the 188-byte block: an SVCD setting (compressor index 3, kind 4) at 29.97
// frames a second, with its variable rate flag and an audio rate of 224 kbit/s given in bit/s.
TEST(EncoderConfig, MpegWriterHoldsTheParameterBlock)
{
    tagSAVE_SETTING_EX s = Setting(257);
    s.body.compressorIndex = 3;
    s.body.frameRate = 29.97;
    s.body.quality = 60;
    s.body.mpegRateFlag = 1;
    s.body.videoBitRateKbps = 2000;
    s.body.videoMaxRateKbps = 0;
    s.body.audioBitRateKbps = 224'000;
    s.body.aspectX = 16;
    s.aspectY = 9;
    FilterOut filter;
    ASSERT_EQ(ConfigVelMpegWriter(&filter, s), win::S_OK);
    EXPECT_EQ(dshow::ClassIdOf(filter.get()), CLSID_VelMpeg2Writer);
    const auto params = dshow::QueryAs<IVelMpegParams>(filter.get());
    ASSERT_TRUE(params);
    BYTE block[kMpegBlockBytes] = {};
    LONG size = sizeof block;
    ASSERT_EQ(params->GetParameterBlock(block, &size), win::S_OK);
    ASSERT_EQ(size, 188);
    EXPECT_EQ(WordAt(block, 0), 188);
    EXPECT_EQ(WordAt(block, 16), 15);                 // GOP, not 25 frames a second
    EXPECT_EQ(WordAt(block, 24), 4);                  // kind of compressor index 3
    EXPECT_EQ(WordAt(block, 32), 320);
    EXPECT_EQ(WordAt(block, 36), 240);
    EXPECT_EQ(WordAt(block, 40), 3);                  // 16:9 for index 3
    EXPECT_EQ(WordAt(block, 44), 4);                  // 29.97
    EXPECT_EQ(WordAt(block, 48), 2'000'000);          // kind 4: kbps x 1000
    EXPECT_EQ(WordAt(block, 68), 2);                  // the 29.97 system
    EXPECT_EQ(WordAt(block, 136), 3 * 2000 / 800 * 400 * 1000);  // the default maximum, with the flag
    EXPECT_EQ(WordAt(block, 144), 1);                 // stereo
    EXPECT_EQ(WordAt(block, 148), 6);                 // 224 kbit/s: code 6 of the other choices, kind 4
    EXPECT_EQ(WordAt(block, 152), 44100);

    // The MPEG-1 forms take the first class; with neither class here, the third.
    s.body.compressorIndex = 0;
    {
        dshow::ScopedFilterClass absent(CLSID_VelMpegWriter, std::nullopt);
        ASSERT_EQ(ConfigVelMpegWriter(&filter, s), win::S_OK);
        EXPECT_EQ(dshow::ClassIdOf(filter.get()), CLSID_VelMpegWriterFallback);
    }
}

// The professional MPEG-4 encoder's block, and the plain encoder in its place when it is absent.
TEST(EncoderConfig, Mpeg4EncodersFallBackToThePlainOne)
{
    tagSAVE_SETTING_EX s = Setting(262);
    s.body.frameRate = 29.97;
    s.body.videoEncoderChoice = 2;
    FilterOut filter;
    int replaceable = -1;
    ASSERT_EQ(ConfigVelMP4EncoderPro(&filter, s, &replaceable), win::S_OK);
    EXPECT_EQ(replaceable, 1);
    const auto params = dshow::QueryAs<IVelEncoderParams>(filter.get());
    ASSERT_TRUE(params);
    std::vector<BYTE> raw(kMpeg4ProBlockBytes);
    VelEncoderBlock block;
    block.size = kMpeg4ProBlockBytes;
    block.kind = kMpeg4BlockKind;
    std::memcpy(raw.data(), &block, sizeof block);
    ASSERT_EQ(params->GetParameters(raw.data(), LONG(raw.size())), win::S_OK);
    std::memcpy(&block, raw.data(), sizeof block);
    EXPECT_EQ(block.width, 320);
    EXPECT_EQ(block.height, 240);
    EXPECT_EQ(block.bitRateKbps, 800);
    EXPECT_EQ(block.maxBitRateKbps, 1200);
    EXPECT_EQ(block.aspectX, 320);  // no aspect in the setting: width to height
    EXPECT_EQ(block.aspectY, 240);
    EXPECT_EQ(block.frameRate, 30.0);
    EXPECT_EQ(block.gop, 30);
    EXPECT_EQ(block.profile, 2);

    dshow::ScopedFilterClass absent(CLSID_VelEncoderPro, std::nullopt);
    ASSERT_EQ(ConfigVelMP4EncoderPro(&filter, s, &replaceable), win::S_OK);
    EXPECT_EQ(replaceable, 0);
    EXPECT_EQ(dshow::ClassIdOf(filter.get()), CLSID_VelMp4Encoder);
    VelMp4Block plain;
    ASSERT_EQ(dshow::QueryAs<IVelMp4EncoderParams>(filter.get())->GetParameters(reinterpret_cast<BYTE*>(&plain), sizeof plain),
              win::S_OK);
    EXPECT_EQ(plain.bitRate, 800 * 1024);
    EXPECT_EQ(plain.frameRate, 30);
    EXPECT_EQ(plain.qualityClass, 1);  // quality 75

    // With neither encoder, the MP4 writer of choice 2 fails with its code and leaves no file.
    QTemporaryDir dir;
    s = MediaSetting(dir.filePath("x.mp4"), 262, 1000, 1000);
    s.body.videoEncoderChoice = 2;
    dshow::ScopedFilterClass noPlain(CLSID_VelMp4Encoder, std::nullopt);
    win::HRESULT hr = 0;
    EXPECT_EQ(CreateWriter(&s, &hr), nullptr);
    EXPECT_EQ(std::uint32_t(hr), 0x8F003402u);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.mp4")));
}

TEST(EncoderConfig, H264ProfileAndLevelByTarget)
{
    struct Case {
        std::uint16_t target;
        std::int32_t profile, level, mode, maxKbps;
    } cases[] = {
        {264, 77, 20, 0, 0}, {268, 77, 40, 0, 1200}, {269, 77, 41, 0, 0}, {271, 77, 41, 4098, 0}, {273, 77, 41, 4099, 0},
        {262, 66, 10, 0, 0},
    };
    for (const Case& c : cases) {
        FilterOut filter;
        ASSERT_EQ(ConfigVelH264Encoder(&filter, Setting(c.target)), win::S_OK);
        std::vector<BYTE> raw(kH264BlockBytes);
        VelEncoderBlock block;
        block.size = kH264BlockBytes;
        block.kind = kH264BlockKind;
        std::memcpy(raw.data(), &block, sizeof block);
        ASSERT_EQ(dshow::QueryAs<IVelEncoderParams>(filter.get())->GetParameters(raw.data(), LONG(raw.size())), win::S_OK);
        std::memcpy(&block, raw.data(), sizeof block);
        EXPECT_EQ(block.profile, c.profile) << c.target;
        EXPECT_EQ(block.level, c.level) << c.target;
        EXPECT_EQ(block.mode, c.mode) << c.target;
        EXPECT_EQ(block.maxBitRateKbps, c.maxKbps) << c.target;
    }
    // The H.264 options record saying 256 asks for Main 4.0 on the other targets.
    tagSAVE_SETTING_EX s = Setting(262);
    std::int32_t options[4] = {0, 0, 0, 256};
    s.h264Options = options;
    FilterOut filter;
    int replaceable = 0;
    ASSERT_EQ(ConfigVelH264EncoderPro(&filter, s, &replaceable), win::S_OK);
    mediasink::VideoFormat video;
    ASSERT_EQ(dshow::QueryAs<IEncoderTrack>(filter.get())->ApplyVideo(&video), win::S_OK);
    EXPECT_EQ(video.encoder, "libx264");
    ASSERT_EQ(video.options.size(), 2u);
    EXPECT_EQ(video.options[0].second, "main");
    EXPECT_EQ(video.options[1].second, "4.0");
}

// The sound encoders, the multiplexer and the AVI writer take what the setting says; filters that
// are absent here fail with the class's absence and hand nothing back.
TEST(EncoderConfig, SoundEncodersMultiplexerAndWriter)
{
    tagSAVE_SETTING_EX s = Setting(262);
    s.body.audioFormat = AudioSetting(QString(), 0, 0, 22050, 1, 16).body.audioFormat;
    s.body.audioBitRateKbps = 0;
    for (const bool veltrane : {true, false}) {
        FilterOut filter;
        ASSERT_EQ(veltrane ? ConfigVeltraneMp3Encoder(&filter, s) : ConfigMSMp3Encoder(&filter, s), win::S_OK);
        mediasink::AudioFormat audio;
        audio.sampleRate = 22050;
        audio.channels = 1;
        ASSERT_EQ(dshow::QueryAs<IEncoderTrack>(filter.get())->ApplyAudio(&audio), win::S_OK);
        EXPECT_EQ(audio.encoder, "libmp3lame");
        EXPECT_EQ(audio.bitRate, 128'000);  // 128 when the setting gives none
    }

    FilterOut mux;
    ASSERT_EQ(ConfigVelMp4Mux(&mux, s), win::S_OK);
    char16_t* name = nullptr;
    ASSERT_EQ(dshow::QueryAs<IFileSinkFilter>(mux.get())->GetCurFile(&name, nullptr), win::S_OK);
    EXPECT_EQ(std::u16string(name), u"/tmp/config-test.out");
    dshow::CoTaskMemFree(name);

    std::int32_t record[2] = {1, 7};  // index mode 7 is none of 0, 1, 2: 0 is set
    s.extraRecord = record;
    FilterOut writer;
    EXPECT_EQ(ConfigVelAviWriter(&writer, s), win::S_OK);
    EXPECT_TRUE(writer);
    {
        dshow::ScopedFilterClass absent(CLSID_VelAviWriter, std::nullopt);
        EXPECT_EQ(ConfigVelAviWriter(&writer, s), win::REGDB_E_CLASSNOTREG);
        EXPECT_FALSE(writer);
    }
    dshow::ScopedFilterClass absent(CLSID_VelH263Encoder, std::nullopt);
    FilterOut h263;
    EXPECT_EQ(ConfigVelH263Encoder(&h263, s), win::REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(h263);
}

// The AAC filter gets the setting's rate, or the preset's, keeping its version and object type.
TEST(EncoderConfig, AacFilterTakesTheRateOrThePreset)
{
    // Not registered in the test's home: made from its module beside the saving library.
    dshow::ComPtr<dshow::IBaseFilter> filter;
    ASSERT_EQ(CreateFilter(audiopress::CLSID_AudiopressFilter, &filter), win::S_OK);
    const auto aac = dshow::QueryAs<audiopress::IAudiopress>(filter.get());
    ASSERT_TRUE(aac);
    ASSERT_EQ(aac->SetEncoderParams(1, 0, 96000), win::S_OK);
    tagSAVE_SETTING_EX s = Setting(262);
    struct Case {
        std::uint32_t kbps;
        std::int32_t preset;
        dshow::LONG bitRate;
    } cases[] = {{0, 0, 20000}, {0, 1, 16000}, {0, 2, 12000}, {0, 64, 64000}, {128, 1, 128000}};
    for (const Case& c : cases) {
        s.body.audioBitRateKbps = c.kbps;
        s.body.preset = c.preset;
        ASSERT_EQ(ConfigureAacFilter(filter.get(), s), win::S_OK);
        dshow::LONG version = -1, objectType = -1, bitRate = 0;
        aac->GetEncoderParams(&version, &objectType, &bitRate);
        EXPECT_EQ(version, 1);
        EXPECT_EQ(objectType, 0);
        EXPECT_EQ(bitRate, c.bitRate);
    }
    s.body.preset = 600;  // 600,000 bit/s: refused, nothing changes
    s.body.audioBitRateKbps = 0;
    EXPECT_EQ(ConfigureAacFilter(filter.get(), s), win::E_UNEXPECTED);
}

// MP4 audio choice 5 encodes through the AAC encoder filter made by its class id: without that
// class the writer cannot be made (and leaves no file); with it the sound decodes back to the tone.
TEST(EncoderConfig, Mp4AudioChoiceFiveEncodesThroughTheAacFilter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("aac.mp4");
    tagSAVE_SETTING_EX s = MediaSetting(path, 262, 0, 1000);
    s.body.audioEncoderChoice = 5;
    s.body.audioBitRateKbps = 96;
    {
        dshow::ScopedFilterClass absent(audiopress::CLSID_AudiopressFilter, std::nullopt);
        win::HRESULT hr = 0;
        EXPECT_EQ(CreateWriter(&s, &hr), nullptr);
        EXPECT_EQ(std::uint32_t(hr), 0x8F003502u);
        EXPECT_FALSE(QFile::exists(path));
    }
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, nullptr));
    ASSERT_TRUE(writer);
    Feed(*writer);
    EXPECT_TRUE(writer->Close());
    writer.reset();
    EXPECT_EQ(ProbeFile(path).audioCodec, QLatin1String("aac"));
    const HeardTone heard = ListenTo(path, 44100);
    EXPECT_NEAR(heard.span, 1.0, 0.03);
    EXPECT_GT(heard.toneShare, 0.9);
}

}  // namespace
