// The AAC encoder filter against a recording encoder bridge: its settings, the types it takes and
// gives, the framing of PCM into 1024-sample frames with their times, and the end of a stream.
#include "filters/aac/audiopress_filter.h"
#include "tests/filters/aac/pcm_type.h"
#include "tests/filters/filter_harness.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>

namespace filtertest {
namespace {

using audiopress::AudiopressFilter;
using audiopress::IAudiopress;

// Watches the AAC filter from both sides: what reaches the encoder bridge and what leaves the
// output pin. The fixture copies the fake bridge into a folder of its own, hands that folder to
// the filter and opens the same file itself to read the recorded frames and parameters. Recorded
// is the memory layout shared with that library, so its fields must match the fake's struct in
// type and order. Encoding runs on a streaming thread, so tests wait for a frame count or the end
// of the stream before they check.
struct Recorded {
    std::int32_t bytes;
    std::int64_t start;
    std::int64_t end;
    std::uint8_t first[8];
};

// Bytes whose value tells their position (in 16-bit steps), so frames can be traced to the input.
std::vector<BYTE> Counting(std::size_t count, std::size_t from)
{
    std::vector<BYTE> bytes(count);
    // Two neighbouring bytes share a value, which wraps after 512 bytes: position 10,000 gives
    // 5,000, kept as 136.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = BYTE((from + i) / 2);
    return bytes;
}

class AudiopressFilterTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        // The folder has to exist first, as QFile::copy does not create it.
        QDir().mkpath(bridgeFolder);
        ASSERT_TRUE(QFile::copy(testsupport::StagePath(QStringLiteral("lib/libaudiopress_fake_bridge.so")),
                                bridgeFolder + QStringLiteral("/libMftbridge.so")));
        // The recorded frames are globals of the library, so the test has to open the very file
        // the filter loads, not the staged one it was copied from.
        bridge = modules::LoadByPath(bridgeFolder + QStringLiteral("/libMftbridge.so"));
        ASSERT_TRUE(bridge) << bridge.error.toStdString();
    }
    // GoogleTest calls this before the fixture's members are destroyed, so the filter still exists
    // when this handle closes.
    void TearDown() override { bridge.close(); }

    // The fake fills in no more than 64 entries but returns its full count, so the result is cut
    // to the smaller of the two.
    std::vector<Recorded> Frames() const
    {
        std::vector<Recorded> frames(64);
        const int count = bridge.function<int (*)(Recorded*, int)>("fake_bridge_frames")(frames.data(), int(frames.size()));
        frames.resize(std::min<std::size_t>(std::size_t(count), frames.size()));
        return frames;
    }
    // Gives the parameters last handed to the bridge, so it says something about the filter only
    // after an encoder was set up.
    mftbridge::EncoderParams Params() const
    {
        mftbridge::EncoderParams params;
        bridge.function<void (*)(mftbridge::EncoderParams*)>("fake_bridge_params")(&params);
        return params;
    }

    // Has to stay above filter, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    const QString bridgeFolder = home.filePath(QStringLiteral("bridge"));
    modules::Library bridge;
    ComPtr<AudiopressFilter> filter = MakeObject<AudiopressFilter>(audiopress::CLSID_AudiopressFilter, QStringList{bridgeFolder});
};

TEST_F(AudiopressFilterTest, KeepsOnlyBitRatesItCanEncode)
{
    const ComPtr<IAudiopress> settings = QueryAs<IAudiopress>(static_cast<IBaseFilter*>(filter.get()));
    ASSERT_TRUE(settings);
    struct Case {
        LONG version, object, bitRate;
        HRESULT result;
        LONG expectedRate;
    };
    // The order matters, because one filter goes through all cases. The three refusals come first
    // and must leave the initial 96000 in place; the accepted rates then replace it.
    const Case cases[] = {
        {0, 1, 600000, E_UNEXPECTED, 96000}, {0, 1, 0, E_UNEXPECTED, 96000},     {1, 0, -5, E_UNEXPECTED, 96000},
        {1, 0, 512000, S_OK, 512000},        {0, 1, 32000, S_OK, 32000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, settings->SetEncoderParams(c.version, c.object, c.bitRate)) << c.bitRate;
        LONG version = -1, object = -1, bitRate = -1;
        EXPECT_EQ(S_OK, settings->GetEncoderParams(&version, &object, &bitRate));
        EXPECT_EQ(bitRate, c.expectedRate);
        // A refused call is checked for its bit rate alone; what happens to the other two values
        // is left open.
        if (c.result == S_OK) {
            EXPECT_EQ(std::make_pair(version, object), std::make_pair(c.version, c.object));
        }
    }
    CAUUID pages;
    ASSERT_EQ(S_OK, QueryAs<ISpecifyPropertyPages>(settings.get())->GetPages(&pages));
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_EQ(pages.pElems[0], audiopress::CLSID_AudiopressFilterProp);
    // By COM's rules the caller frees the array that GetPages allocated.
    CoTaskMemFree(pages.pElems);
}

