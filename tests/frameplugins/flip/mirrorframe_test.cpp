// Mirrorframe against ffmpeg's hflip and vflip on the same YUY2 frames, and its row kernels
// against each other.
#include "frameplugins/flip/yuy2_mirror.h"
#include "tests/frameplugins/frame_plugin_fixture.h"
#include "tests/support/temp_home.h"

#include <QProcess>
#include <QStringList>

namespace frameplugintest {
namespace {

struct FlipParam {
    std::int32_t mirror;
    std::int32_t flip;
};

struct Picture {
    int width;
    int height;
    std::vector<BYTE> frame;
};

// What ffmpeg makes of raw YUY2 frames through each filter chain: result[picture][chain], from one
// run of ffmpeg.
std::vector<std::vector<std::vector<BYTE>>> FfmpegOracle(const std::vector<Picture>& pictures, const QStringList& chains)
{
    testsupport::TempHome home;
    QStringList arguments = {"-v", "error"};
    QStringList graph;
    QStringList outputs;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        const Picture& picture = pictures[p];
        const QString in = home.filePath(QStringLiteral("in%1.yuv").arg(p));
        testsupport::WriteFile(in, QByteArray(reinterpret_cast<const char*>(picture.frame.data()), int(picture.frame.size())));
        arguments << "-f" << "rawvideo" << "-pix_fmt" << "yuyv422" << "-s" << QStringLiteral("%1x%2").arg(picture.width).arg(picture.height)
                  << "-i" << in;
        QString split = QStringLiteral("[%1]split=%2").arg(p).arg(chains.size());
        for (int c = 0; c < chains.size(); ++c) {
            split += QStringLiteral("[s%1_%2]").arg(p).arg(c);
            graph << QStringLiteral("[s%1_%2]%3[o%1_%2]").arg(p).arg(c).arg(chains[c]);
        }
        graph.prepend(split);
    }
    arguments << "-filter_complex" << graph.join(';');
    for (std::size_t p = 0; p < pictures.size(); ++p)
        for (int c = 0; c < chains.size(); ++c) {
            outputs << home.filePath(QStringLiteral("out%1_%2.yuv").arg(p).arg(c));
            arguments << "-map" << QStringLiteral("[o%1_%2]").arg(p).arg(c) << "-f" << "rawvideo" << "-pix_fmt" << "yuyv422" << "-y" << outputs.back();
        }
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::vector<std::vector<BYTE>>> result(pictures.size());
    for (std::size_t p = 0; p < pictures.size(); ++p)
        for (int c = 0; c < chains.size(); ++c) {
            const QByteArray bytes = testsupport::ReadFile(outputs[int(p) * int(chains.size()) + c]);
            result[p].emplace_back(bytes.begin(), bytes.end());
        }
    return result;
}

TEST(MirrorframeTest, FlipsAndMirrorsAsFfmpegDoes)
{
    FramePlugin plugin("libMirrorframe.so");
    ASSERT_TRUE(plugin.loaded()) << plugin.library.error.toStdString();
    ASSERT_EQ(0, plugin.Initialize());
    const FlipParam params[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
    const QStringList chains = {"hflip", "vflip", "hflip,vflip", "null"};
    // Widths of the plain path (3 pairs, with a middle pair; 18 pairs) and of the SSE2 path (an odd
    // and an even number of 16-byte blocks); odd heights keep a middle row.
    std::vector<Picture> pictures;
    for (const auto& [width, height] : {std::pair{6, 3}, {36, 5}, {40, 7}, {64, 4}})
        pictures.push_back({width, height, RandomBytes(std::size_t(width * height * 2), unsigned(width))});
    const auto expected = FfmpegOracle(pictures, chains);
    ASSERT_EQ(expected.size(), pictures.size());
    for (std::size_t p = 0; p < pictures.size(); ++p)
        for (int c = 0; c < chains.size(); ++c) {
            FrameSample sample(pictures[p].frame);
            ASSERT_EQ(0, plugin.AddFrame(sample.get(), pictures[p].width, pictures[p].height, &params[c]));
            EXPECT_EQ(sample.bytes(), expected[p][std::size_t(c)])
                << chains[c].toStdString() << " on " << pictures[p].width << "x" << pictures[p].height;
        }
}

TEST(MirrorframeTest, TurnsFramesBothWaysByDefault)
{
    FramePlugin plugin("libMirrorframe.so");
    ASSERT_TRUE(plugin.loaded());
    ASSERT_EQ(0, plugin.Initialize());
    // Two rows of two pixel pairs.
    const std::vector<BYTE> frame = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18};
    FrameSample sample(frame);
    ASSERT_EQ(0, plugin.AddFrame(sample.get(), 4, 2, nullptr));
    EXPECT_EQ(sample.bytes(), (std::vector<BYTE>{17, 16, 15, 18, 13, 12, 11, 14, 7, 6, 5, 8, 3, 2, 1, 4}));
}

TEST(MirrorframeTest, SimdRowsMatchThePlainForm)
{
    const bool avx2 = mirrorframe::ProcessorHasAvx2();
    for (int width = 2; width <= 264; width += 2) {
        std::vector<BYTE> plain = RandomBytes(std::size_t(width) * 2, unsigned(width));
        // The row ends at the end of its buffer, so a kernel reading past it is caught by ASan.
        std::vector<BYTE> sse2 = plain, avx = plain;
        mirrorframe::MirrorRowPlain(plain.data(), width);
        if (width % 8 == 0) {
            mirrorframe::MirrorRowSse2(sse2.data(), width);
            EXPECT_EQ(plain, sse2) << "SSE2, width " << width;
        }
        if (avx2) {
            mirrorframe::MirrorRowAvx2(avx.data(), width);
            EXPECT_EQ(plain, avx) << "AVX2, width " << width;
        }
    }
}

}  // namespace
}  // namespace frameplugintest
