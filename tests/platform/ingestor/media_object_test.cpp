// Media objects over the frame-numbered fixtures: stream information, the frame shown at a
// position, audio ranges in the asked format, reading from several threads, and bad input.
#include "mediainfo/media_types.h"
#include "mediainfo/stream_information.h"
#include "platform/ingestor/ingestor.h"
#include "tests/platform/ingestor/frame_index.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace testsupport;
using win::HRESULT;

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed open releases nothing.
struct ObjectDeleter {
    void operator()(CStreamSource* object) const { DSReleaseMediaObject(object); }
};
using ObjectPtr = std::unique_ptr<CStreamSource, ObjectDeleter>;

// The UTF-16 text is held in a local so that the pointer passed on stays valid for the whole call.
// A refused path gives an empty pointer, with the reason in `hr` when the caller passed one.
ObjectPtr Open(const QString& path, win::DWORD sizeWord = 0, win::DWORD flags = 0, HRESULT* hr = nullptr)
{
    const std::u16string text = path.toStdU16String();
    return ObjectPtr(DSCreateMediaObjectEx(text.c_str(), sizeWord, flags, hr));
}

// The index the frame at `ms` shows, -2 when no frame came.
int FrameAt(CStreamSource& object, int ms, int* width = nullptr, int* height = nullptr)
{
    MapDib record;
    HRESULT result = win::E_FAIL;
    auto* dib = static_cast<win::HGLOBAL>(object.GetVideoFrameData(static_cast<win::DWORD>(ms), &record, &result));
    // -2 keeps "no frame" apart from the -1 of FrameIndexOfDib, which means that a frame came but
    // its blocks could not be read.
    if (!dib) return -2;
    // The record must describe the same DIB that is returned and mark it as owned; the DIB is
    // freed below, once its index has been read.
    EXPECT_EQ(record.object, dib);
    EXPECT_EQ(record.kind, MapKindHDib);
    EXPECT_EQ(record.ownsObject, 1u);
    if (width) *width = static_cast<int>(record.width);
    if (height) *height = static_cast<int>(record.height);
    const int index = FrameIndexOfDib(dib);
    win::GlobalFree(dib);
    return index;
}

// The defaults describe a failed read, so a test that gets no data sees empty bytes beside the
// result code.
struct Pcm {
    HRESULT result = win::E_FAIL;
    QByteArray bytes;
};

// Copies the returned block into a QByteArray and frees it, so callers have nothing to release. A
// null `format` leaves the choice to the object's current output format.
Pcm AudioOf(CStreamSource& object, int startMs, int endMs, const win::WAVEFORMATEX* format = nullptr)
{
    Pcm pcm;
    void* data = nullptr;
    win::DWORD length = 0;
    pcm.result = object.GetAudioData(startMs, endMs, &data, &length, format);
    if (data) {
        auto block = static_cast<win::HGLOBAL>(data);
        // The block must be exactly as large as the reported length, with no slack at the end.
        EXPECT_EQ(win::GlobalSize(block), length);
        pcm.bytes = QByteArray(static_cast<const char*>(win::GlobalLock(block)), static_cast<int>(length));
        win::GlobalUnlock(block);
        win::GlobalFree(block);
    }
    return pcm;
}

// The block size and byte rate are derived from the other fields: 24-bit mono gives 1 * 24 / 8 = 3
// bytes per block, 32-bit stereo gives 8. Tests of bad formats start from this consistent record
// and spoil one field.
win::WAVEFORMATEX PcmFormat(int rate, int channels, int bits, bool floating = false)
{
    win::WAVEFORMATEX format;
    format.wFormatTag = floating ? 3 : win::WAVE_FORMAT_PCM;
    format.nChannels = static_cast<win::WORD>(channels);
    format.nSamplesPerSec = static_cast<win::DWORD>(rate);
    format.wBitsPerSample = static_cast<win::WORD>(bits);
    format.nBlockAlign = static_cast<win::WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// Joins each pair of bytes with the low byte first and reads it as signed. Widening to int before
// abs matters at the lowest value: bytes 00 80 are -32768, whose magnitude 32768 does not fit 16
// bits. A trailing odd byte is ignored, and empty input gives 0.
int LoudestSample16(const QByteArray& bytes)
{
    int loudest = 0;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(std::int16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)))));
    return loudest;
}

