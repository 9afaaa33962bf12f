// The audio-file player and the audio library player: audio fixtures play through the exports; the
// audio-file player's filters by media type; the library player's answers without a graph.
#include "engine/player/audio_file_player.h"
#include "engine/player/audio_library_player.h"
#include "engine/player/play_flags.h"
#include "tests/engine/players/exports_playback.h"
#include "tests/engine/players/source_graph.h"

#include <QFile>

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::FilterNames;
using dshowtest::SilentAudioRenderer;
using dshowtest::WaitFor;
using player::CAudioFilePlayer;
using player::CAudioLibraryPlayer;

// The position and state of a player opened through the exports.
class AudioExports : public ExportsPlayback {
protected:
    win::DWORD Position(MPPlayer made)
    {
        win::DWORD ms = 0;
        EXPECT_EQ(MPPlayGetCurrPosition(made, &ms), S_OK);
        return ms;
    }
    win::DWORD State(MPPlayer made)
    {
        win::DWORD state = 9;
        EXPECT_EQ(MPPlayGetState(made, &state), S_OK);
        return state;
    }
};

// WAV, AAC and (with play flag bit 20) MP3 files reach the audio-file player, seek, and play to their end.
TEST_F(AudioExports, AudioFilesPlaySeekAndClose)
{
    struct Case {
        const char* fixture;
        win::DWORD flags;
    };
    for (const Case& c : {Case{"mi_pcm.wav", 0}, Case{"pa_tone.aac", 0}, Case{"mi_cbr.mp3", player::kFlagAudioEffectHd}}) {
        SCOPED_TRACE(c.fixture);
        sink.messages.clear();
        MPPlayer made = Open(c.fixture, c.flags);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(dynamic_cast<CAudioFilePlayer*>(made), nullptr);
        EXPECT_EQ(MPPlaySetPosition(made, 500), S_OK);
        EXPECT_EQ(Position(made), 500u);
        EXPECT_EQ(MPPlayStart(made), S_OK);
        EXPECT_EQ(State(made), 2u);
        EXPECT_TRUE(PlaysToItsEnd());
        EXPECT_EQ(MPPlayRelease(made), S_OK);
    }
}

