// The stream chain player builds each container's chain from the source to the renderers; the
// elementary stream player renders raw H.264 through the demultiplexer. Both tell the audio
// decoders whether to decode AC-3.
#include "engine/player/decoder_placement.h"
#include "engine/player/elementary_stream_player.h"
#include "engine/player/play_flags.h"
#include "engine/player/player_factory.h"
#include "engine/player/stream_chain_player.h"
#include "tests/engine/players/exports_playback.h"
#include "tests/engine/players/source_graph.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::FilterNames;
using dshowtest::SilentAudioRenderer;
using dshowtest::WaitFor;
using player::CElementaryStreamPlayer;
using player::CStreamChainPlayer;

class ProbedChainPlayer : public CStreamChainPlayer {
public:
    using CStreamChainPlayer::CStreamChainPlayer;
    using CStreamChainPlayer::m_audioFound;
    using CStreamChainPlayer::m_graph;
    using CStreamChainPlayer::m_rendererPreference;
    using CStreamChainPlayer::m_sourceClsid;
    using CStreamChainPlayer::m_videoFound;
    using CStreamChainPlayer::m_videoRenderer;
    using CStreamChainPlayer::PlaceContainer;
};

class ProbedElementaryPlayer : public CElementaryStreamPlayer {
public:
    using CElementaryStreamPlayer::CElementaryStreamPlayer;
    using CElementaryStreamPlayer::m_graph;
    using CElementaryStreamPlayer::m_lastError;
    using CElementaryStreamPlayer::m_sourceClsid;
    using CElementaryStreamPlayer::m_videoRenderer;
};

int CountOf(const QStringList& names, const char* name) { return int(names.count(QString::fromLatin1(name))); }

// A player of `Probe` for a fixture, with its stream information.
template <class Probe>
struct Made {
    Made(const char* fixture, tagSTREAM_INFORMATION info, std::uint32_t flags = 0)
        : request(testsupport::FixturePath(QString::fromLatin1(fixture)), info, &parent, flags)
    {
        request.request.notifyWindow = &sink;
        player = std::make_unique<Probe>(&request.request, &hr);
    }
    QWidget parent;
    MessageSink sink;
    Request request;
    HRESULT hr = E_FAIL;
    std::unique_ptr<Probe> player;
};

bool PlaysToCompletion(IGraphBuilder* graph)
{
    ComPtr<IMediaControl> control = QueryAs<IMediaControl>(graph);
    ComPtr<IMediaEvent> events = QueryAs<IMediaEvent>(graph);
    if (!control || !events || Failed(control->Run())) return false;
    long code = 0;
    const bool completed = events->WaitForCompletion(10000, &code) == S_OK;
    control->Stop();
    return completed;
}

TEST(StreamChainPlayer, BuildsTheChainOfEachContainer)
{
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    struct Case {
        const char* fixture;
        int subType;
        HRESULT result;
        bool audio;
        bool video;
        GUID sourceClsid;
        bool playToEnd;  // the longer fixtures are only built
    };
    const std::vector<Case> cases = {
        {"mi_pcm.wav", 1, S_OK, true, false, CLSID_WAVEParser, true},
        {"frames.avi", 256, S_OK, true, true, CLSID_AviSplitter, true},
        {"frames.ts", 257, S_OK, true, true, player::clsid::TsDemultiplexer, false},
        {"short.mp4", 304, S_OK, true, true, Guid("A14CA03A-EC25-4D32-95B4-F03BA27B3D65"), false},
        {"mi_pcm.wav", 5, E_FAIL, false, false, GUID{}, false},  // no chain for this container
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " " << c.subType);
        Made<ProbedChainPlayer> made(c.fixture, StreamInfo(768, c.subType, 320, 240, 1000));
        SourceGraph graph(made.request.path);
        graph.GiveTo(*made.player);
        EXPECT_EQ(made.player->RenderSource(graph.source.get(), graph.builder.get()), c.result);
        EXPECT_EQ(made.player->m_audioFound, c.audio);
        EXPECT_EQ(made.player->m_videoFound, c.video);
        EXPECT_EQ(made.player->m_sourceClsid, c.sourceClsid);
        if (c.playToEnd) {
            EXPECT_TRUE(PlaysToCompletion(graph.graph.get()));
        }
    }
}

