// The generated corpus: what the library reports for each file, cross-checked with ffprobe.
#include "mediainfo/media_info_api.h"
#include "platform/win/utf16.h"
#include "tests/mediainfo/parse_helpers.h"
#include "tests/support/temp_home.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>

using namespace mediatest;

namespace {

struct Expected {
    const char* file;
    int type, subtype;
    const char16_t* videoCodec;  // null: no video
    const char16_t* audioCodec;  // null: no audio
    // Where the container's own audio fields differ from the stream's (which ffprobe reads).
    bool rateAsStored = true;
    bool channelsAsStored = true;
    bool codecsOnly = false;  // Matroska files are read for their type and codec names only
    // Where ffprobe only estimates the duration (elementary streams, from their bit rate), the length
    // the fixture was made with.
    int madeMs = 0;
};

// Codec names are the library's own; sizes, rates and durations are compared with ffprobe below.
const Expected kCorpus[] = {
    {"mi_xvid_mp3.avi", 256, 5, u"XVID", u"MPEG-1 Layer-3"},
    {"mi_mjpeg_pcm.avi", 256, 4, u"MJPG", u"PCM"},
    {"mi_dv.avi", 256, 3, u"dvsd", nullptr},
    {"mi_pcm.wav", 1, 1, nullptr, u"PCM"},
    {"mi_h263_mp3.flv", 1025, 0, u"H263", u"MPEG Layer-3"},
    // FLV audio tags of AAC always say 44.1 kHz stereo, and AAC sample entries of the MP4 family two
    // channels; the real format is in the AAC configuration.
    {"mi_avc_aac.flv", 1025, 0, u"H264", u"AAC", false, false},
    {"mi_mjpeg_pcm.mov", 259, -12345, u"jpeg", u"16-bit big endian"},
    {"mi_mpeg4_aac.3gp", 264, 201, u"MPEG-4 Simple @ L1", u"MPEG-4 AAC LC", true, false},
    {"mi_aac.m4a", 4, 200, nullptr, u"MPEG-4 AAC LC", true, false},
    {"short.mp4", 264, 200, u"H.264", u"MPEG-4 AAC LC", true, false},
    {"mi_cbr.mp3", 2, 402, nullptr, u"MPEG-1 layer 3"},
    {"mi_vbr.mp3", 2, 402, nullptr, u"MPEG-1 layer 3"},
    {"mi_layer2.mp3", 2, 401, nullptr, u"MPEG-2 layer 2"},
    {"mi_wmv2_wma.wmv", 258, -12345, u"wmv2", u"Windows Media Audio V8"},  // names from the codec list
    {"mi_wma.wma", 3, -12345, nullptr, u"Windows Media Audio V8"},
    // MPEG streams opened by path are described by MediaInfoLib.
    {"mi_mpeg1.mpg", 257, 100, u"MPEG Video", u"MPEG Audio", true, true, false, 1000},
    {"mi_mpeg2_lpcm.vob", 257, 101, u"MPEG Video", u"PCM"},
    {"mi_mpeg2_ac3.ts", 257, 101, u"MPEG Video", u"AC-3"},
    {"mi_mpeg2_mp2.m2ts", 257, 101, u"MPEG Video", u"MPEG Audio"},
    {"mi_mpeg1.m1v", 257, 100, u"MPEG Video", nullptr, true, true, false, 1000},
    {"mi_mpeg2.m2v", 257, 101, u"MPEG Video", nullptr, true, true, false, 1000},
    {"mi_mpeg4_mp3.mkv", 270, -12345, u"MPEG-4", u"MPEG Layer-3", true, true, true},
    {"mi_vfw_acm.mkv", 270, -12345, u"MPEG-4", u"ADPCM", true, true, true},
    {"mi_s16.flac", 271, -12345, nullptr, nullptr},
    {"mi_s16.aiff", 6, 600, nullptr, u"PCM(16 bits)"},
    {"mi_alaw.aifc", 6, 600, nullptr, u""},  // the compression's name is empty
    {"mi_s16.au", 6, 601, nullptr, u"16-bit linear PCM"},
    {"mi_mulaw.au", 6, 601, nullptr, u"8-bit ISDN u-law"},
    {"mi_rv10_ac3.rm", 265, -12345, u"RV10", u"AC3"},
};

void PrintTo(const Expected& e, std::ostream* os) { *os << e.file; }

// Containers state durations their own way (the audio's priming samples, the last frame's length, a
// size-based estimate for constant-rate MP3), so durations agree within 6 % or 80 ms.
bool DurationsAgree(double oursMs, double ffprobeMs)
{
    return std::fabs(oursMs - ffprobeMs) <= std::max(80.0, 0.06 * ffprobeMs);
}

QJsonObject Ffprobe(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path});
    if (!p.waitForFinished(30'000)) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

double Rate(const QString& fraction)
{
    const QStringList parts = fraction.split('/');
    return parts.size() == 2 && parts[1].toDouble() != 0 ? parts[0].toDouble() / parts[1].toDouble() : 0;
}

class Corpus : public ::testing::TestWithParam<Expected> {};

}  // namespace

TEST_P(Corpus, AgreesWithFfprobe)
{
    const Expected& e = GetParam();
    const QString path = testsupport::FixturePath(e.file);
    MediaFileParser* p = probelet::OpenFile(win::ToU16String(path).c_str());
    ASSERT_TRUE(p) << e.file;
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), e.type);
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), e.subtype);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), e.videoCodec ? e.videoCodec : u"<none>");
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), e.audioCodec ? e.audioCodec : u"<none>");

    const QJsonObject probe = Ffprobe(path);
    ASSERT_FALSE(probe.isEmpty());
    if (e.codecsOnly) {
        probelet::Close(p);
        return;
    }
    const double duration = e.madeMs ? e.madeMs : probe["format"].toObject()["duration"].toString().toDouble() * 1000;
    const auto ours = p->Integer(MFI_PROP_DURATION) ? p->Integer(MFI_PROP_DURATION) : p->Integer(MFI_PROP_VIDEO_DURATION);
    ASSERT_TRUE(ours.has_value());
    EXPECT_TRUE(DurationsAgree(double(*ours), duration)) << *ours << " ms against " << duration;

    for (const QJsonValue& v : probe["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        if (s["codec_type"].toString() == "video") {
            EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), s["width"].toInt());
            EXPECT_EQ(Int(*p, MFI_PROP_HEIGHT), s["height"].toInt());
            if (const auto rate = p->Double(MFI_PROP_FRAME_RATE); rate && *rate > 0) {
                EXPECT_NEAR(*rate, Rate(s["avg_frame_rate"].toString()), 0.01 * *rate);
            }
            EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 1);
        } else if (s["codec_type"].toString() == "audio") {
            const win::WAVEFORMATEX w = Wave(*p);
            EXPECT_TRUE(!e.rateAsStored || w.nSamplesPerSec == s["sample_rate"].toString().toUInt()) << w.nSamplesPerSec;
            EXPECT_TRUE(!e.channelsAsStored || w.nChannels == s["channels"].toInt()) << w.nChannels;
        }
    }
    probelet::Close(p);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(kCorpus), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(CorpusDetails, TagsProfilesAndVariableBitRate)
{
    const auto open = [](const char* file) {
        return std::unique_ptr<MediaFileParser, win::HRESULT (*)(void*)>(
            probelet::OpenFile(win::ToU16String(testsupport::FixturePath(file)).c_str()), probelet::Close);
    };
    const auto cbr = open("mi_cbr.mp3");
    ASSERT_TRUE(cbr);
    EXPECT_EQ(Text(*cbr, MFI_PROP_TITLE), u"Probe Title");
    EXPECT_EQ(Text(*cbr, MFI_PROP_AUTHOR), u"Probe Artist");
    EXPECT_EQ(Text(*cbr, MFI_PROP_ALBUM), u"Probe Album");
    EXPECT_EQ(Text(*cbr, MFI_PROP_GENRE), u"Rock");
    const auto xvid = open("mi_xvid_mp3.avi");
    ASSERT_TRUE(xvid);
    EXPECT_EQ(Int(*xvid, MFI_PROP_MPEG4_PROFILE), 1);
    const auto vbr = open("mi_vbr.mp3");
    ASSERT_TRUE(vbr);
    EXPECT_LT(Int(*vbr, MFI_PROP_AUDIO_BITRATE), 100'000);  // from the Xing header, not the first frame
}
