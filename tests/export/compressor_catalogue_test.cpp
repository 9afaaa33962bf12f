// The compressor catalogue: the lists per target and the setting checks.
#include "export/compressor_catalogue.h"
#include "pixelmap/rastrum.h"
#include "tests/export/writer_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace encodrix;
using namespace encodrixtest;

namespace {

// Reads the compressor catalogue through its count and name functions and checks the lists, the
// setting checks and the quality answers built on it. The type number selects the output target,
// and NameAt and Names turn the C-style buffers into strings for comparison. CatalogueTrialCount
// shows whether a call tried compressors again, so comparing it before and after a call tells a
// stored list from a new trial. The QuickTime sound check also depends on state: it accepts
// formats only between QuickTimeInit and QuickTimeEnd.
QString NameAt(bool video, std::uint16_t type, int index)
{
    char16_t name[128] = {};
    const int ok = video ? VideoCompressorName(type, index, name) : AudioCompressorName(type, index, name);
    return ok ? QString::fromUtf16(name) : QString();
}

// An index whose name cannot be read adds an empty string, so the list is as long as the reported
// count.
QStringList Names(bool video, std::uint16_t type)
{
    QStringList names;
    const int count = video ? VideoCompressorCount(type) : AudioCompressorCount(type);
    for (int i = 0; i < count; ++i) names << NameAt(video, type, i);
    return names;
}

TEST(Catalogue, AviListsHoldWorkingCompressorsOnce)
{
    const QStringList video = Names(true, 256);
    ASSERT_FALSE(video.isEmpty());
    EXPECT_EQ(video.first(), QStringLiteral("Microsoft Video 1"));  // no Microsoft MPEG-4 V1 here
    EXPECT_TRUE(video.contains(QStringLiteral("Motion JPEG")));
    EXPECT_FALSE(video.contains(QStringLiteral("Windows Media Video 9")));  // no encoder on Linux
    // Taken after the list was fetched, so that asking for the count again must leave it
    // unchanged.
    const int trials = CatalogueTrialCount();
    EXPECT_EQ(VideoCompressorCount(256), video.size());
    EXPECT_EQ(CatalogueTrialCount(), trials);  // built once

    const QStringList audio = Names(false, 256);
    EXPECT_TRUE(audio.contains(QStringLiteral("PCM")));
    for (const char* hidden : {"MPEG Layer-3", "Windows Media Audio V2", "GSM 6.10", "Vorbis Encoder"})
        EXPECT_FALSE(audio.contains(QString::fromLatin1(hidden))) << hidden;
    EXPECT_EQ(AudioCompressorCount(0), 0);
    // Valid indexes run from 0 to size - 1; the size itself and -1 give no name.
    EXPECT_TRUE(NameAt(true, 256, video.size()).isEmpty());
    EXPECT_TRUE(NameAt(true, 256, -1).isEmpty());
}

TEST(Catalogue, QuickTimeAndOtherTargets)
{
    const QStringList video = Names(true, 259);
    ASSERT_EQ(video.size(), 14);
    EXPECT_EQ(video.first(), QStringLiteral("JPEG Codec"));
    EXPECT_EQ(video.last(), QStringLiteral("H264 Codec"));
    // Sound type 3 has as many entries as type 259 below. The order is checked too, because
    // callers reach a compressor by its index.
    const QStringList audio = Names(false, 3);
    ASSERT_EQ(audio.size(), 13);
    EXPECT_EQ(audio.at(9), QStringLiteral("IMA 4:1"));
    EXPECT_EQ(audio.last(), QStringLiteral("raw"));
    EXPECT_EQ(AudioCompressorCount(259), 13);
    for (std::uint16_t type : {0, 1, 257, 258, 260}) EXPECT_EQ(VideoCompressorCount(type), 0) << type;
    EXPECT_EQ(AudioCompressorCount(2), 0);  // no Windows Media profile library
}

TEST(Catalogue, AviSettingCheckWorksOnACopy)
{
    tagSAVE_SETTING_EX s = VideoSetting(QStringLiteral("/keep/this.avi"), 256, 320, 240, 25, 5000);
    s.body.audioFormat = AudioSetting(QString(), 256, 0, 44100, 2).body.audioFormat;
    win::CopyToField(s.body.videoCompressor, 128, QStringLiteral("Motion JPEG"));
    win::CopyToField(s.body.audioCompressor, 128, QStringLiteral("PCM"));
    // The byte copy shows that the check leaves every field of the caller's setting as it was.
    const tagSAVE_SETTING_EX before = s;
    EXPECT_EQ(IsAviSaveSettingValid(s), 0);
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);

