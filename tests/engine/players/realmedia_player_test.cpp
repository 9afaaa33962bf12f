// The RealMedia player: the RealMedia fixture plays to its end headless through the RM splitter and
// decoders; the audio decoder's option follows play flag bit 28 and the recorded RealPlayer version;
// a graph without the splitter or a source the splitter refuses records their codes.
#include "engine/media_library_binding.h"
#include "engine/player/realmedia_player.h"
#include "tests/engine/players/player_fixtures.h"

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::FilterNames;
using dshowtest::SilentAudioRenderer;
using dshowtest::WaitFor;
using player::CRealMediaPlayer;

// The using declarations make these inherited members public, so a test can put its own graph into
// the player and run single steps without Open.
class ProbedRealMediaPlayer : public CRealMediaPlayer {
public:
    using CRealMediaPlayer::CRealMediaPlayer;
    using CRealMediaPlayer::HasFilter;
    using CRealMediaPlayer::m_audioFound;
    using CRealMediaPlayer::m_graph;
    using CRealMediaPlayer::m_lastError;
    using CRealMediaPlayer::m_videoFound;
    using CRealMediaPlayer::m_videoRenderer;
};

class RealMediaPlayerTest : public ::testing::Test {
protected:
    RealMediaPlayerTest() { parent.resize(320, 240); }

    // The player is given a pointer to the request, so the fixture keeps it alive. A second call
    // destroys the previous request; the test that loops over cases lets each player go out of
    // scope before making the next.
    std::unique_ptr<ProbedRealMediaPlayer> Make(std::uint32_t flags = 0)
    {
        request = std::make_unique<Request>(testsupport::FixturePath(QStringLiteral("mi_rv10_ac3.rm")),
                                            StreamInfo(265, 0, 320, 240, 1000), &parent, flags);
        request->request.notifyWindow = &sink;
        HRESULT hr = E_FAIL;
        auto made = std::make_unique<ProbedRealMediaPlayer>(&request->request, &hr);
        EXPECT_EQ(S_OK, hr);
        return made;
    }

    testsupport::TempHome home;
    // For the fixture's life the DirectSound renderer class yields a silent one, so playing does
    // not depend on a sound device.
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
    MessageSink sink;
    std::unique_ptr<Request> request;
};

TEST_F(RealMediaPlayerTest, PlaysTheFixtureToItsEndThroughTheRmFilters)
{
    auto made = Make();
    ASSERT_EQ(S_OK, made->Open());
    // The filter names are joined into one string, so each expected name is simply searched for
    // and a failure prints the whole graph.
    const QString names = FilterNames(made->graph()).join(u',');
    for (const char* name : {"RM Splitter", "RM Video Decoder", "RM Audio Decoder"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << names.toStdString();
    }
    EXPECT_EQ(S_OK, made->CheckVideoConnected());
    ASSERT_EQ(1, made->PlayStart());
    // The end is learnt from the message sent to the sink, with ten seconds allowed for a stream
    // described as 1000 ms long.
    ASSERT_TRUE(WaitFor([&] { return sink.has(player::kNotifyMessage, player::kPlaybackFinished); }, 10000));
}

// Puts the graph together by hand to test the rendering step apart from Open. The order matters:
// the builder needs its graph first, and the decoders must be added before the source is rendered,
// since without the splitter rendering fails.
TEST_F(RealMediaPlayerTest, RendersTheSplittersVideoAndAudioFromASource)
{
    auto made = Make();
    ComPtr<ICaptureGraphBuilder2> builder = CreateInstance<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    made->m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    ASSERT_TRUE(builder && made->m_graph);
    ASSERT_EQ(S_OK, builder->SetFiltergraph(made->m_graph.get()));
    made->m_videoRenderer = CreateInstance<IBaseFilter>(CLSID_VideoRenderer);
    ASSERT_EQ(S_OK, made->m_graph->AddFilter(made->m_videoRenderer.get(), u"Video Renderer"));
    ComPtr<IBaseFilter> source;
    const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("mi_rv10_ac3.rm")));
    ASSERT_EQ(S_OK, made->m_graph->AddSourceFilter(path.c_str(), u"file source", source.put()));
    EXPECT_EQ(1, made->AddPreferredDecoders());
    EXPECT_EQ(S_OK, made->RenderSource(source.get(), builder.get()));
    EXPECT_TRUE(made->m_audioFound);
    EXPECT_TRUE(made->m_videoFound);
}

TEST_F(RealMediaPlayerTest, MissingSplitterAndRefusedSourceRecordTheirCodes)
{
    auto made = Make();
    ComPtr<ICaptureGraphBuilder2> builder = CreateInstance<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    made->m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    builder->SetFiltergraph(made->m_graph.get());
    ComPtr<IBaseFilter> source;
    const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
    ASSERT_EQ(S_OK, made->m_graph->AddSourceFilter(path.c_str(), u"file source", source.put()));

    // AddPreferredDecoders has not run yet, so the graph has no splitter and this code is recorded
    // whatever the source holds.
    EXPECT_TRUE(Failed(made->RenderSource(source.get(), builder.get())));
    EXPECT_EQ(player::kRealMediaSplitterMissing, made->m_lastError);

    EXPECT_EQ(1, made->AddPreferredDecoders());
    // The same source is tried again with the splitter in the graph. Now the file itself is
    // refused, and the new code replaces the earlier one.
    EXPECT_EQ(E_FAIL, made->RenderSource(source.get(), builder.get()));  // an MP4 file is no RealMedia
    EXPECT_EQ(player::kCannotRender, made->m_lastError);
}