// An MP3 stream that the first splitter will not take gets the MPEG-1 splitter beside it; having no
// picture, it keeps no video renderer.
TEST(StreamChainPlayer, Mp3StreamsFallBackToTheMpeg1SplitterWithoutAVideoRenderer)
{
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ScopedFilterClass firstSplitter{player::clsid::WmvAsfSplitter, RecordingClass({}, nullptr)};
    Made<ProbedChainPlayer> made("mi_cbr.mp3", StreamInfo(768, 2, 0, 0, 2000));
    SourceGraph graph(made.request.path);
    graph.GiveTo(*made.player);
    ASSERT_EQ(made.player->RenderSource(graph.source.get(), graph.builder.get()), S_OK);
    const QStringList names = FilterNames(graph.graph.get());
    EXPECT_EQ(CountOf(names, "Mpeg Splitter"), 1) << names.join(u',').toStdString();
    EXPECT_EQ(CountOf(names, "Veltrane WMV/ASF Splitter") + CountOf(names, "VelACM L3 Decoder"), 1);
    EXPECT_TRUE(made.player->m_audioFound);
    EXPECT_TRUE(PlaysToCompletion(graph.graph.get()));
}

// An AVI file whose video stream is DV is rendered through the DV decoder, without the DV splitter.
TEST(StreamChainPlayer, DvVideoIsRenderedThroughTheDvDecoder)
{
    Made<ProbedChainPlayer> made("mi_dv.avi", StreamInfo(768, 256, 720, 576, 80));
    SourceGraph graph(made.request.path);
    graph.GiveTo(*made.player);
    ASSERT_EQ(made.player->RenderSource(graph.source.get(), graph.builder.get()), S_OK);
    EXPECT_TRUE(made.player->m_videoFound);
    const QString connections = dshowtest::Connections(graph.graph.get()).join(u',');
    EXPECT_TRUE(connections.contains(QStringLiteral(">DV Video Codec."))) << connections.toStdString();
    EXPECT_EQ(CountOf(FilterNames(graph.graph.get()), "DVAVI Splitter"), 0);
    EXPECT_EQ(made.player->m_sourceClsid, CLSID_AviSplitter);
    EXPECT_TRUE(PlaysToCompletion(graph.graph.get()));
}

TEST(StreamChainPlayer, MissingSplittersEndWithTheirCodes)
{
    struct Case {
        const char* fixture;
        int subType;
        std::vector<GUID> hidden;
        HRESULT result;
    };
    const std::vector<Case> cases = {
        {"mi_pcm.wav", 1, {CLSID_WAVEParser}, player::kNoWaveParser},
        {"mi_cbr.mp3", 2, {CLSID_MPEG1Splitter, player::clsid::WmvAsfSplitter}, player::kNoMpegAudioSplitter},
        {"frames.ts", 257, {player::clsid::TsDemultiplexer, Guid("D5F9370B-E232-464F-BE29-A885B1248093")},
         player::kNoMpegSplitter},
        {"mi_pcm.wav", 7, {Guid("3D0BEBE6-8438-4C7A-BA0E-0669C9CB807D")}, player::kNoLpcmParser},
        {"short.mp4", 262, {Guid("81719985-2940-4577-928E-B3C08E11B4D6")}, player::kNoDvrMsSplitter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subType);
        std::vector<std::unique_ptr<ScopedFilterClass>> hidden;
        for (const GUID& id : c.hidden) hidden.push_back(std::make_unique<ScopedFilterClass>(id, std::nullopt));
        Made<ProbedChainPlayer> made(c.fixture, StreamInfo(768, c.subType, 320, 240, 1000));
        SourceGraph graph(made.request.path);
        graph.GiveTo(*made.player);
        EXPECT_EQ(made.player->RenderSource(graph.source.get(), graph.builder.get()), c.result);
    }
}