TEST_F(AudiopressFilterTest, TakesSixteenBitPcmOfUpToEightChannels)
{
    MediaType video = PcmType(2, 44100, 16);
    video.majortype = MEDIATYPE_Video;
    MediaType floating = PcmType(2, 44100, 32);
    floating.subtype = MEDIASUBTYPE_IEEE_FLOAT;
    MediaType bare = PcmType(2, 44100, 16);
    bare.clearFormat();
    struct Case {
        const char* what;
        MediaType type;
        HRESULT result;
    };
    // A wrong major type or subtype gives E_INVALIDARG, while a missing or unsuitable wave format
    // gives S_FALSE. S_FALSE passes a plain success test, which is why the connection is tried
    // separately below. Eight and nine channels mark the two sides of the limit.
    const Case cases[] = {
        {"video", video, E_INVALIDARG},
        {"float", floating, E_INVALIDARG},
        {"no format", bare, S_FALSE},
        {"8-bit", PcmType(2, 44100, 8), S_FALSE},
        {"9 channels", PcmType(9, 44100, 16), S_FALSE},
        {"stereo", PcmType(2, 44100, 16), S_OK},
        {"8 channels", PcmType(8, 48000, 16), S_OK},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, filter->CheckInputType(c.type)) << c.what;

    // A refusal by S_FALSE keeps the pin unconnected.
    ComPtr<PushSource> source = MakeObject<PushSource>(PcmType(2, 44100, 8), 4096);
    EXPECT_TRUE(Failed(source->pin()->Connect(filter->input(), nullptr)));
    EXPECT_FALSE(filter->input()->isConnected());
}

TEST_F(AudiopressFilterTest, WithoutTheBridgeTheInputCannotConnect)
{
    const ComPtr<AudiopressFilter> alone =
        MakeObject<AudiopressFilter>(audiopress::CLSID_AudiopressFilter, QStringList{home.filePath(QStringLiteral("empty")), QString()});
    // The same stereo type is accepted when the bridge is at hand, so the refusal here comes from
    // the missing library and not from the format.
    EXPECT_EQ(HRESULT(-1), alone->CheckInputType(PcmType(2, 44100, 16)));
    ComPtr<PushSource> source = MakeObject<PushSource>(PcmType(2, 44100, 16), 4096);
    EXPECT_TRUE(Failed(source->pin()->Connect(alone->input(), nullptr)));
}