    win::CopyToField(s.body.videoCompressor, 128, QStringLiteral("No Such Codec"));
    // 0 means accepted; -3 answers a compressor name that the list does not hold.
    EXPECT_EQ(IsAviSaveSettingValid(s), -3);
    // With index 1 the unknown name still in the record no longer decides: the answer changes from
    // -3 to -1 because of the 22,050 Hz sound.
    s.body.compressorIndex = 1;  // DV wants 32,000 Hz or more
    s.body.audioFormat = AudioSetting(QString(), 256, 0, 22050, 2).body.audioFormat;
    EXPECT_EQ(IsAviSaveSettingValid(s), -1);
    const int trials = CatalogueTrialCount();
    // This target is refused before any compressor is tried, which the unchanged trial count
    // shows.
    s.body.targetType = 257;
    EXPECT_EQ(IsAviSaveSettingValid(s), -3);
    EXPECT_EQ(CatalogueTrialCount(), trials);  // nothing tried
}

TEST(Catalogue, QualityControls)
{
    struct Case {
        std::uint16_t target, index;
        const char16_t* name;
        int expected;
    };
    // For target 256 the name counts only with index 0: Motion JPEG has a quality control there
    // but not with index 1. For 257 the index decides, 1 yes and 2 no.
    const Case cases[] = {
        {256, 0, u"Motion JPEG", 1}, {256, 0, u"Microsoft Video 1", 0}, {256, 1, u"Motion JPEG", 0},
        {257, 1, u"", 1},            {257, 2, u"", 0},                  {259, 0, u"TIFF Codec", 0},
        {259, 0, u"JPEG Codec", 1},  {260, 0, u"", 0},
    };
    for (const Case& c : cases) {
        tagSAVE_SETTING_EX s = VideoSetting(QStringLiteral("x"), c.target, 320, 240, 25, 1000);
        s.body.compressorIndex = c.index;
        win::CopyToField(s.body.videoCompressor, 128, QString::fromUtf16(c.name));
        EXPECT_EQ(VideoCompressorQualityExists(s), c.expected) << c.target << " " << QString::fromUtf16(c.name).toStdString();
    }
}

TEST(Catalogue, MovSoundFormats)
{
    // The derived fields must agree: 2 channels of 16 bits make 4 bytes per frame, and 44,100
    // frames make 176,400 bytes per second.
    const win::WAVEFORMATEX pcm{win::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    ASSERT_EQ(QuickTimeInit(), win::S_OK);
    EXPECT_EQ(IsMovAudioFormatValid(u"16-bit big endian", &pcm), 1);
    // The catalogue spells this name IMA 4:1, so the comparison ignores case.
    EXPECT_EQ(IsMovAudioFormatValid(u"ima 4:1", &pcm), 1);
    EXPECT_EQ(IsMovAudioFormatValid(u"MACE 3:1", &pcm), 0);  // no encoder on Linux
    EXPECT_EQ(IsMovAudioFormatValid(u"raw", &pcm), 0);       // not one of the first twelve
    EXPECT_EQ(IsMovAudioFormatValid(u"Opus", &pcm), 0);
    QuickTimeEnd();
    // The same name and format were accepted above; only the ended QuickTime session makes the
    // answer 0.
    EXPECT_EQ(IsMovAudioFormatValid(u"16-bit big endian", &pcm), 0);
}

}  // namespace