// Where each muxer puts the pictures on the media's timeline: frame n is shown from offset + 40 n
// on (the AVI muxer leaves a gap after frame 0, which is shown until 80 ms). The media type code
// each container reports goes with it.
struct FrameFixture {
    const char* name;
    int firstPictureMs;
    int mediaType;
};

// The order counts: other tests take the MP4 entry as index 0 and the FLV entry as index 7.
const FrameFixture kFrameFixtures[] = {
    {"frames.mp4", 0, mediatype::Mp4Family},          {"frames.avi", 40, mediatype::Avi},
    {"frames.mpg", 11, mediatype::MpegStream},        {"frames.ts", 24, mediatype::MpegStream},
    {"frames.wmv", 46, mediatype::WindowsMediaVideo}, {"frames.mkv", 3, mediatype::Matroska},
    {"frames.ogg", 0, mediatype::Ogg},                {"frames.flv", 25, mediatype::FlashVideo},
};

// GoogleTest finds this overload by argument type and uses it to show the parameter, so a failure
// names the fixture instead of dumping the struct's bytes.
void PrintTo(const FrameFixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

// The middle of frame n's time on the timeline.
int MiddleOf(const FrameFixture& fixture, int n)
{
    // Aiming at the middle leaves 20 ms on either side for timestamp rounding. Frame 3 of the WMV
    // fixture gives 46 + 120 + 20 = 186 ms.
    return std::max(0, fixture.firstPictureMs + n * kFixtureFrameMs + kFixtureFrameMs / 2);
}

// Each TEST_P on this suite runs once per entry of kFrameFixtures.
class Containers : public ::testing::TestWithParam<FrameFixture> {};

TEST_P(Containers, DescribeTheMedia)
{
    ObjectPtr object = Open(FixturePath(GetParam().name));
    ASSERT_TRUE(object);
    tagSTREAM_INFORMATION info;
    ASSERT_EQ(DSGetObjectStreamInfo(object.get(), &info), 1);
    EXPECT_EQ(info.mediaType, GetParam().mediaType);
    EXPECT_EQ(info.width, kFixtureWidth);
    EXPECT_EQ(info.height, kFixtureHeight);
    EXPECT_EQ(info.noVideo, 0);
    EXPECT_EQ(info.notSeekable, 0);
    EXPECT_NEAR(info.frameRate, 25.0, 0.01);
    // 50 frames of 40 ms make 2000 ms; the tolerance allows for containers that start late or
    // round their durations.
    EXPECT_NEAR(info.videoDuration, 2000, 100);
    EXPECT_NEAR(info.audioDuration, 2000, 100);
    EXPECT_EQ(info.aspectX, 4);
    EXPECT_EQ(info.aspectY, 3);
    EXPECT_EQ(info.waveFormat.nChannels, 2);
    EXPECT_EQ(info.waveFormat.nSamplesPerSec, 44100u);
    EXPECT_NE(info.videoCodec[0], 0);
    EXPECT_NE(info.audioCodec[0], 0);
    EXPECT_EQ(object->IsVideo(0), 1);
    EXPECT_EQ(object->IsAudio(), 1);
}

// One object is read forward and then at scattered positions, so the later reads start from a
// reader that has already reached the last frame. The jumps use an object of their own, which has
// decoded nothing before.
TEST_P(Containers, FrameAtAPositionIsTheOneShownThen)
{
    const FrameFixture& fixture = GetParam();
    ObjectPtr object = Open(FixturePath(fixture.name));
    ASSERT_TRUE(object);
    for (int n = 0; n < kFixtureFrameCount; ++n) ASSERT_EQ(FrameAt(*object, MiddleOf(fixture, n)), n) << "forward";
    // Forward in jumps, past frames that nothing references (left undecoded) and key frames.
    ObjectPtr jumping = Open(FixturePath(fixture.name));
    ASSERT_TRUE(jumping);
    // Steps of 7 run 0, 7, 14 and so on up to 49, which is the last frame.
    for (int n = 0; n < kFixtureFrameCount; n += 7) ASSERT_EQ(FrameAt(*jumping, MiddleOf(fixture, n)), n) << "jumps";
    // Backwards, across key frames, and twice the same position.
    for (int n : {37, 5, 49, 0, 24, 23, 11, 11, 36, 12})
        ASSERT_EQ(FrameAt(*object, MiddleOf(fixture, n)), n) << "scattered";
    EXPECT_EQ(FrameAt(*object, 60000), kFixtureFrameCount - 1) << "past the end: the last frame";
}

TEST_P(Containers, AudioOfARangeHasItsLength)
{
    ObjectPtr object = Open(FixturePath(GetParam().name));
    ASSERT_TRUE(object);
    const Pcm second = AudioOf(*object, 500, 1500);
    ASSERT_EQ(second.result, win::S_OK);
    // One second of 44100 samples, two channels, two bytes each: 176400 bytes.
    EXPECT_EQ(second.bytes.size(), 44100 * 2 * 2);
    // Skips 4410 samples of 4 bytes, the first 100 ms of the range, so the tone is looked for from
    // 600 ms on.
    EXPECT_GT(LoudestSample16(second.bytes.mid(4 * 4410)), 2000) << "the tone is there";
}

// GoogleTest accepts only letters, digits and underscores in these names, so "frames.mp4" becomes
// "frames_mp4".
INSTANTIATE_TEST_SUITE_P(Ingestor, Containers, ::testing::ValuesIn(kFrameFixtures),
                         [](const auto& info) { return QString(info.param.name).replace('.', '_').toStdString(); });

TEST(MediaObject, AudioComesInTheAskedFormat)
{
    ObjectPtr object = Open(FixturePath("frames.mp4"));
    ASSERT_TRUE(object);
    struct Case {
        win::WAVEFORMATEX format;
        int startMs, endMs, bytes;
    };
    // The byte counts follow from rate, channels and sample size: 8000 Hz mono 8-bit for 500 ms is
    // 4000 bytes. In the 22050 Hz case each end of the range is rounded down to a whole sample: 13
    // ms gives 286, 3 ms gives 66, and the 220 samples between take 660 bytes.
    const Case cases[] = {
        {PcmFormat(44100, 2, 16), 0, 1000, 44100 * 4},
        {PcmFormat(8000, 1, 8), 250, 750, 4000},
        {PcmFormat(48000, 2, 32, true), 100, 600, 24000 * 8},
        {PcmFormat(22050, 1, 24), 3, 13, (13 * 22050 / 1000 - 3 * 22050 / 1000) * 3},
        {PcmFormat(44100, 6, 16), 1900, 2000, 4410 * 12},
    };
    for (const Case& c : cases) {
        const Pcm pcm = AudioOf(*object, c.startMs, c.endMs, &c.format);
        EXPECT_EQ(pcm.result, win::S_OK);
        EXPECT_EQ(pcm.bytes.size(), c.bytes) << c.format.nSamplesPerSec << " Hz, " << c.format.wBitsPerSample << " bits";
    }
    // The output format set once serves the reads that name none.
    const win::WAVEFORMATEX mono = PcmFormat(11025, 1, 16);
    // From here on the object's own output format is 11025 Hz mono, so the read below that passes
    // no format returns 11025 samples of 2 bytes.
    ASSERT_EQ(object->InitializeAudioStream(&mono, 0), win::S_OK);
    win::WAVEFORMATEX output;
    ASSERT_EQ(object->GetAudioOutputFormat(&output), 1);
    EXPECT_EQ(output.nSamplesPerSec, 11025u);
    EXPECT_EQ(AudioOf(*object, 0, 1000).bytes.size(), 11025 * 2);
}

TEST(MediaObject, AudioRangesAtTheEdgesAndBadFormats)
{
    ObjectPtr object = Open(FixturePath("frames.mkv"));
    ASSERT_TRUE(object);
    // The range starts inside the sound and ends far behind it. The read still succeeds but comes
    // back short: the limit below is 0.3 s, or 52920 bytes, where the full range would be 3.2 s.
    const Pcm tail = AudioOf(*object, 1800, 5000);
    EXPECT_EQ(tail.result, win::S_OK);
    EXPECT_GT(tail.bytes.size(), 0);
    EXPECT_LT(tail.bytes.size(), 44100 * 4 * 3 / 10) << "the range ends with the sound";
    // A range that lies wholly behind the sound, like the empty range on the next line, reports
    // that no samples are left instead of success with zero bytes.
    EXPECT_EQ(AudioOf(*object, 2500, 3000).result, ingestor::kNoMoreSamples);
    EXPECT_EQ(AudioOf(*object, 700, 700).result, ingestor::kNoMoreSamples);

    win::WAVEFORMATEX adpcm = PcmFormat(44100, 2, 16);
    adpcm.wFormatTag = 2;
    win::WAVEFORMATEX misaligned = PcmFormat(44100, 2, 16);
    // Two 16-bit channels need blocks of 4 bytes, so 3 contradicts the other fields.
    misaligned.nBlockAlign = 3;
    // The remaining formats agree with themselves but ask for 12-bit samples, a rate of 10 Hz and
    // 9 channels.
    for (const win::WAVEFORMATEX& format : {adpcm, misaligned, PcmFormat(44100, 2, 12), PcmFormat(10, 2, 16), PcmFormat(44100, 9, 16)})
        EXPECT_EQ(AudioOf(*object, 0, 100, &format).result, win::E_INVALIDARG);
}

// Two objects are used so that the read of the whole range cannot influence the reader that
// delivers the pieces. Eleven pieces of 100 ms, 17640 bytes each, must equal the 194040 bytes of
// the single read; a sample lost, repeated or resampled differently at a seam would show.
TEST(MediaObject, FollowingRangesJoinWithoutAGap)
{
    ObjectPtr whole = Open(FixturePath("frames.avi"));
    ObjectPtr pieces = Open(FixturePath("frames.avi"));
    ASSERT_TRUE(whole && pieces);
    const QByteArray expected = AudioOf(*whole, 200, 1300).bytes;
    QByteArray joined;
    for (int start = 200; start < 1300; start += 100) joined += AudioOf(*pieces, start, start + 100).bytes;
    ASSERT_EQ(joined.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both arrays.
    EXPECT_TRUE(joined == expected);
}

// The key frames met here are 0, 12 and 24. With this flag a request inside frame 17 returns frame
// 12 instead of decoding on to 17, and the last request checks the same after a step backwards.
TEST(MediaObject, KeyFrameSeekingGivesTheKeyFrameBefore)
{
    ObjectPtr object = Open(FixturePath("frames.mp4"), 0, ingestor::kOpenKeyFrameSeek);
    ASSERT_TRUE(object);
    EXPECT_EQ(FrameAt(*object, 17 * 40 + 20), 12);
    EXPECT_EQ(FrameAt(*object, 30 * 40 + 20), 24);
    EXPECT_EQ(FrameAt(*object, 5 * 40 + 20), 0);
}

TEST(MediaObject, FramesComeAtTheAskedSize)
{
    // The size word holds the height in its upper 16 bits and the width in its lower 16, so this
    // asks for 80 x 60.
    ObjectPtr object = Open(FixturePath("frames.ts"), (60 << 16) | 80);
    ASSERT_TRUE(object);
    int width = 0, height = 0;
    // The TS fixture starts at 24 ms, so at 1000 ms (1000 - 24) / 40 = 24.4 puts frame 24 on show.
    // Its index can be read at any size because FrameIndexOfDib samples the blocks at fractions of
    // the width.
    EXPECT_EQ(FrameAt(*object, 1000, &width, &height), 24);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    // The size can be changed on an open object; the next frame for the same position must come in
    // the new size, not the earlier one.
    ASSERT_EQ(object->InitializeVideoStream((240 << 16) | 320, 0), win::S_OK);
    EXPECT_EQ(FrameAt(*object, 1000, &width, &height), 24);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    ASSERT_EQ(object->GetVideoOutputFrameSize(&width, &height), 1);
    EXPECT_EQ(width, 320);
    // The upper half is 0x8000 here, which is refused as a height.
    EXPECT_EQ(object->InitializeVideoStream((1 << 31) | 320, 0), win::E_INVALIDARG);
}

// Four threads ask for random frames while a fifth reads the sound, all on one object. Each must
// get the answer for its own position, whatever the others ask for in between.
TEST(MediaObject, SeveralThreadsReadOneObject)
{
    const FrameFixture& fixture = kFrameFixtures[0];
    ObjectPtr object = Open(FixturePath(fixture.name));
    ASSERT_TRUE(object);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Seeding with the thread's number gives each thread the same sequence of frames on
            // every run.
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < 25; ++i) {
                const int n = static_cast<int>(random() % kFixtureFrameCount);
                // Mismatches are counted in an atomic and checked once after the threads have
                // joined.
                if (FrameAt(*object, MiddleOf(fixture, n)) != n) ++wrong;
            }
        });
    }
    threads.emplace_back([&] {
        // Eight ranges of 250 ms cover the two seconds; each holds 11025 samples of 4 bytes.
        for (int start = 0; start < 2000; start += 250)
            if (AudioOf(*object, start, start + 250).bytes.size() != 11025 * 4) ++wrong;
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(MediaObject, StatesStopAndRestartTheReaders)
{
    ObjectPtr object = Open(FixturePath("frames.flv"));
    ASSERT_TRUE(object);
    // The stream is started and stopped before any frame is read, so the read below has to bring
    // the reader back by itself.
    EXPECT_EQ(object->SetVideoState(ingestor::kStreamRunning, 1000), win::S_OK);
    EXPECT_EQ(object->SetVideoState(ingestor::kStreamStopped, 0), win::S_OK);
    EXPECT_EQ(FrameAt(*object, MiddleOf(kFrameFixtures[7], 30)), 30) << "a stopped stream starts again";
    EXPECT_EQ(object->SetAudioState(ingestor::kStreamStopped, 0), win::S_OK);
    EXPECT_EQ(AudioOf(*object, 0, 100).bytes.size(), 4410 * 4);
    // An unknown state is reported as a bad argument.
    EXPECT_EQ(object->SetAudioState(3, 0), win::E_INVALIDARG);
}

TEST(MediaObject, PathsThatAreNoMediaAreRefused)
{
    TempHome home;
    QFile::copy(FixturePath("frames.mp4"), home.filePath("clip.mp4"));
    // The name ends in .mp4 but the content is plain text, so this open must be refused for what
    // the file holds.
    WriteFile(home.filePath("notes.mp4"), QByteArray("not a media file at all\n").repeated(50));
    // A playlist that would make the demultiplexer open another file.
    WriteFile(home.filePath("list.m3u8"),
              "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + home.filePath("clip.mp4").toUtf8() + "\n#EXT-X-ENDLIST\n");
    WriteFile(home.filePath("list.ffconcat"), "ffconcat version 1.0\nfile '" + home.filePath("clip.mp4").toUtf8() + "'\n");
    struct Case {
        QString path;
        HRESULT result;
    };
    // The "concat:" entry must be taken as the name of a file that does not exist, not as a
    // demultiplexer protocol that would open the clip behind it.
    const Case cases[] = {
        {home.filePath("missing.mp4"), ingestor::kFileNotFound},
        {home.filePath("notes.mp4"), ingestor::kUnsupportedStream},
        {home.filePath("list.m3u8"), ingestor::kUnsupportedStream},
        {home.filePath("list.ffconcat"), ingestor::kUnsupportedStream},
        {"concat:" + home.filePath("clip.mp4"), ingestor::kFileNotFound},
        {"", win::E_INVALIDARG},
    };
    for (const Case& c : cases) {
        // Starting from success makes sure that the failure code checked below was written by this
        // call.
        HRESULT hr = win::S_OK;
        EXPECT_FALSE(Open(c.path, 0, 0, &hr)) << c.path.toStdString();
        EXPECT_EQ(hr, c.result) << c.path.toStdString();
    }
    // The clip that both playlists name opens when asked for directly, so their refusal is not due
    // to a bad clip.
    EXPECT_TRUE(Open(home.filePath("clip.mp4")));
}

TEST(MediaObject, OnlyLiveObjectsAreKnown)
{
    CStreamSource* object = DSCreateMediaObjectEx(FixturePath("frames.ogg").toStdU16String().c_str(), 0, 0, nullptr);
    ASSERT_TRUE(object);
    EXPECT_EQ(IsValidStreamSource(object), 1);
    // Takes the address of a pointer to a live object. The new object has a life of its own: it
    // still delivers frames after the first one is released.
    CStreamSource* another = DSGetAnotherMediaObject(FixturePath("frames.mkv").toStdU16String().c_str(), &object, 0);
    ASSERT_TRUE(another);
    DSReleaseMediaObject(object);
    // The pointer is stale by now, so the answer has to come from its value without reading the
    // object behind it.
    EXPECT_EQ(IsValidStreamSource(object), 0);
    DSReleaseMediaObject(object);  // a second release is ignored
    EXPECT_EQ(DSGetAnotherMediaObject(u"x", &object, 0), nullptr);
    // The MKV fixture starts at 3 ms, and (1000 - 3) / 40 = 24.9 is still frame 24.
    EXPECT_EQ(FrameAt(*another, 1000), 24 - 0);
    DSReleaseMediaObject(another);
    DSReleaseMediaObject(nullptr);
}

TEST(MediaObject, StreamInformationByPath)
{
    tagSTREAM_INFORMATION info;
    info.startOffset = 1234;
    ASSERT_EQ(DSGetFileStreamInfo(FixturePath("frames.wmv").toStdU16String().c_str(), &info), 1);
    EXPECT_EQ(info.mediaType, mediatype::WindowsMediaVideo);
    EXPECT_EQ(info.startOffset, 1234u) << "the caller's fields stay";
    tagSTREAM_INFORMATION fromSecond;
    // When the first path cannot be opened, the second one is tried and its description returned.
    EXPECT_EQ(DSGetMediaFileInfo(u"/no/such/file", FixturePath("frames.ogg").toStdU16String().c_str(), &fromSecond), win::S_OK);
    EXPECT_EQ(fromSecond.mediaType, mediatype::Ogg);
    // This function reports failure as 0, while DSGetMediaFileInfo returns an HRESULT.
    EXPECT_EQ(DSGetFileStreamInfo(u"/no/such/file", &info), 0);
    EXPECT_EQ(DSGetMediaFileInfo(FixturePath("frames.ogg").toStdU16String().c_str(), nullptr, nullptr), win::E_POINTER);

    // A caller's shorter record is filled only as far as it reaches.
    tagSTREAM_INFORMATION shortRecord;
    // A record of 12 bytes takes in mediaType but ends before width, so the 7 set below must
    // survive the call.
    shortRecord.cbSize = 12;
    shortRecord.width = 7;
    ASSERT_EQ(DSGetFileStreamInfo(FixturePath("frames.wmv").toStdU16String().c_str(), &shortRecord), 1);
    EXPECT_EQ(shortRecord.mediaType, mediatype::WindowsMediaVideo);
    EXPECT_EQ(shortRecord.width, 7);
}

TEST(MediaObject, StillPictureIsAVideoOfOneFrame)
{
    const int width = 40, height = 30;
    const std::size_t stride = win::DibRowStride(width, 24);
    // 40 bytes of header and 30 rows of 120 bytes make 3640. The zeroed memory leaves the picture
    // black apart from the one byte set below.
    win::HGLOBAL dib = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, 40 + stride * height);
    auto* header = static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(dib));
    *header = win::BITMAPINFOHEADER{};
    header->biWidth = width;
    header->biHeight = height;
    header->biBitCount = 24;
    // A 24-bit DIB has no colour table here, so the pixels follow the header directly.
    auto* pixels = reinterpret_cast<std::uint8_t*>(header + 1);
    pixels[0] = 200;  // the bottom left pixel's blue
    win::GlobalUnlock(dib);

    HRESULT hr = win::E_FAIL;
    ObjectPtr object(DSCreateImageObject(dib, 3000, &hr));
    win::GlobalFree(dib);  // the object keeps its own copy
    ASSERT_TRUE(object);
    EXPECT_EQ(object->IsImage(), 1);
    int videoMs = 0;
    EXPECT_EQ(object->GetDurations(&videoMs, nullptr), 1);
    EXPECT_EQ(videoMs, 3000);
    MapDib record;
    auto* frame = static_cast<win::HGLOBAL>(object->GetVideoFrameData(1500, &record, &hr));
    ASSERT_TRUE(frame);
    EXPECT_EQ(record.width, 40u);
    const auto* copy = static_cast<const std::uint8_t*>(win::GlobalLock(frame)) + 40;
    // The first pixel's blue must come through unchanged, and the blue of its neighbour, three
    // bytes on, must still be 0.
    EXPECT_EQ(copy[0], 200);
    EXPECT_EQ(copy[3], 0);
    win::GlobalUnlock(frame);
    win::GlobalFree(frame);

    // 16 bytes cannot hold even the 40-byte header.
    win::HGLOBAL junk = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, 16);
    EXPECT_FALSE(DSCreateImageObject(junk, 1000, &hr));
    EXPECT_EQ(hr, win::E_INVALIDARG);
    win::GlobalFree(junk);
}