TEST_F(AudiopressFilterTest, CutsPcmIntoFramesAndPadsTheLastOne)
{
    const MediaType pcm = PcmType(2, 44100, 16);
    ComPtr<PushSource> source = MakeObject<PushSource>(pcm, 10000);
    ComPtr<CaptureSink> sink = MakeObject<CaptureSink>(MEDIATYPE_Audio);
    const Unlink unlink{source.get(), filter.get(), sink.get()};
    ASSERT_EQ(S_OK, ConnectAndStart(source.get(), filter.get(), sink.get(), pcm));

    // The output type: raw AAC with the bridge's decoder configuration after the wave format.
    const MediaType& output = sink->pin()->currentType();
    EXPECT_EQ(output.subtype, audiopress::MEDIASUBTYPE_RawAac);
    ASSERT_TRUE(output.waveFormat());
    EXPECT_EQ(output.waveFormat()->wFormatTag, 255);
    EXPECT_EQ(output.waveFormat()->nChannels, 2);
    // These are the two bytes the fake returns as its configuration, so finding them here shows
    // that they travelled from the bridge into the output type.
    EXPECT_EQ(output.extraData(), (std::vector<BYTE>{0x12, 0x10}));

    // The block align of 4 is 2 channels * 16 / 8, and 96000 is the rate the filter starts with,
    // as no settings were changed.
    const mftbridge::EncoderParams params = Params();
    EXPECT_EQ(std::make_tuple(params.bitsPerSample, params.sampleRate, params.channels, params.blockAlign, params.bitRate),
              std::make_tuple(16, 44100, 2, 4, 96000));

    // Times are in units of 100 ns: the stream starts at half a second, and a frame of 1024
    // samples at 44.1 kHz lasts 232,199 units.
    constexpr REFERENCE_TIME kStart = 5'000'000;
    constexpr REFERENCE_TIME kInterval = 232'199;
    ASSERT_EQ(S_OK, source->Push(Counting(10000, 0), kStart));
    // Push returns before the streaming thread has encoded, so the count is polled.
    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 2; }));
    // 10,000 bytes: two frames of 4,096 bytes, 1,808 bytes wait.
    std::vector<Recorded> frames = Frames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].bytes, 4096);
        EXPECT_EQ(frames[i].start, kStart + REFERENCE_TIME(i) * kInterval);
        EXPECT_EQ(frames[i].end, frames[i].start + kInterval);
    }
    // The next sample completes the waiting bytes first; its own start time no longer counts.
    ASSERT_EQ(S_OK, source->Push(Counting(10000, 10000), 0));
    ASSERT_EQ(S_OK, source->End());
    ASSERT_TRUE(sink->WaitForEnd());
    // Four frames take 16,384 bytes, and the remaining 3,616 are filled up to 4,096. With the
    // three silent frames that makes eight.
    frames = Frames();
    // 20,000 bytes: four whole frames, the padded rest, and three silent frames.
    ASSERT_EQ(frames.size(), 8u);
    // Frame 2 starts at byte 8,192, among the 1,808 bytes left waiting by the first push, so it
    // spans both pushes. Frame 4 starts at byte 16,384 and holds the padded rest.
    EXPECT_EQ(frames[2].first[0], Counting(1, 8192)[0]);
    EXPECT_EQ(frames[4].first[0], Counting(1, 16384)[0]);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].start, kStart + REFERENCE_TIME(i) * kInterval);
    for (std::size_t i = 5; i < frames.size(); ++i) EXPECT_EQ(std::vector<BYTE>(frames[i].first, frames[i].first + 8), std::vector<BYTE>(8, 0));

    // Every encoded frame went downstream with its frame's times.
    const std::vector<Delivered> delivered = sink->pin()->samples();
    ASSERT_EQ(delivered.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(delivered[i].timed);
        EXPECT_EQ(delivered[i].start, frames[i].start);
        // The fake turns each PCM frame into 8 bytes, whatever its size.
        EXPECT_EQ(delivered[i].bytes.size(), 8u);
    }
    StopAll(source.get(), filter.get(), sink.get());
    // Stopping the filter must delete the encoder it created; the fake counts creations against
    // deletions.
    EXPECT_EQ(0, bridge.function<int (*)()>("fake_bridge_live_encoders")());

    // Only the first run starts from its first sample's time: a stop clears the stream time.
    for (IMediaFilter* f : {static_cast<IMediaFilter*>(sink.get()), static_cast<IMediaFilter*>(filter.get()),
                            static_cast<IMediaFilter*>(source.get())})
        ASSERT_EQ(S_OK, f->Pause());
    // 4,096 bytes are exactly one stereo frame, so it is encoded without waiting for more input or
    // the end of the stream.
    ASSERT_EQ(S_OK, source->Push(Counting(4096, 0), kStart));
    // The fake keeps its list across the stop, so the second run's first frame is the ninth
    // record, at index 8.
    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 9; }));
    EXPECT_EQ(Frames()[8].start, 0);
}

TEST_F(AudiopressFilterTest, ANewInputTypeConnectsTheOutputAgain)
{
    ComPtr<PushSource> stereo = MakeObject<PushSource>(PcmType(2, 44100, 16), 10000);
    ComPtr<CaptureSink> sink = MakeObject<CaptureSink>(MEDIATYPE_Audio);
    ComPtr<PushSource> mono = MakeObject<PushSource>(PcmType(1, 48000, 16), 10000);
    const Unlink unlink{stereo.get(), mono.get(), filter.get(), sink.get()};
    ASSERT_EQ(S_OK, stereo->pin()->Connect(filter->input(), nullptr));
    ASSERT_EQ(S_OK, filter->output()->Connect(sink->pin(), nullptr));
    // Each pin holds its own end of the connection, so both are disconnected. The output stays
    // linked to the sink with the stereo type.
    stereo->pin()->Disconnect();
    filter->input()->Disconnect();

    ASSERT_EQ(S_OK, mono->pin()->Connect(filter->input(), nullptr));
    // Nobody connected the output again by hand: taking the mono input has to do it, and the
    // sink's type must then show the new format.
    ASSERT_TRUE(sink->pin()->isConnected());
    const win::WAVEFORMATEX* wave = sink->pin()->currentType().waveFormat();
    ASSERT_TRUE(wave);
    EXPECT_EQ(std::make_pair(int(wave->nChannels), wave->nSamplesPerSec), std::make_pair(1, DWORD(48000)));
}

TEST(AudiopressFrameInterval, IsTheFrameLengthTruncated)
{
    // 1024 * 10,000,000 / rate: 232,199.5 and 213,333.3 lose their fraction, while 8000 Hz divides
    // evenly.
    EXPECT_EQ(AudiopressFilter::FrameInterval(44100), 232199);
    EXPECT_EQ(AudiopressFilter::FrameInterval(48000), 213333);
    EXPECT_EQ(AudiopressFilter::FrameInterval(8000), 1280000);
}

}  // namespace
}  // namespace filtertest
