// Reading a decoder's output formats into the stream information (the 1088 rule, the aspect from
// pixels per metre and from the second video header, the wave format), codec names, and splicing
// a processing filter in front of the video renderer.
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::FakeRenderer;
using dshowtest::FakeSource;
using dshowtest::SilentAudioRenderer;

// A filter whose one output offers `type`, connected to a renderer in a graph of its own.
struct ConnectedOutput {
    // The source offers `type` and the renderer accepts the same one, so the output pin carries
    // exactly the format under test. The pins are looked up by the names "Out 1" and "In". A
    // failed connection is recorded but does not stop the constructor, so the caller's own
    // assertion on ReadOutputFormats follows it.
    explicit ConnectedOutput(const MediaType& type)
    {
        source = ComPtr<IBaseFilter>(new FakeSource(GUID_NULL, {type}));
        renderer = ComPtr<IBaseFilter>(new FakeRenderer(GUID_NULL, type));
        graph->AddFilter(source.get(), u"decoder");
        graph->AddFilter(renderer.get(), u"renderer");
        ComPtr<IPin> out;
        ComPtr<IPin> in;
        source->FindPin(u"Out 1", out.put());
        renderer->FindPin(u"In", in.put());
        // ConnectDirect puts no converter between the two pins, unlike an ordinary Connect, which
        // could leave the decoder's output with some other format.
        EXPECT_EQ(S_OK, graph->ConnectDirect(out.get(), in.get(), &type));
    }
    // Initialised in place, so the graph exists before the constructor's body adds filters to it.
    ComPtr<IGraphBuilder> graph = dshowtest::NewGraph();
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> renderer;
};

// `sourceHeight` goes into the source rectangle and `height` into the bitmap header, so a row can
// make the coded and the shown height differ, as with 1088 and 1080.
MediaType VideoInfoType(int width, int height, int sourceHeight, int xPels, int yPels)
{
    MediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    VIDEOINFOHEADER header{};
    header.rcSource = {0, 0, width, sourceHeight};
    // Counted in units of 100 ns: 10,000,000 / 400,000 gives the 25 frames per second that the
    // rows using this header expect.
    header.AvgTimePerFrame = 400000;
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biXPelsPerMeter = xPels;
    header.bmiHeader.biYPelsPerMeter = yPels;
    type.setFormat(FORMAT_VideoInfo, header);
    return type;
}

// Here the header itself names the picture aspect. Pixels per metre stay zero and the source
// rectangle has the full height, so neither of those rules can affect the result.
MediaType VideoInfo2Type(int width, int height, int aspectX, int aspectY)
{
    MediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    VIDEOINFOHEADER2 header{};
    header.rcSource = {0, 0, width, height};
    // 10,000,000 / 333,667 is about 29.97 frames per second.
    header.AvgTimePerFrame = 333667;
    header.dwPictAspectRatioX = DWORD(aspectX);
    header.dwPictAspectRatioY = DWORD(aspectY);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    type.setFormat(FORMAT_VideoInfo2, header);
    return type;
}

// The player is built but never opened. The tests hand a connected filter straight to
// ReadOutputFormats and look at what it leaves in the stream information.
class StreamInfoTest : public ::testing::Test {
protected:
    StreamInfoTest()
        : request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(264, 200, 320, 240, 2000), &parent),
          made(MakePlayer(request))
    {
    }
    // Members are initialised in this order, and each needs the one before: the request takes the
    // address of `parent`, and the player is made from the request.
    QWidget parent;
    Request request;
    std::unique_ptr<TestGraphPlayer> made;
};

TEST_F(StreamInfoTest, OutputFormatsSetSizeRateAndAspect)
{
    struct Case {
        const char* what;
        MediaType type;
        // The aspect put into the stream information before the formats are read; 0, 0 stands for
        // none known yet.
        int storedX, storedY;
        int width, height, aspectX, aspectY;
        double rate;
    };
    // In the "pixels per metre" row the picture is 720 / 2835 metres wide and 576 / 3780 high.
    // That makes 720 * 3780 : 576 * 2835, or 2,721,600 : 1,632,960, which reduces to 5:3. Equal
    // densities say nothing new, so 16:9 stays for a 640 by 480 picture. A height of -576 has to
    // be reported as 576.
    const Case cases[] = {
        {"1088 shown as 1080", VideoInfoType(1920, 1088, 1080, 0, 0), 0, 0, 1920, 1080, 0, 0, 25},
        {"1088 meant", VideoInfoType(1920, 1088, 1088, 0, 0), 0, 0, 1920, 1088, 0, 0, 25},
        {"bottom-up height", VideoInfoType(720, -576, 576, 0, 0), 0, 0, 720, 576, 0, 0, 25},
        {"pixels per metre", VideoInfoType(720, 576, 576, 2835, 3780), 0, 0, 720, 576, 5, 3, 25},
        {"square pixels keep the aspect", VideoInfoType(640, 480, 480, 2835, 2835), 16, 9, 640, 480, 16, 9, 25},
        {"no pixels per metre", VideoInfoType(640, 480, 480, 0, 0), 16, 9, 640, 480, 16, 9, 25},
        {"second header, none stored", VideoInfo2Type(1440, 1080, 16, 9), 0, 0, 1440, 1080, 16, 9, 29.97},
        {"second header, stored kept", VideoInfo2Type(1440, 1080, 16, 9), 4, 3, 1440, 1080, 4, 3, 29.97},
    };
    for (const Case& c : cases) {
        ConnectedOutput output(c.type);
        // All rows share one player, so the aspect left by the row before must be overwritten,
        // even with zeros; otherwise it would count as stored.
        made->info().aspectX = c.storedX;
        made->info().aspectY = c.storedY;
        ASSERT_EQ(1, made->ReadOutputFormats(output.source.get())) << c.what;
        const tagSTREAM_INFORMATION& info = made->streamInfo();
        EXPECT_EQ(c.width, info.width) << c.what;
        EXPECT_EQ(c.height, info.height) << c.what;
        EXPECT_EQ(c.aspectX, info.aspectX) << c.what;
        EXPECT_EQ(c.aspectY, info.aspectY) << c.what;
        EXPECT_NEAR(c.rate, info.frameRate, 0.01) << c.what;
    }
    // With no filter there is nothing to read, and the answer is 0 instead of the 1 given for a
    // connected output.
    EXPECT_EQ(0, made->ReadOutputFormats(nullptr));
}

