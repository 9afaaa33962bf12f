// Open: the source by media type, the renderer, and the fallbacks when the per-format rendering
// fails (render to the existing renderers, then remove the source and render the file); network
// source failures and a path too long for the building buffer.
#include "tests/engine/players/player_fixtures.h"

#include "pixelmap/graph_utilities.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::FilterNames;
using dshowtest::SilentAudioRenderer;

// Opens players on small media files and checks which route the graph building took. A test puts
// path, stream information and play flags into a Request, makes a player on it and calls Open. The
// player's overrides log their names in calls, so the route shows in that list, in the filters
// present and in the result code. Failures are arranged before Open, through preset results or
// replaced filter classes.
class GraphBuildingTest : public ::testing::Test {
protected:
    GraphBuildingTest() { parent.resize(320, 240); }
    QString Fixture() const { return testsupport::FixturePath(QStringLiteral("short.mp4")); }

    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
};

TEST_F(GraphBuildingTest, Mp4PlaysThroughItsSourceAndTheWindowlessMixingRenderer)
{
    Request request(Fixture(), StreamInfo(264, 200, 320, 240, 2000), &parent);
    auto made = MakePlayer(request);
    ASSERT_EQ(S_OK, made->Open());
    const QStringList names = FilterNames(made->graph());
    EXPECT_TRUE(names.contains(QStringLiteral("file source"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Video Mixing Renderer 7")));
    EXPECT_EQ(S_OK, made->CheckVideoConnected());
    // The rendered streams were read back: the decoders' outputs and the codec names.
    const tagSTREAM_INFORMATION& info = made->streamInfo();
    // 320, 240 and 25 equal what StreamInfo put in the request. The wave format and codec name
    // start zeroed, so 16 bits and H264 must have been filled in during Open.
    EXPECT_EQ(320, info.width);
    EXPECT_EQ(240, info.height);
    EXPECT_NEAR(25.0, info.frameRate, 0.01);
    EXPECT_EQ(16, info.waveFormat.wBitsPerSample);
    EXPECT_EQ(0, info.noVideo);
    EXPECT_EQ(std::u16string(u"H264"), std::u16string(info.videoCodec));
    EXPECT_EQ(made->calls, (std::vector<std::string>{"AddPreferredDecoders", "RenderSource"}));
}

// Each row makes RenderSource fail with the same code. With flags 0, a working
// RenderToExistingRenderers keeps the source; if that fails too, the source goes and the graph
// manager renders the file, which adds nothing to calls because no override is involved. With bit
// 27 set, Open returns RenderSource's code and tries nothing more.
TEST_F(GraphBuildingTest, FailedRenderingFallsBackToExistingRenderersThenToTheGraphManager)
{
    struct Case {
        const char* what;
        std::uint32_t playFlags;
        HRESULT renderExisting;
        HRESULT expected;
        std::vector<std::string> calls;
        bool sourceKept;
    };
    const HRESULT refused = static_cast<HRESULT>(0x80040218u);
    const Case cases[] = {
        {"existing renderers", 0, S_OK, S_OK, {"AddPreferredDecoders", "RenderSource", "RenderToExistingRenderers"}, true},
        {"render file", 0, E_FAIL, S_OK, {"AddPreferredDecoders", "RenderSource", "RenderToExistingRenderers"}, false},
        {"no MP4 fallback", 1u << 27, S_OK, refused, {"AddPreferredDecoders", "RenderSource"}, true},
    };
    for (const Case& c : cases) {
        Request request(Fixture(), StreamInfo(264, 200, 320, 240, 2000), &parent, c.playFlags);
        auto made = MakePlayer(request);
        // The overrides read these during Open, so they are set before it. S_OK in
        // renderExistingResult does not fake that step: the base class's rendering then runs.
        made->renderSourceResult = refused;
        made->renderExistingResult = c.renderExisting;
        EXPECT_EQ(c.expected, made->Open()) << c.what;
        EXPECT_EQ(made->calls, c.calls) << c.what;
        if (Failed(c.expected)) {
            EXPECT_EQ(nullptr, made->graph()) << c.what;  // nothing left behind
            continue;
        }
        EXPECT_EQ(c.sourceKept, FilterNames(made->graph()).contains(QStringLiteral("file source"))) << c.what;
        EXPECT_EQ(S_OK, made->CheckVideoConnected()) << c.what;
    }
}

TEST_F(GraphBuildingTest, AMissingSourceClassLeavesTheFileToTheGraphManager)
{
    // Without a value the class cannot be created while this object lives, so there is no source
    // filter and RenderSource is not reached.
    ScopedFilterClass noMp4Source(player::clsid::Mp4Source, std::nullopt);
    Request request(Fixture(), StreamInfo(264, 200, 320, 240, 2000), &parent);
    auto made = MakePlayer(request);
    ASSERT_EQ(S_OK, made->Open());
    EXPECT_EQ(made->calls, std::vector<std::string>{"AddPreferredDecoders"});
    EXPECT_EQ(S_OK, made->CheckVideoConnected());
}

TEST_F(GraphBuildingTest, AudioOnlyTypesGetNoVideoRendererAndNoVideoFilters)
{
    Request request(testsupport::FixturePath(QStringLiteral("mi_pcm.wav")), StreamInfo(1, 0, 0, 0, 1000), &parent,
                    0x10 | 0x200);
    // The PLAY_REQUEST points at this info, so changes made before the player exists reach it.
    // StreamInfo had set videoDuration to 1000.
    request.info.noVideo = 1;
    request.info.videoDuration = 0;
    auto made = MakePlayer(request);
    ASSERT_EQ(S_OK, made->Open());
    IBaseFilter* renderer = nullptr;
    EXPECT_EQ(E_FAIL, made->FindVideoRenderer(&renderer));
    // Starts non-zero, so the comparison proves that GetVideoRect cleared it.
    RECT rect{1, 1, 1, 1};
    made->GetVideoRect(&rect);
    EXPECT_EQ(rect, RECT{});  // nothing to show
    EXPECT_FALSE(FilterNames(made->graph()).join(u',').contains(QStringLiteral("Veltrane")));
}

// A player whose decoders are the broadcast audio decoder, which decodes in the stream's own channels.
class BroadcastDecoderPlayer : public TestGraphPlayer {
public:
    using TestGraphPlayer::TestGraphPlayer;
    // Replaces the logging override, so this step is missing from calls and slowMotion has no
    // effect. Being in the graph before the connections are made lets the decoder be chosen for
    // them.
    HRESULT AddPreferredDecoders() override
    {
        return AddFilterByClsid(player::clsid::AudioTypeDecoder, u"Broadcast Audio Decoder", m_graph.get(), nullptr);
    }
};

// Channels of the sound that reaches the audio renderer.
int RenderedChannels(IGraphBuilder* graph)
{
    // The result is 0 when there is no renderer, no connected pin or no wave format on the
    // connection.
    ComPtr<IBaseFilter> renderer;
    if (Failed(GetFilterByCLSID(graph, CLSID_DSoundRender, renderer.put()))) return 0;
    for (const ComPtr<IPin>& pin : PinsOf(renderer.get())) {
        MediaType type;
        if (Succeeded(pin->ConnectionMediaType(&type)) && type.waveFormat()) return type.waveFormat()->nChannels;
    }
    return 0;
}

// Six channels of AC-3 through the broadcast audio decoder: after building, its output is stereo.
TEST_F(GraphBuildingTest, TheBroadcastAudioDecoderIsToldToGiveStereo)
{
    Request request(testsupport::FixturePath(QStringLiteral("surround.ac3")), StreamInfo(0, 0, 0, 0, 1000), &parent);
    request.info.noVideo = 1;
    HRESULT hr = E_FAIL;
    BroadcastDecoderPlayer made(&request.request, &hr);
    ASSERT_EQ(S_OK, made.Open());
    ComPtr<IBaseFilter> decoder;
    ASSERT_EQ(S_OK, GetFilterByCLSID(made.graph(), player::clsid::AudioTypeDecoder, decoder.put()));
    std::u16string output;
    ASSERT_EQ(S_OK, QueryAs<ICodecAPI>(decoder.get())->GetValue(kCodecSoundOutput, &output));
    EXPECT_EQ(output, kSoundOutputStereo);
    // The setting alone would not show that the connection follows it, so the format agreed at the
    // renderer's pin is read too.
    EXPECT_EQ(2, RenderedChannels(made.graph()));
    ASSERT_EQ(1, made.PlayStart());
    EXPECT_TRUE(dshowtest::WaitFor([&] { return made.PlayGetCurrPosition() > 200; }, 5000));
}

TEST_F(GraphBuildingTest, APathTooLongForTheBufferIsRefusedNotCut)
{
    // Network streams need no local file, so the path's length alone decides.
    for (const auto& [length, expected] : {std::pair<std::size_t, HRESULT>{player::kMaxGraphPath, player::kNetSourceMissing},
                                          std::pair<std::size_t, HRESULT>{player::kMaxGraphPath + 1, player::kPathTooLong}}) {
        // The fixed part of the URL is 17 characters, so length - 17 letters bring it to exactly
        // length.
        const QString url = QStringLiteral("http://127.0.0.1/") + QString(int(length) - 17, QLatin1Char('a'));
        ASSERT_EQ(std::size_t(url.size()), length);
        Request request(url, StreamInfo(768, 2, 0, 0, 0), &parent);
        auto made = MakePlayer(request);
        // At kMaxGraphPath the open passes the length check and ends at the missing source class;
        // one character more stops it at the check.
        EXPECT_EQ(expected, made->Open()) << length;
    }
}

TEST_F(GraphBuildingTest, NetworkSourceRefusalsBecomeTheirCodes)
{
    for (const auto& [code, expected] : {std::pair{-1, player::kNetSourceRefused1}, std::pair{-2, player::kNetSourceRefused2},
                                         std::pair{-3, player::kNetSourceRefused3}}) {
        std::vector<NumberedCall> calls;
        ScopedFilterClass source(player::clsid::NetSourceA,
                                 RecordingClass({player::iid::NetSourceAControl}, nullptr,
                                                [code = code](const GUID&, unsigned operation, const std::intptr_t*) {
                                                    // Only operation 3 fails. The codes are negative and
                                                    // so count as failed HRESULTs, and Open has to turn
                                                    // each into its own player code instead of returning
                                                    // it unchanged.
                                                    return operation == 3 ? HRESULT(code) : S_OK;
                                                }));
        Request request(QStringLiteral("http://127.0.0.1/clip.avi"), StreamInfo(768, 256, 0, 0, 0), &parent);
        auto made = MakePlayer(request);
        EXPECT_EQ(expected, made->Open()) << code;
    }
}

TEST_F(GraphBuildingTest, APlayerWhoseOpenFailedIsDeletedCleanly)
{
    // Bit 27 switches the fallbacks off, so Open returns RenderSource's E_FAIL and the destructor
    // meets a player without a graph.
    Request request(Fixture(), StreamInfo(264, 200, 320, 240, 2000), &parent, 1u << 27);
    auto made = MakePlayer(request);
    made->renderSourceResult = E_FAIL;
    EXPECT_EQ(E_FAIL, made->Open());
    made.reset();  // every interface absent
}

}  // namespace
}  // namespace playertest