TEST_F(RealMediaPlayerTest, AudioDecoderOptionFollowsBit28AndTheRealPlayerVersion)
{
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\RealNetworks\\RealPlayer");
    struct Case {
        std::uint32_t flags;
        const char* version;  // null: no RealPlayer recorded
        bool set;
    };
    const Case cases[] = {{1u << 28, nullptr, true}, {1u << 28, "10.0.0.1", false}, {1u << 28, "6.0.14.0", true},
                          {0, nullptr, false}};
    for (const Case& c : cases) {
        registry::DeleteKey(key);
        if (c.version) {
            ASSERT_TRUE(registry::WriteString(key, QStringLiteral("version"), QString::fromLatin1(c.version)));
        }
        // The recorder below captures these two by reference, so they are declared before it and
        // outlive both the replaced class and the player.
        std::vector<NumberedCall> calls;
        std::uint8_t value = 0;
        // Replaces the audio decoder class for this round with a recording filter that answers the
        // option interface. The second argument is an address, so its byte is read during the call
        // and not afterwards.
        ScopedFilterClass decoder(player::clsid::RmAudioDecoder,
                                  RecordingClass({player::iid::RmAudioOptions}, nullptr,
                                                 [&](const GUID&, unsigned operation, const std::intptr_t* args) {
                                                     calls.push_back({{}, operation, {args[0]}});
                                                     value = *reinterpret_cast<const std::uint8_t*>(args[1]);
                                                     return S_OK;
                                                 }));
        auto made = Make(c.flags);
        made->m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
        EXPECT_EQ(1, made->AddPreferredDecoders());
        // The option is sent exactly once or not at all; a decoder that is told "off" would also
        // fail here.
        ASSERT_EQ(calls.size(), c.set ? 1u : 0u) << c.flags << " " << (c.version ? c.version : "-");
        if (c.set) {
            // Setting the option means operation 0 with first argument 1 and a byte of 1 behind
            // the second argument.
            EXPECT_EQ(0u, calls[0].operation);
            EXPECT_EQ(1, calls[0].args[0]);
            EXPECT_EQ(1, value);
        }
    }
}

TEST_F(RealMediaPlayerTest, WithoutAGraphOrADecoderNoSplitterIsAdded)
{
    auto made = Make();
    EXPECT_EQ(0, made->AddPreferredDecoders());  // no graph yet
    // An empty replacement makes the video decoder class unavailable until the end of the test.
    ScopedFilterClass noVideoDecoder(player::clsid::RmVideoDecoder, std::nullopt);
    made->m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    EXPECT_EQ(0, made->AddPreferredDecoders());
    // The step is all or nothing with regard to the splitter: a missing video decoder makes it
    // return 0 and leaves no splitter in the graph.
    EXPECT_FALSE(made->HasFilter(player::clsid::RmSplitter));
}

TEST(RealMediaLibrary, OurLibraryAnswersTheCoreVersionAndTellsRealMediaFiles)
{
    std::uint32_t version[2] = {};
    // The library's entry points take integers, so the addresses of the two results are cast.
    // Passing 0 for both, as below, gives the bad handle code.
    EXPECT_EQ(S_OK, MIGetRMCoreVersion(reinterpret_cast<MediaLibraryValue>(&version[0]),
                                       reinterpret_cast<MediaLibraryValue>(&version[1])));
    EXPECT_EQ(6u, version[0]);
    EXPECT_EQ(0u, version[1]);
    EXPECT_EQ(kRealMediaBadHandle, MIGetRMCoreVersion(0, 0));
    // The version query binds the library just for its own duration, so no current binding is
    // left.
    EXPECT_EQ(nullptr, MediaLibraryBinding::Current(MediaLibraryKind::RealMedia));  // released after asking

    MediaLibraryBinding* library = nullptr;
    ASSERT_EQ(S_OK, MediaLibraryBinding::Acquire(MediaLibraryKind::RealMedia, &library));
    for (const auto& [file, answer] : {std::pair{"mi_rv10_ac3.rm", S_OK}, std::pair{"short.mp4", S_FALSE}}) {
        const std::u16string path = win::ToU16String(testsupport::FixturePath(QString::fromLatin1(file)));
        // S_OK means yes and S_FALSE means no. Both are success codes, so the answer has to be
        // compared exactly; a plain success test would accept the MP4 file too.
        EXPECT_EQ(answer, library->IsFile(reinterpret_cast<MediaLibraryValue>(path.c_str()), 0)) << file;
    }
    // Gives back the reference taken by Acquire.
    library->Release();
}

}  // namespace
}  // namespace playertest