// An MP3 file without play flag bit 20 is played by our audio library: it runs, seeks, pauses and
// stops, and its length is the library's.
TEST_F(AudioExports, Mp3FilesPlayThroughTheAudioLibrary)
{
    MPPlayer made = Open("mi_cbr.mp3");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(dynamic_cast<CAudioLibraryPlayer*>(made), nullptr);
    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(MPGetPlayInfo(made, &info), S_OK);
    EXPECT_NEAR(info.audioDuration, 2000, 100);
    EXPECT_EQ(State(made), 0u);

    EXPECT_EQ(MPPlayStart(made), S_OK);
    EXPECT_TRUE(WaitFor([&] { return State(made) == 2u && Position(made) > 0; }, 5000));
    EXPECT_EQ(MPPlaySetPosition(made, 1500), S_OK);
    EXPECT_GE(Position(made), 1500u);
    EXPECT_EQ(MPPlayPause(made), S_OK);
    EXPECT_TRUE(WaitFor([&] { return State(made) == 1u; }, 5000));
    EXPECT_EQ(MPPlaySetVolume(made, 40), S_OK);
    win::DWORD volume = 0;
    EXPECT_EQ(MPPlayGetVolume(made, &volume), S_OK);
    EXPECT_EQ(volume, 40u);
    win::HGLOBAL dib = nullptr;
    EXPECT_NE(MPPlaySnap(made, &dib, 0), S_OK);  // no picture
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(MPPlayStop(made), S_OK);
    EXPECT_EQ(State(made), 0u);

    // Played to its end, the file reports it and stops.
    EXPECT_EQ(MPPlaySetPosition(made, 1500), S_OK);
    EXPECT_EQ(MPPlayStart(made), S_OK);
    EXPECT_TRUE(PlaysToItsEnd());
    EXPECT_EQ(State(made), 0u);
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

class AudioLibraryPlayerTest : public ::testing::Test {
protected:
    std::unique_ptr<CAudioLibraryPlayer> Make(const QString& path, bool noVideo, HRESULT* hr)
    {
        tagSTREAM_INFORMATION info = StreamInfo(2, 402, 0, 0, 1000);
        info.noVideo = noVideo ? 1 : 0;
        request = std::make_unique<Request>(path, info, &parent);
        return std::make_unique<CAudioLibraryPlayer>(&request->request, hr);
    }

    testsupport::TempHome home;
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
    std::unique_ptr<Request> request;
};

TEST_F(AudioLibraryPlayerTest, AnswersWhatItCannotDoAndFillsTheParentWithoutVideo)
{
    parent.resize(300, 200);
    HRESULT hr = E_FAIL;
    auto made = Make(testsupport::FixturePath(QStringLiteral("mi_cbr.mp3")), true, &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(made->PlayGetDuration(), 1000u);  // fixed at construction
    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(made->GetPlayInfo(&info), 1);
    EXPECT_GT(info.audioDuration, 1000);  // the library's longer length

    EXPECT_EQ(made->UpdateVideoPosition(), 0);
    EXPECT_EQ(made->videoWindow()->geometry(), parent.rect());

    double max = -1;
    double min = -1;
    EXPECT_EQ(made->GetSpeedRange(nullptr, &min), S_OK);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(made->GetSpeedRange(&max, nullptr), S_OK);
    EXPECT_EQ(max, 1.0);
    EXPECT_EQ(made->GetSpeedRange(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(made->SetPlaySpeed(2.0), 0);
    EXPECT_EQ(made->PlayCanFrameStep(), 0);
    EXPECT_EQ(made->SetPlayRange(0, 500), 0);
}

TEST_F(AudioLibraryPlayerTest, AFileTheLibraryCannotOpenFailsConstruction)
{
    const QString path = home.path() + QStringLiteral("/not-audio.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no MPEG audio");
    file.close();
    HRESULT hr = S_OK;
    auto made = Make(path, false, &hr);
    EXPECT_TRUE(Failed(hr));
}

// The audio-file player's filters, taken apart from a graph of the test's making.
class ProbedAudioFilePlayer : public CAudioFilePlayer {
public:
    using CAudioFilePlayer::CAudioFilePlayer;
    using CAudioFilePlayer::m_graph;
    using CAudioFilePlayer::m_sourceClsid;
    using CAudioFilePlayer::m_flag23;
    using CAudioFilePlayer::m_flag31;
    using CAudioFilePlayer::m_videoRenderer;
};

int CountOf(const QStringList& names, const char* name) { return int(names.count(QString::fromLatin1(name))); }

TEST(AudioFilePlayer, FiltersByMediaType)
{
    const GUID effectClass = player::clsid::AudioEffectHd;
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ScopedFilterClass ownRenderer{player::clsid::HdAudioRenderer, SilentAudioRenderer()};
    ScopedFilterClass effect{effectClass, RecordingClass({}, nullptr)};
    struct Case {
        const char* fixture;
        int type;
        int subType;
        std::uint32_t flags;
        GUID placed;  // put in the graph before rendering
        std::vector<std::pair<const char*, int>> counts;
        GUID sourceClsid;
    };
    const GUID none{};
    const std::vector<Case> cases = {
        // The post-processing filter for WAV on request, never for AIFF/AU.
        {"mi_pcm.wav", 1, 0, player::kFlagAudioEffectHd, none, {{"Audio Effect HD", 1}, {"WAVE Parser", 1}}, none},
        {"mi_s16.au", 6, 0, player::kFlagAudioEffectHd, none, {{"Audio Effect HD", 0}, {"WAVE Parser", 1}}, none},
        // MP3: the WMV/ASF splitter in the graph stands in for the decoders and the MPEG-1 splitter.
        {"mi_cbr.mp3", 2, 402, 0, player::clsid::WmvAsfSplitter,
         {{"VelACM L3 Decoder", 0}, {"MPEG1 audio Splitter", 0}}, player::clsid::WmvAsfSplitter},
        {"mi_cbr.mp3", 2, 402, 0, none, {{"VelACM L3 Decoder", 1}, {"MPEG1 audio Splitter", 1}}, CLSID_MPEG1Splitter},
        // Every type 4 file gets the AMR, one audio and the QCP decoder; an own renderer already there is used.
        {"pa_tone.aac", 4, 302, 1u << 31, player::clsid::HdAudioRenderer,
         {{"AMR audio decoder", 1}, {"Vel Audio Decoder", 1}, {"QCP audio decoder", 1}, {"Veltrane Audio Render", 0}},
         none},
        {"pa_tone.aac", 4, 302, player::kFlagHdAudioDecoder, none,
         {{"AMR audio decoder", 1}, {"Veltrane Audio HD Decoder", 1}, {"QCP audio decoder", 1}}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " " << c.type << " " << c.flags);
        QWidget parent;
        Request request(testsupport::FixturePath(QString::fromLatin1(c.fixture)), StreamInfo(c.type, c.subType, 0, 0, 1000),
                        &parent, c.flags);
        HRESULT hr = E_FAIL;
        ProbedAudioFilePlayer made(&request.request, &hr);
        ASSERT_EQ(hr, S_OK);
        made.m_flag23 = c.flags & player::kFlagHdAudioDecoder;  // as Open reads the renderer settings
        made.m_flag31 = c.flags & (1u << 31);
        IBaseFilter* effectOut = nullptr;
        EXPECT_EQ(made.GetAudioEffectHD(player::Word(&effectOut)), E_FAIL);  // no graph yet
        SourceGraph graph(request.path);
        graph.GiveTo(made);
        ComPtr<IBaseFilter> placed;
        if (c.placed != none) {
            placed = CreateInstance<IBaseFilter>(c.placed);
            ASSERT_TRUE(placed);
            made.m_graph->AddFilter(placed.get(), u"placed");
        }
        made.RenderSource(graph.source.get(), graph.builder.get());
        const QStringList names = FilterNames(made.m_graph.get());
        for (const auto& [name, count] : c.counts) EXPECT_EQ(CountOf(names, name), count) << name;
        EXPECT_EQ(made.m_sourceClsid, c.sourceClsid);
        const bool effectPlaced = CountOf(names, "Audio Effect HD") == 1;
        EXPECT_EQ(made.GetAudioEffectHD(player::Word(&effectOut)), effectPlaced ? S_OK : E_FAIL);
        if (effectOut) effectOut->Release();
        effectOut = nullptr;
    }
}

// An AAC file whose demultiplexer will not take the source: the demultiplexer goes again.
TEST(AudioFilePlayer, AnUnconnectableDemultiplexerIsRemoved)
{
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ScopedFilterClass demux{player::clsid::TsDemultiplexer, RecordingClass({}, nullptr)};
    QWidget parent;
    Request request(testsupport::FixturePath(QStringLiteral("pa_tone.aac")), StreamInfo(4, 300, 0, 0, 1000), &parent);
    HRESULT hr = E_FAIL;
    ProbedAudioFilePlayer made(&request.request, &hr);
    SourceGraph graph(request.path);
    graph.GiveTo(made);
    ASSERT_EQ(made.AddPreferredDecoders(), S_OK);
    EXPECT_TRUE(Failed(made.RenderSource(graph.source.get(), graph.builder.get())));
    EXPECT_EQ(CountOf(FilterNames(made.m_graph.get()), "Veltrane Mpeg Demux"), 0);
    EXPECT_EQ(made.m_sourceClsid, GUID{});
}

}  // namespace
}  // namespace playertest
