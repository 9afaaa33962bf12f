// The MP3 writers: bit-rate defaults, the ID3 tag, the end of the sound, the buffer form, the codec's
// format choice and the factory's fallback.
#include "export/mp3_writers.h"
#include "export/writer_factory.h"
#include "platform/mp3codec/mp3_codec.h"
#include "tests/export/writer_test_support.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace encodrix;
using namespace encodrixtest;

namespace {

// Samples ffmpeg decodes from a file (per channel).
long DecodedSamples(const QString& path)
{
    // Mixing down to one channel makes the count per channel, at two bytes a sample. A failure
    // gives -1, which no lower bound in the tests accepts.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                                           QStringLiteral("1"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) return -1;
    return long(ffmpeg.readAllStandardOutput().size() / 2);
}

QString ProbedBitRate(const QString& path)
{
    QProcess ffprobe;
    // The csv form with p=0 leaves out the section name, so the line is just codec and rate, such
    // as mp3,128000.
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                             QStringLiteral("stream=bit_rate,codec_name"), QStringLiteral("-of"),
                                             QStringLiteral("csv=p=0"), path});
    ffprobe.waitForFinished(30000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

Id3Record MakeId3(const char* genre)
{
    // Zeroed first, so fields not set below are empty strings.
    Id3Record r{};
    r.size = sizeof r;
    std::memcpy(r.tag, "TAG", 4);
    // The 45 characters exceed the 30 of an ID3v1 title, which makes the cut in the tag visible.
    std::strcpy(r.title, "A title that is longer than thirty characters");
    std::strcpy(r.artist, "Artist");
    std::strcpy(r.year, "2024");
    std::strcpy(r.genre, genre);
    return r;
}

TEST(Mp3, DefaultBitRates)
{
    // The default depends on both rate and channels and does not simply rise with the rate: 8,000
    // Hz mono gets 128 while 11,025 Hz mono gets 16.
    EXPECT_EQ(DefaultMp3BitRateKbps(44100, 2), 128);
    EXPECT_EQ(DefaultMp3BitRateKbps(48000, 1), 64);
    EXPECT_EQ(DefaultMp3BitRateKbps(32000, 2), 112);
    EXPECT_EQ(DefaultMp3BitRateKbps(22050, 2), 64);
    EXPECT_EQ(DefaultMp3BitRateKbps(11025, 1), 16);
    EXPECT_EQ(DefaultMp3BitRateKbps(8000, 1), 128);
}

TEST(Mp3, GenreByteAndTagFields)
{
    // Lower case here and "Hard Rock" in the file test both give 79, so case does not matter. An
    // unknown name falls back to 13, and a known first entry gives 0.
    const auto tag = Id3v1Tag(MakeId3("hard rock"));
    EXPECT_EQ(tag[127], 79);
    EXPECT_EQ(Id3v1Tag(MakeId3("unknown"))[127], 13);
    EXPECT_EQ(Id3v1Tag(MakeId3("Blues"))[127], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag.data()), 3), "TAG");
    // An ID3v1 tag has fixed places: the title at 3, the year at 93 and the genre in the last
    // byte, 127.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag.data()) + 3, 30), "A title that is longer than th");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag.data()) + 93, 4), "2024");
}

class Mp3File : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("out.mp3");

    // Does not check the result itself, because one test expects creation to fail; the callers
    // test the pointer or hr.
    std::unique_ptr<CMediaWriter> create(const tagSAVE_SETTING_EX& s, win::HRESULT* hr = nullptr)
    {
        win::HRESULT result = 1;
        std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, &result));
        if (hr) *hr = result;
        return writer;
    }
};

TEST_F(Mp3File, LibraryWriterEncodesAllSoundAndTag)
{
    tagSAVE_SETTING_EX s = AudioSetting(path, 1, 1000, 44100, 2);
    // Declared before the writer and held by address in the setting, so it is still alive when the
    // writer closes the file.
    Id3Record id3 = MakeId3("Hard Rock");
    s.extraRecord = &id3;
    auto writer = create(s);
    ASSERT_TRUE(writer);
    // The factory must have picked the library writer here, not its fallback.
    EXPECT_TRUE(dynamic_cast<Mp3LibraryWriter*>(writer.get()));
    // 1,000 bytes in blocks of 1,000: whole chunks and a carried rest that the end must encode.
    std::vector<std::uint8_t> block(1000, 0);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(writer->WriteAudio(block.data(), 1000), 1);
    // Closing has work left: 12,500 samples fill ten MPEG-1 frames of 1,152 and leave 980. The tag
    // must follow that sound as the last 128 bytes.
    writer.reset();
    const QByteArray file = ReadAll(path);
    ASSERT_GT(file.size(), 128);
    EXPECT_EQ(file.right(128).left(3), QByteArray("TAG"));
    EXPECT_EQ(std::uint8_t(file.right(1).at(0)), 79);
    // 50,000 bytes are 12,500 stereo samples: all of them come back (the decoder adds padding, never less).
    EXPECT_GE(DecodedSamples(path), 12500);
    EXPECT_EQ(ProbedBitRate(path), QStringLiteral("mp3,128000"));
}