TEST(StreamChainPlayer, SmallStreamsThatCannotSeekTakeThePlainRenderer)
{
    struct Case {
        int width;
        int height;
        bool notSeekable;
        int preference;
    };
    for (const Case& c : {Case{640, 480, true, 0}, Case{641, 480, true, 2}, Case{320, 240, false, 2}}) {
        tagSTREAM_INFORMATION info = StreamInfo(768, 257, c.width, c.height, 1000);
        info.notSeekable = c.notSeekable;
        Made<ProbedChainPlayer> made("frames.ts", info);
        EXPECT_EQ(made.player->AddPreferredDecoders(), 1);
        EXPECT_EQ(made.player->m_rendererPreference, c.preference) << c.width;
    }
}

// Without a network source filter, a stream of media type 768 cannot be opened.
TEST(StreamChainPlayer, WithoutANetworkSourceTheStreamIsRefused)
{
    QWidget parent;
    Request request(QStringLiteral("http://127.0.0.1:9/stream.wav"), StreamInfo(768, 1, 0, 0, 0), &parent);
    HRESULT hr = S_OK;
    EXPECT_EQ(player::CreatePlayer(&request.request, &hr), nullptr);
    EXPECT_EQ(hr, player::kNetSourceMissing);
}

// Both players tell the audio decoder, or else the MPEG audio decoder, whether to decode AC-3; only
// the chain adds the AC-3 decoder when neither switch was there.
TEST(AudioDecoderPlacement, Ac3FollowsPlayFlagBit10)
{
    const GUID audioDecoder = player::clsid::AudioPostDecoder;
    const GUID mpegAudioDecoder = player::placed::MpegAudioDecoder;
    struct Case {
        bool chain;
        std::uint32_t flags;
        bool audioDecoder;
        bool mpegAudioDecoder;
        std::intptr_t switchValue;  // -1: no switch called
        int ac3Decoders;
    };
    const std::vector<Case> cases = {
        {true, 0, true, true, 1, 0},
        {true, player::kFlagNoAc3, true, true, 0, 0},
        {false, player::kFlagNoAc3, false, true, 0, 0},
        {true, 0, false, false, -1, 1},
        {true, player::kFlagNoAc3, false, false, -1, 0},
        {false, 0, false, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chain << " " << c.flags << " " << c.audioDecoder << c.mpegAudioDecoder);
        std::intptr_t value = -1;
        const RecordingFilter::Handler record = [&](const GUID&, unsigned, const std::intptr_t* args) {
            value = args[0];
            return S_OK;
        };
        std::optional<FilterClass> audio;
        std::optional<FilterClass> mpeg;
        if (c.audioDecoder) audio = RecordingClass({player::iid::AudioEffect}, nullptr, record);
        if (c.mpegAudioDecoder) mpeg = RecordingClass({player::placed::MpegAudioAc3Switch}, nullptr, record);
        ScopedFilterClass audioClass{audioDecoder, audio};
        ScopedFilterClass mpegClass{mpegAudioDecoder, mpeg};
        ScopedFilterClass hdClass{player::clsid::AudioPostDecoderHd, std::nullopt};

        const int type = c.chain ? 768 : 267;
        int ac3 = 0;
        if (c.chain) {
            Made<ProbedChainPlayer> made("frames.ts", StreamInfo(type, 257, 320, 240, 1000), c.flags);
            SourceGraph graph(made.request.path);
            graph.GiveTo(*made.player);
            ComPtr<IBaseFilter> splitter;
            ASSERT_EQ(made.player->PlaceContainer(&splitter), S_OK);
            ac3 = CountOf(FilterNames(graph.graph.get()), "Veltrane AC3 Audio Decoder");
        } else {
            Made<ProbedElementaryPlayer> made("pa_video.h264", StreamInfo(type, 0, 160, 120, 1000), c.flags);
            SourceGraph graph(made.request.path);
            graph.GiveTo(*made.player);
            ASSERT_EQ(made.player->AddPreferredDecoders(), 1);
            ac3 = CountOf(FilterNames(graph.graph.get()), "Veltrane AC3 Audio Decoder");
        }
        EXPECT_EQ(value, c.switchValue);
        EXPECT_EQ(ac3, c.ac3Decoders);
    }
}

