/*
 * Writes small GIF files through the writer factory and checks them byte by byte, then has ffmpeg
 * decode a larger one and compares each pixel with the dithered palette colours. The tests destroy
 * the writer before reading the file, since the closing byte is expected there. The last test
 * calls the quantiser and the dithering directly, without a file.
 */
#include "export/gif_encoding.h"
#include "export/writer_factory.h"
#include "pixelmap/rastrum.h"
#include "tests/export/writer_test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

using namespace encodrix;
using namespace encodrixtest;

namespace {

class GifWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it. The folder goes away with the fixture.
    QString path = dir.filePath("out.gif");

    std::unique_ptr<CMediaWriter> create(int width, int height, double rate)
    {
        const auto setting = VideoSetting(path, 260, std::uint16_t(width), std::uint16_t(height), rate, 1000);
        // Starts as a value other than S_OK, so the check below also proves that the factory set
        // it.
        win::HRESULT hr = 1;
        std::unique_ptr<CMediaWriter> writer(CreateWriter(&setting, &hr));
        EXPECT_EQ(hr, win::S_OK);
        return writer;
    }
};

TEST_F(GifWriterTest, OnePixelFileIsExact)
{
    auto writer = create(1, 1, 25);
    ASSERT_TRUE(writer);
    RgbFrame white(1, 1, [](int, int, std::uint8_t* bgr) { std::memset(bgr, 255, 3); });
    EXPECT_EQ(writer->WriteMapDib(&white.record, 1), 1);
    // One frame at 25 frames per second lasts 1000 / 25 = 40 ms.
    EXPECT_EQ(writer->VideoMs(), 40);
    writer.reset();

    const QByteArray file = ReadAll(path);
    // Header and screen descriptor 13, palette 256 * 3 = 768, control extension 8, image
    // descriptor 10, image data 7, trailer 1.
    ASSERT_EQ(file.size(), 13 + 768 + 8 + 10 + 7 + 1);
    // The signature GIF89a, then width and height as little-endian words, then the flags for a
    // global palette of 256 entries.
    EXPECT_EQ(file.left(13).toHex(), QByteArray("474946383961" "0100" "0100" "f70000"));
    // Palette: entry 1 is (51, 0, 0), entry 6 (0, 51, 0), entry 36 (0, 0, 51), 215 white, 216 on black.
    EXPECT_EQ(file.mid(13 + 3, 3).toHex(), QByteArray("330000"));
    EXPECT_EQ(file.mid(13 + 18, 3).toHex(), QByteArray("003300"));
    EXPECT_EQ(file.mid(13 + 108, 3).toHex(), QByteArray("000033"));
    EXPECT_EQ(file.mid(13 + 645, 3).toHex(), QByteArray("ffffff"));
    // Entries 216 to 255 are unused by the dithering and stay black: 40 * 3 = 120 bytes.
    EXPECT_EQ(file.mid(13 + 648, 120), QByteArray(120, 0));
    // Control extension with a delay of 4, descriptor, then clear 256, index 215, end 257 in 9 bits.
    EXPECT_EQ(file.mid(781).toHex(),
              QByteArray("21f9048004000000" "2c000000000100010000" "08" "0400af0504" "00" "3b"));
}

TEST_F(GifWriterTest, DelayByteFollowsTheFrameRate)
{
    // The delay counts hundredths of a second: 100 / 29.97 is 3.34 and becomes 3.
    for (const auto& [rate, delay] : {std::pair{25.0, 4}, {29.97, 3}, {10.0, 10}}) {
        auto writer = create(2, 2, rate);
        RgbFrame black(2, 2, [](int, int, std::uint8_t* bgr) { std::memset(bgr, 0, 3); });
        ASSERT_EQ(writer->WriteMapDib(&black.record, 1), 1);
        writer.reset();
        // The first frame starts at 13 + 768 = 781, and the low byte of its delay is the fifth
        // byte of the control extension.
        EXPECT_EQ(std::uint8_t(ReadAll(path).at(781 + 4)), delay) << rate;
    }
}

TEST_F(GifWriterTest, WriterWithoutFramesLeavesHeaderPaletteAndTrailer)
{
    auto writer = create(8, 8, 25);
    const std::uint32_t audio[4] = {};
    // Sound is accepted with a success result, yet the size below shows that none of it reaches
    // the file.
    EXPECT_EQ(writer->WriteAudio(audio, sizeof audio), 1);
    writer.reset();
    const QByteArray file = ReadAll(path);
    ASSERT_EQ(file.size(), 13 + 768 + 1);
    EXPECT_EQ(file.back(), char(0x3B));
}

TEST_F(GifWriterTest, FramesDecodeBackToTheDitheredPalette)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
    // Noise makes the dictionary grow through every code width and reset; a gradient and a flat
    // frame make long runs.
    const int width = 96, height = 64;
    std::mt19937 random(7);
    RgbFrame noise(width, height, [&](int, int, std::uint8_t* bgr) {
        for (int c = 0; c < 3; ++c) bgr[c] = std::uint8_t(random());
    });
    RgbFrame gradient(width, height, [](int x, int y, std::uint8_t* bgr) {
        bgr[0] = std::uint8_t(x * 255 / 95);
        bgr[1] = std::uint8_t(y * 4);
        bgr[2] = 128;
    });
    auto writer = create(width, height, 10);
    for (const RgbFrame* frame : {&noise, &gradient}) ASSERT_EQ(writer->WriteMapDib(const_cast<MapDib*>(&frame->record), 1), 1);
    writer.reset();

    QProcess ffmpeg;
    // With -vsync 0 ffmpeg neither repeats nor drops frames to fit a rate, so the output holds
    // exactly the two written ones.
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-vsync", "0", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    const QByteArray decoded = ffmpeg.readAllStandardOutput();
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    ASSERT_EQ(decoded.size(), 2 * width * height * 3);
    int frameIndex = 0;
    for (const RgbFrame* frame : {&noise, &gradient}) {
        // The indices run from the top row down, as ffmpeg's raw rows do, so i addresses the same
        // pixel in both.
        const auto indices = gif::DitherBottomUpBgr(frame->bottomUpPixels().data(), width, height);
        for (int i = 0; i < width * height; ++i) {
            const auto rgb = gif::PaletteColour(indices[std::size_t(i)]);
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(std::uint8_t(decoded.at((frameIndex * width * height + i) * 3 + c)), rgb[std::size_t(c)])
                    << "frame " << frameIndex << " pixel " << i;
        }
        ++frameIndex;
    }
}

TEST(GifEncodingTest, QuantisationAndDitheringStayInThePalette)
{
    EXPECT_EQ(gif::Level(-40), 0);
    EXPECT_EQ(gif::Level(25), 0);
    EXPECT_EQ(gif::Level(26), 1);
    EXPECT_EQ(gif::Level(229), 4);
    EXPECT_EQ(gif::Level(400), 5);
    // A white picture stays on index 215; a mid grey spreads its error over neighbouring levels.
    std::vector<std::uint8_t> white(8 * 4 * 3, 255);
    // White is level 5 in each channel with no error left to spread, hence 5 * 43 = 215
    // everywhere.
    for (std::uint8_t index : gif::DitherBottomUpBgr(white.data(), 8, 4)) EXPECT_EQ(index, 215);
    std::vector<std::uint8_t> grey(8 * 4 * 3, 100);
    for (std::uint8_t index : gif::DitherBottomUpBgr(grey.data(), 8, 4)) EXPECT_LT(index, 216);
}

}  // namespace