TEST_F(Mp3File, BufferFormWritesNothingToTheFile)
{
    const tagSAVE_SETTING_EX s = AudioSetting(path, 1, 1000, 8000, 1);
    auto writer = create(s);
    ASSERT_TRUE(writer);
    std::vector<std::uint8_t> block(16000, 0);
    void* out = nullptr;
    std::uint32_t bytes = 0;
    // One second of 16-bit mono at 8,000 Hz is 16,000 bytes, hence the 1000 ms below.
    ASSERT_EQ(writer->WriteAudioBuffer(block.data(), std::uint32_t(block.size()), &out, &bytes), 1);
    ASSERT_TRUE(out);
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(win::GlobalSize(static_cast<win::HGLOBAL>(out)), bytes);
    // The block belongs to the caller, who frees it; its size is exactly the reported byte count.
    win::GlobalFree(static_cast<win::HGLOBAL>(out));
    EXPECT_EQ(writer->AudioMs(), 1000);
    // Nothing produced: the out pointer stays as it was.
    void* untouched = &bytes;
    // A single sample is too little to yield output, yet the call still returns 1. Callers must
    // preset the pointer to tell whether they got a block.
    ASSERT_EQ(writer->WriteAudioBuffer(block.data(), 2, &untouched, &bytes), 1);
    EXPECT_EQ(untouched, &bytes);
    EXPECT_EQ(ReadAll(path).size(), 0);
}

TEST_F(Mp3File, ExtraDataNeedsATag)
{
    const tagSAVE_SETTING_EX s = AudioSetting(path, 1, 1000, 22050, 1);
    auto writer = create(s);
    ASSERT_TRUE(writer);
    Id3Record bad = MakeId3("Pop");
    bad.tag[0] = 'X';
    // A refused record leaves the writer usable: it still takes sound, and the file ends without a
    // tag.
    EXPECT_EQ(writer->SetExtraData(&bad), win::E_FAIL);
    EXPECT_EQ(writer->SetExtraData(nullptr), win::E_FAIL);
    std::vector<std::uint8_t> block(4410, 0);
    writer->WriteAudio(block.data(), std::uint32_t(block.size()));
    writer.reset();
    EXPECT_NE(ReadAll(path).right(128).left(3), QByteArray("TAG"));
}

TEST_F(Mp3File, CodecWriterChoosesTheFormatAndEncodes)
{
    const auto formats = mp3codec::OfferedFormats(44100, 2);
    mp3codec::Format chosen{};
    // Rates are asked for in kilobits per second but stored in bytes per second: 128,000 / 8 =
    // 16,000.
    ASSERT_TRUE(mp3codec::ChooseFormat(formats, 44100, 2, 128, chosen));
    EXPECT_EQ(chosen.avgBytesPerSec, 16000u);
    ASSERT_TRUE(mp3codec::ChooseFormat(formats, 44100, 2, 200, chosen));  // highest below
    EXPECT_EQ(chosen.avgBytesPerSec, 192000u / 8);
    ASSERT_TRUE(mp3codec::ChooseFormat(formats, 44100, 2, 8, chosen));  // none that low: the last seen
    EXPECT_EQ(chosen.avgBytesPerSec, 32000u / 8);
    // The list holds stereo formats, so asking for mono finds no match and returns false.
    EXPECT_FALSE(mp3codec::ChooseFormat(formats, 44100, 1, 128, chosen));
    EXPECT_TRUE(mp3codec::OfferedFormats(44000, 2).empty());

    // Built directly, since the factory would prefer the library writer. A constructor cannot
    // return an error, so Result is checked before use.
    Mp3CodecWriter writer(AudioSetting(path, 1, 1000, 16000, 1));
    ASSERT_EQ(writer.Result(), win::S_OK);
    std::vector<std::uint8_t> block(3000, 0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(writer.WriteAudio(block.data(), 3000), 1);
}

TEST_F(Mp3File, CodecWriterEndsWithAllSound)
{
    {
        Mp3CodecWriter writer(AudioSetting(path, 1, 1000, 16000, 1));
        ASSERT_EQ(writer.Result(), win::S_OK);
        std::vector<std::uint8_t> block(3000, 0);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(writer.WriteAudio(block.data(), 3000), 1);
    }
    EXPECT_GE(DecodedSamples(path), 15000);
}

TEST_F(Mp3File, UnsupportedRateFailsAndFallsBack)
{
    // The library refuses 44,000 Hz; the codec offers nothing for it either.
    tagSAVE_SETTING_EX s = AudioSetting(path, 1, 1000, 44000, 2);
    // Starts as success, so the failure code below must come from the factory.
    win::HRESULT hr = 0;
    EXPECT_FALSE(create(s, &hr));
    EXPECT_EQ(std::uint32_t(hr), 0x8F003202u);
}

}  // namespace
