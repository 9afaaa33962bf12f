/*
 * Builds the WAVE and LPCM writers through CreateWriter, feeds them raw sample bytes and compares
 * the resulting file byte for byte. A test passes an AudioSetting to the factory, hands samples to
 * WriteAudio, and closes or destroys the writer so that the header is settled before ReadAll looks
 * at the file. The last tests cover the factory's refusals, where the outcome is a null writer and
 * the code left in hr.
 */
#include "export/writer_factory.h"
#include "tests/export/writer_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace encodrix;
using namespace encodrixtest;

namespace {

class RiffAudioWriterTest : public ::testing::Test {
protected:
    // Has to stay declared before path, whose initialiser calls dir.filePath; members are built in
    // declaration order.
    QTemporaryDir dir;
    QString path = dir.filePath("out.wav");

    std::unique_ptr<CMediaWriter> create(const tagSAVE_SETTING_EX& setting)
    {
        // Starting at 1 means that S_OK can only have been stored by the factory. A null writer is
        // passed on as it is, so callers assert on it.
        win::HRESULT hr = 1;
        std::unique_ptr<CMediaWriter> writer(CreateWriter(&setting, &hr));
        EXPECT_EQ(hr, win::S_OK);
        return writer;
    }
};

TEST_F(RiffAudioWriterTest, WaveHeaderIsExactAndAnEarlyEndKeepsWhatWasWritten)
{
    // 100 ms of 8 kHz mono 8-bit: 800 bytes announced, 300 written. The header is rewritten to the
    // real length and nothing is padded (a ten-minute setting ended after a second stays a second).
    auto writer = create(AudioSetting(path, 0, 100, 8000, 1, 8));
    ASSERT_TRUE(writer);
    const QByteArray announced = ReadAll(path);
    // 12 bytes of RIFF header, 8 + 18 of format chunk and 8 of data chunk header make 46.
    ASSERT_EQ(announced.size(), 46);
    // The RIFF size leaves out the file's first 8 bytes: 46 + 800 - 8 = 838.
    EXPECT_EQ(U32At(announced, 4), 800u + 18 + 20);
    EXPECT_EQ(U32At(announced, 42), 800u);
    const std::vector<std::uint8_t> samples(300, 0x11);
    EXPECT_EQ(writer->WriteAudio(samples.data(), 300), 1);
    // 300 bytes at 8,000 bytes a second are 37.5 ms, reported without the fraction.
    EXPECT_EQ(writer->AudioMs(), 37);
    EXPECT_TRUE(writer->Close());
    writer.reset();

    const QByteArray file = ReadAll(path);
    ASSERT_EQ(file.size(), 46 + 300);
    EXPECT_EQ(file.left(4), "RIFF");
    EXPECT_EQ(U32At(file, 4), 300u + 18 + 20);
    EXPECT_EQ(file.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32At(file, 16), 18u);
    const QByteArray format = QByteArray::fromHex("0100" "0100" "401f0000" "401f0000" "0100" "0800" "0000");
    EXPECT_EQ(file.mid(20, 18), format);
    EXPECT_EQ(file.mid(38, 4), "data");
    EXPECT_EQ(U32At(file, 42), 300u);
    EXPECT_EQ(file.mid(46), QByteArray(300, 0x11));
}

TEST_F(RiffAudioWriterTest, WaveSizesFollowDataWrittenBeyondTheAnnouncedLength)
{
    auto setting = AudioSetting(path, 0, 25, 8000, 1, 16);  // 200 samples, 400 bytes announced
    auto writer = create(setting);
    ASSERT_TRUE(writer);
    const std::vector<std::uint8_t> samples(1000, 0x22);
    writer->WriteAudio(samples.data(), 1000);
    // There is no Close here: destroying the writer alone has to bring both sizes up to date.
    writer.reset();
    const QByteArray file = ReadAll(path);
    ASSERT_EQ(file.size(), 46 + 1000);
    EXPECT_EQ(U32At(file, 4), 1000u + 38);
    EXPECT_EQ(U32At(file, 42), 1000u);
}

TEST_F(RiffAudioWriterTest, LpcmSwapsACopyAndMarksStreamMarkersAcrossBlocks)
{
    auto writer = create(AudioSetting(path, 4, 1000, 8000, 1, 16));
    ASSERT_TRUE(writer);
    // Samples 0x1234, 0 and 0x0001 (stored little-endian): the block ends in 00 00 01 once swapped;
    // the next block begins with E0 once swapped.
    std::vector<std::uint8_t> first{0x34, 0x12, 0x00, 0x00, 0x01, 0x00};
    const auto firstCopy = first;
    // Swapped, this block starts E0 55. After the first block's 00 00 01 that E0 would complete a
    // marker, so it is written as E8; the writer therefore has to remember bytes from one call to
    // the next.
    std::vector<std::uint8_t> second{0x55, 0xE0, 0x01, 0x00, 0xE0, 0x00};
    EXPECT_EQ(writer->WriteAudio(first.data(), 6), 1);
    EXPECT_EQ(writer->WriteAudio(second.data(), 6), 1);
    EXPECT_EQ(first, firstCopy);
    writer.reset();

    const QByteArray file = ReadAll(path);
    ASSERT_EQ(file.size(), 46 + 12);
    EXPECT_EQ(file.left(4), "RIFF");
    EXPECT_EQ(file.mid(8, 4), "LPCM");
    // The sizes are those of the samples written (16,000 bytes were announced).
    EXPECT_EQ(U32At(file, 4), 12u + 38);
    EXPECT_EQ(U32At(file, 42), 12u);
    // 12 34 00 00 00 01 | E8 55 00 01 00 E0: the marker across the boundary is changed, the
    // near-marker 00 01 00 E0 is not.
    EXPECT_EQ(file.mid(46).toHex(), QByteArray("123400000001" "e855000100e0"));
}

TEST_F(RiffAudioWriterTest, LpcmMarkerInsideOneBlock)
{
    auto writer = create(AudioSetting(path, 4, 1000));
    ASSERT_TRUE(writer);
    std::vector<std::uint8_t> block{0x00, 0x00, 0xE0, 0x01};  // swapped: 00 00 01 E0
    writer->WriteAudio(block.data(), 4);
    writer.reset();
    EXPECT_EQ(ReadAll(path).mid(46).toHex(), QByteArray("000001e8"));
}

TEST(WriterFactoryTest, UnknownTargetsGiveNoWriterAndEFail)
{
    for (std::uint16_t type : {9, 255, 274, 0xFFFF}) {
        auto setting = AudioSetting("/tmp/never-written.wav", type, 1000);
        // Starts as success, so E_FAIL proves that the factory set it.
        win::HRESULT hr = 0;
        EXPECT_EQ(CreateWriter(&setting, &hr), nullptr) << type;
        EXPECT_EQ(hr, win::E_FAIL) << type;
    }
    // With a null setting the factory leaves the result code alone, so the 7 has to survive.
    win::HRESULT untouched = 7;
    EXPECT_EQ(CreateWriter(nullptr, &untouched), nullptr);
    EXPECT_EQ(untouched, 7);
}

TEST(WriterFactoryTest, AFileThatCannotBeCreatedFailsTheWriter)
{
    auto setting = AudioSetting("/nonexistent-folder/out.wav", 0, 1000);
    win::HRESULT hr = 0;
    EXPECT_EQ(CreateWriter(&setting, &hr), nullptr);
    EXPECT_EQ(hr, win::E_FAIL);
}

}  // namespace