TEST_F(StreamInfoTest, WaveFormatIsCopiedAndZeroBitsBecomeSixteen)
{
    MediaType type;
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_PCM;
    win::WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = 2;
    wave.nSamplesPerSec = 48000;
    // The value under test: a zero sample size has to come out as 16, while channels and sample
    // rate pass through unchanged.
    wave.wBitsPerSample = 0;
    type.setFormat(FORMAT_WaveFormatEx, wave);
    ConnectedOutput output(type);
    ASSERT_EQ(1, made->ReadOutputFormats(output.source.get()));
    EXPECT_EQ(2, made->streamInfo().waveFormat.nChannels);
    EXPECT_EQ(48000u, made->streamInfo().waveFormat.nSamplesPerSec);
    EXPECT_EQ(16, made->streamInfo().waveFormat.wBitsPerSample);
}

// The calls share one buffer and their order matters, because an unknown subtype leaves a text
// that is already there and fills in the fallback only when the buffer is empty.
TEST(CodecNames, TableMatchesAndUnknownSubtypes)
{
    char16_t text[128] = u"Kept";
    const GUID h264 = FourCCSubtype(MakeFourCC('H', '2', '6', '4'));
    const GUID unknown = Guid("01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ(1, CGraphPlayer::CodecNameForSubtype(&unknown, text));
    EXPECT_EQ(std::u16string(u"Kept"), std::u16string(text));
    // A terminator in the first place makes the string empty, which is enough to bring out the
    // fallback name.
    text[0] = 0;
    CGraphPlayer::CodecNameForSubtype(&unknown, text);
    EXPECT_EQ(std::u16string(u"Unknown Codec"), std::u16string(text));
    // The buffer still holds "Unknown Codec", so this also shows that a known subtype replaces
    // existing text.
    CGraphPlayer::CodecNameForSubtype(&h264, text);
    EXPECT_EQ(std::u16string(u"H264"), std::u16string(text));
    const GUID aac = FourCCSubtype(0x00FF);
    CGraphPlayer::CodecNameForSubtype(&aac, text);
    EXPECT_EQ(std::u16string(u"Veltrane-AAC"), std::u16string(text));
    EXPECT_EQ(0, CGraphPlayer::CodecNameForSubtype(nullptr, text));
}

class SpliceTest : public ::testing::Test {
protected:
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
};

TEST_F(SpliceTest, AFilterAlreadyPresentIsTakenWithoutASecondOne)
{
    parent.resize(320, 240);
    // Counts how many snapshot filters get created. It is declared before the class registration
    // whose callback refers to it, so it outlives that callback.
    int made = 0;
    ScopedFilterClass snapshotClass(player::clsid::Snapshot,
                                    RecordingClass({player::iid::SnapshotImage}, [&](RecordingFilter*) { ++made; }));
    Request request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(264, 200, 320, 240, 2000),
                    &parent, 0x200);
    auto player = MakePlayer(request);
    // The snapshot filter takes no pins here: the splice fails, the stream is put back, and the
    // filter stays in the graph.
    ASSERT_EQ(S_OK, player->Open());
    EXPECT_EQ(1, made);
    EXPECT_FALSE(player->effectReady());
    EXPECT_EQ(S_OK, player->CheckVideoConnected());
    // A second splice finds it and takes the success road.
    EXPECT_EQ(S_OK, player->SpliceSnapshotFilter(nullptr));
    // Still one: the second splice reused the filter left in the graph and created no other.
    EXPECT_EQ(1, made);
    EXPECT_TRUE(player->effectReady());
}

}  // namespace
}  // namespace playertest
