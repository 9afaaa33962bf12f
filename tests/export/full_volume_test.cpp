// Saving onto a volume that fills up: every container's session fails and leaves nothing behind,
// whether a sample write, the container's end or the close is what finds the volume full. The
// volume is a small tmpfs mounted in a private mount namespace; this program runs itself again
// inside it.
#include "export/saving_session.h"
#include "export/writer_factory.h"
#include "tests/export/writer_feed.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace encodrix;
using namespace encodrixtest;

namespace {

constexpr const char* kVolumeVariable = "QZ_TEST_FULL_VOLUME";

struct Container {
    const char* label;
    std::uint16_t target;
    std::uint16_t compressorIndex;
    const char16_t* videoCompressor;
    const char16_t* audioCompressor;
    int videoChoice, audioChoice;
    const char* file;
};

// clang-format off
const Container kContainers[] = {
    {"Wave", 0, 0, u"", u"", 0, 0, "a.wav"},
    {"Lpcm", 4, 0, u"", u"", 0, 0, "a.lpcm"},
    {"Mp3", 1, 0, u"", u"Veltrane MP3 Encoder", 0, 0, "a.mp3"},
    {"WindowsMediaAudio", 2, 0xFFFF, u"", u"", 0, 0, "a.wma"},
    {"OggAudio", 8, 0, u"", u"", 0, 0, "a.ogg"},
    {"Gif", 260, 0, u"", u"", 0, 0, "a.gif"},
    {"Avi", 256, 0, u"Uncompressed", u"PCM", 0, 0, "a.avi"},
    {"Dv", 256, 1, u"", u"", 0, 0, "dv.avi"},
    {"Mpeg", 257, 1, u"", u"", 0, 0, "a.mpg"},
    {"MpegLibrary", 257, 17, u"", u"", 0, 0, "l.mpg"},
    {"Mp4", 269, 0, u"", u"", 0, 0, "a.mp4"},
    {"Mp4Audiopress", 262, 0, u"", u"", 2, 5, "p.mp4"},
    {"Matroska", 266, 0, u"Veltrane MJPG Encoder", u"PCM", 0, 0, "a.mkv"},
    {"QuickTime", 259, 0, u"PNG Codec", u"16-bit big endian", 0, 0, "a.mov"},
    {"MediaFile", 261, 0, u"", u"PCM", 0, 0, "f.mp4"},
    {"OggVideo", 265, 0, u"Uncompressed", u"", 0, 0, "v.ogg"},
};
// clang-format on

// Pictures and sound of noise, which no encoder can make small.
int pullNoise(std::uint32_t, MapDib* frame, int, void* user)
{
    auto* random = static_cast<std::mt19937*>(user);
    RgbFrame noise(160, 120, [&](int, int, std::uint8_t* bgr) {
        for (int c = 0; c < 3; ++c) bgr[c] = std::uint8_t((*random)());
    });
    *frame = noise.record;
    noise.record.object = nullptr;  // handed over to the session's record
    return 1;
}

int pullNoiseSound(std::uint32_t, std::uint32_t lengthMs, void** buffer, std::uint32_t* bytes, int, void* user)
{
    // 48 kHz stereo 16-bit: the setting below.
    auto* random = static_cast<std::mt19937*>(user);
    const std::uint32_t wanted = lengthMs * 192;
    if (wanted > *bytes) return 0;
    auto* out = static_cast<std::uint8_t*>(*buffer);
    for (std::uint32_t i = 0; i < wanted; ++i) out[i] = std::uint8_t((*random)());
    *bytes = wanted;
    return 1;
}

// The session's own volume checks answer "plenty", so that only what the writers meet on the
// volume ends the session.
SessionServices BlindServices()
{
    SessionServices services = DefaultSessionServices();
    services.volume.freeBytes = [](const std::string&) -> std::optional<std::uint64_t> { return 1ull << 40; };
    return services;
}

// Runs inside the namespace, with the small volume mounted at the folder the variable names.
TEST(FullVolume, InsideTheNamespace)
{
    const QString volume = qEnvironmentVariable(kVolumeVariable);
    if (volume.isEmpty()) GTEST_SKIP() << "run by FullVolume.EveryContainerFailsAndLeavesNothing";
    for (const Container& c : kContainers) {
        const QString path = QDir(volume).filePath(QString::fromLatin1(c.file));
        tagSAVE_SETTING_EX s = MediaSetting(path, c.target, 8000, 8000);
        s.body.audioFormat = {win::WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
        if (c.target == 4) s.body.videoDurationMs = 0;
        s.body.compressorIndex = c.compressorIndex;
        s.body.quality = 100;
        s.body.videoBitRateKbps = 8000;
        s.body.audioBitRateKbps = 320;
        s.body.videoEncoderChoice = c.videoChoice;
        s.body.audioEncoderChoice = c.audioChoice;
        win::CopyToField(s.body.videoCompressor, 128, QString::fromUtf16(c.videoCompressor));
        win::CopyToField(s.body.audioCompressor, 128, QString::fromUtf16(c.audioCompressor));
        if (c.target == 2) s.body.audioFormat.wFormatTag = 0x161;
        std::mt19937 random(5);
        tagSAVE_START_INFO info{sizeof info, &s, nullptr, pullNoiseSound, nullptr, &random, pullNoise};
        tagSAVED_FILE_INFO* files = nullptr;
        const int code = SaveSynchronously(&info, &files, nullptr, BlindServices());
        EXPECT_NE(code, SaveFinished) << c.label;
        EXPECT_EQ(files, nullptr) << c.label;
        EXPECT_EQ(QDir(volume).entryList(QDir::Files), QStringList{}) << c.label;
        for (const QString& left : QDir(volume).entryList(QDir::Files)) QFile::remove(QDir(volume).filePath(left));
    }
}

TEST(FullVolume, EveryContainerFailsAndLeavesNothing)
{
    if (QStandardPaths::findExecutable("unshare").isEmpty()) GTEST_SKIP() << "unshare is not installed";
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QProcess inner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kVolumeVariable), mountPoint.path());
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    // A 192 KiB volume: headers fit, a few seconds of any of these outputs do not.
    inner.start(QStringLiteral("unshare"),
                {"-rm", "sh", "-c", "mount -t tmpfs -o size=192k none \"$0\" || exit 77; exec \"$1\" --gtest_filter=FullVolume.InsideTheNamespace",
                 mountPoint.path(), self});
    ASSERT_TRUE(inner.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(inner.readAll());
    if (inner.exitCode() == 77) GTEST_SKIP() << "no private mount namespace here: " << output.toStdString();
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