// Damaged copies of every container: opening may fail, but nothing read from what opens crashes
// or hangs.
TEST(MediaObject, DamagedFilesAreReadSafely)
{
    TempHome home;
    // A fixed seed damages the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(29);
    for (const FrameFixture& fixture : kFrameFixtures) {
        const QByteArray original = ReadFile(FixturePath(fixture.name));
        ASSERT_FALSE(original.isEmpty());
        QByteArray mutated = original;
        for (int i = 0; i < 40; ++i) mutated[int(random() % unsigned(mutated.size()))] = char(random());
        // Three copies are cut short, at a third, at two thirds and at 200 bytes; the other keeps
        // its length but has up to 40 bytes overwritten.
        const QByteArray damaged[] = {original.left(original.size() / 3), original.left(original.size() * 2 / 3),
                                      mutated, original.left(200)};
        int copy = 0;
        for (const QByteArray& bytes : damaged) {
            // The running number gives each copy its own file, such as "0_frames.mp4", and keeps
            // the extension.
            const QString path = home.filePath(QString::number(copy++) + "_" + fixture.name);
            WriteFile(path, bytes);
            ObjectPtr object = Open(path);
            if (!object) continue;
            // The positions go forward, back and far past the end, to drive seeking through the
            // damage. The returned index is ignored, but the checks inside FrameAt still hold for
            // any frame that comes.
            for (int ms : {0, 1500, 600, 30000}) FrameAt(*object, ms);
            AudioOf(*object, 0, 2000);
            AudioOf(*object, 1000, 1200);
            tagSTREAM_INFORMATION info;
            DSGetObjectStreamInfo(object.get(), &info);
        }
    }
}

// A 5 KB file (found by fuzzing) whose header declares 32 x 24 pictures and whose first picture
// claims 9504 x 6144: decoding it on every thread at once would take gigabytes. That picture is
// refused; the pictures of the declared size still come.
TEST(MediaObject, PicturesFarBeyondTheirHeaderAreRefused)
{
    ObjectPtr object = Open(QStringLiteral(QZ_FUZZ_CORPUS "/fuzz_ingestor_media_object/slow-vp8-picture-far-beyond-header.mkv"));
    ASSERT_TRUE(object);
    int largest = 0;
    for (int ms = 0; ms <= 400; ms += 100) {
        int width = 0, height = 0;
        // Only -2 is left out: a frame whose blocks cannot be read gives -1, yet its size still
        // counts.
        if (FrameAt(*object, ms, &width, &height) != -2) largest = std::max(largest, width * height);
    }
    // Equality checks both sides: at least one picture of the declared size came, and none was
    // larger.
    EXPECT_EQ(largest, 32 * 24);
}

}  // namespace