// A raw H.264 stream played from the demultiplexer to its end; a hardware decoder that does not
// connect stays in the graph while the ordinary path shows the video.
TEST(ElementaryStreamPlayer, PlaysFromTheDemultiplexer)
{
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ScopedFilterClass hardware{player::clsid::HardwareDecoder, RecordingClass({}, nullptr)};
    for (const std::uint32_t flags : {0u, player::kFlagHwDecoder}) {
        SCOPED_TRACE(flags);
        // Type 268 takes the file source and renders through the demultiplexer; no VC-1 encoder exists
        // to make a fixture, and the demultiplexer parses either kind of stream.
        Made<ProbedElementaryPlayer> made("pa_video.h264", StreamInfo(268, 0, 160, 120, 1000), flags);
        ASSERT_EQ(made.hr, S_OK);
        ASSERT_EQ(made.player->Open(), S_OK);
        EXPECT_EQ(made.player->m_sourceClsid, player::clsid::TsDemultiplexer);
        EXPECT_EQ(made.player->CheckVideoConnected(), S_OK);
        EXPECT_EQ(CountOf(FilterNames(made.player->graph()), "BroadCom Video Decoder"), flags ? 1 : 0);
        ASSERT_EQ(made.player->PlayStart(), 1);
        EXPECT_TRUE(WaitFor([&] { return made.sink.has(player::kNotifyMessage, player::kPlaybackFinished); }, 10000));
    }
}

// A raw H.264 stream tells no length of its own, so the media information has none: played with the
// flag that takes the graph's length, the demultiplexer reads the stream through once for it, and the
// stream plays, seeks and closes through the exports like any file.
TEST_F(ExportsPlayback, RawH264PlaysSeeksAndClosesThroughTheExports)
{
    MPPlayer made = Open("pa_video.h264", player::kFlagTakeGraphDuration);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<player::CElementaryStreamPlayer*>(made), nullptr);
    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(MPGetPlayInfo(made, &info), S_OK);
    EXPECT_NEAR(info.videoDuration, 1000, 100);
    EXPECT_EQ(MPPlaySetPosition(made, 500), S_OK);
    EXPECT_EQ(MPPlayStart(made), S_OK);
    EXPECT_TRUE(PlaysToItsEnd());
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

TEST(ElementaryStreamPlayer, SplitterLookUpByStreamKind)
{
    ScopedFilterClass noDemux{player::clsid::TsDemultiplexer, std::nullopt};
    // A VC-1 stream needs the demultiplexer: no MP4 source is looked for.
    {
        Made<ProbedElementaryPlayer> made("pa_video.h264", StreamInfo(268, 0, 160, 120, 1000));
        SourceGraph graph(made.request.path);
        graph.GiveTo(*made.player);
        ComPtr<IBaseFilter> mp4 = CreateInstance<IBaseFilter>(player::clsid::Mp4Source);
        graph.graph->AddFilter(mp4.get(), u"MP4 source");
        EXPECT_EQ(made.player->RenderSource(graph.source.get(), graph.builder.get()), E_FAIL);
        EXPECT_EQ(made.player->m_lastError, player::kNoVc1Splitter);
        EXPECT_EQ(made.player->m_sourceClsid, GUID{});
    }
    // Raw H.264 is split by the MP4 file source when the demultiplexer is missing.
    for (const bool withMp4Source : {false, true}) {
        Made<ProbedElementaryPlayer> made("pa_video.h264", StreamInfo(267, 0, 160, 120, 1000));
        SourceGraph graph(made.request.path);
        graph.GiveTo(*made.player);
        if (withMp4Source) {
            ComPtr<IBaseFilter> mp4 = CreateInstance<IBaseFilter>(player::clsid::Mp4Source);
            graph.graph->AddFilter(mp4.get(), u"MP4 source");
        }
        made.player->RenderSource(graph.source.get(), graph.builder.get());
        EXPECT_EQ(made.player->m_sourceClsid, withMp4Source ? player::clsid::Mp4Source : GUID{});
        if (!withMp4Source) {
            EXPECT_EQ(made.player->m_lastError, player::kNoH264Splitter);
        }
    }
}

}  // namespace
}  // namespace playertest
