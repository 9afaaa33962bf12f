// The Windows Media and the AVI and DV players: the media type a file without video ends with, the
// hardware decoder's way back to the direct video path, a splitter that refuses the source, the AVI
// decoders by subtype, DV material at the two resolutions, and an AVI no splitter can read.
#include "engine/player/avi_player.h"
#include "engine/player/play_flags.h"
#include "engine/player/windows_media_player.h"
#include "tests/engine/players/player_fixtures.h"
#include "tests/engine/players/source_graph.h"

#include "platform/dshow/registry.h"

#include <QFile>

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::FilterNames;
using dshowtest::SilentAudioRenderer;
using player::CAviPlayer;
using player::CWindowsMediaPlayer;

// Opens the players' graph helpers and members to the tests.
template <class Player>
class Probed : public Player {
public:
    using Player::Player;
    using Player::HasFilter;
    using Player::m_flag23;
    using Player::m_graph;
    using Player::m_lastError;
    using Player::m_sourceClsid;
    using Player::m_videoRenderer;

    // The method is virtual, so the player's own call during rendering lands here; the value is
    // noted and the real work still done.
    HRESULT SetDvDecoderResolution(IBaseFilter* filter, int value) override
    {
        dvResolution = value;
        return Player::SetDvDecoderResolution(filter, value);
    }
    // Stays at -1 when the player never sets a resolution, so a skipped call cannot pass for one
    // of the expected values.
    int dvResolution = -1;
};

class SplitterPlayerTest : public ::testing::Test {
protected:
    // Builds the chosen player class directly, wrapped in Probed, and checks its construction
    // only. Opening or rendering is left to the test, which may first swap filter classes or hand
    // over a graph. The request stays in the fixture so that it outlives the player.
    template <class Player>
    std::unique_ptr<Probed<Player>> Make(const char* fixture, tagSTREAM_INFORMATION info, std::uint32_t flags = 0)
    {
        request = std::make_unique<Request>(testsupport::FixturePath(QString::fromLatin1(fixture)), info, &parent, flags);
        HRESULT hr = E_FAIL;
        auto made = std::make_unique<Probed<Player>>(&request->request, &hr);
        EXPECT_EQ(S_OK, hr);
        return made;
    }

    testsupport::TempHome home;
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
    std::unique_ptr<Request> request;
};

TEST_F(SplitterPlayerTest, WindowsMediaFileWithoutVideoEndsAsAudio)
{
    auto made = Make<CWindowsMediaPlayer>("mi_wma.wma", StreamInfo(258, 0, 176, 144, 1000));
    ASSERT_EQ(S_OK, made->Open());
    // The type goes in as 258 and is rewritten during Open once no video is found, so code that
    // reads it before and after opening sees different values.
    EXPECT_EQ(3, made->streamInfo().mediaType);
}

// With the hardware-decoder flag: a hardware decoder that cannot connect leaves the graph and the
// video goes straight to the renderer; without one the video decoder carries the video.
TEST_F(SplitterPlayerTest, WindowsMediaHardwareDecoderFallsBack)
{
    for (const bool hardwarePresent : {true, false}) {
        SCOPED_TRACE(hardwarePresent);
        // Left empty, the optional registers no hardware decoder for the scope, which gives the
        // second pass of the loop.
        std::optional<FilterClass> hardware;
        if (hardwarePresent) hardware = RecordingClass({}, nullptr);
        ScopedFilterClass hardwareClass{player::clsid::HardwareDecoder, hardware};
        auto made = Make<CWindowsMediaPlayer>("mi_wmv2_wma.wmv", StreamInfo(258, 0, 176, 144, 1000),
                                              player::kFlagHwDecoder);
        ASSERT_EQ(S_OK, made->Open());
        EXPECT_FALSE(made->HasFilter(player::clsid::HardwareDecoder));
        EXPECT_EQ(S_OK, made->CheckVideoConnected());
        EXPECT_EQ(258, made->streamInfo().mediaType);
        // The video decoder is looked for in this pass only, because after a failed hardware
        // decoder the video goes directly to the renderer.
        if (!hardwarePresent) {
            EXPECT_TRUE(made->HasFilter(player::clsid::VideoDecoder));
        }
    }
}

// A decoder that faults the first time it is offered video, as a broken outside filter would.
class FaultingDecoder final : public TransformFilter {
public:
    explicit FaultingDecoder(const CLSID& clsid) : TransformFilter(clsid, QStringLiteral("In"), QStringLiteral("Out")) {}
    HRESULT CheckInputType(const MediaType& type) override
    {
        // The type is tested first, so an offer of audio does not use up the fault. exchange sets
        // the flag and returns its old value in one step, so one video offer throws and later ones
        // are merely refused.
        if (type.majortype == MEDIATYPE_Video && !m_faulted.exchange(true)) throw std::runtime_error("decoder fault");
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // As no input type is accepted, the filter never gets a connected input, and the remaining
    // overrides just refuse.
    HRESULT CheckTransform(const MediaType&, const MediaType&) override { return VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT GetMediaType(int, MediaType*) override { return VFW_S_NO_MORE_ITEMS; }
    HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return E_FAIL; }
    HRESULT Transform(IMediaSample*, IMediaSample*) override { return E_FAIL; }

private:
    // The destructor is private because the filter's lifetime belongs to its reference count.
    // Stopping here, and not in a base destructor, happens while this class's overrides can still
    // be reached.
    ~FaultingDecoder() override { Stop(); }
    std::atomic<bool> m_faulted{false};
};

// A fault inside a filter while the video is connected leaves the player with the audio alone.
TEST_F(SplitterPlayerTest, WindowsMediaFaultWhileConnectingVideoLeavesAudio)
{
    // The merit of MERIT_DO_NOT_USE keeps the graph from trying this filter on its own during
    // automatic connection, so it comes in only where the player creates it by class.
    ScopedFilterClass faulting{player::clsid::HardwareDecoder,
                               dshowtest::FakeClass("Faulting decoder", MERIT_DO_NOT_USE, {}, false,
                                                    [](const CLSID& id) { return new FaultingDecoder(id); })};
    auto made = Make<CWindowsMediaPlayer>("mi_wmv2_wma.wmv", StreamInfo(258, 0, 176, 144, 1000),
                                          player::kFlagHwDecoder);
    // Open succeeds although the filter threw, so its result does not tell whether there is a
    // picture. CheckVideoConnected does, and the audio duration shows that the sound was still set
    // up.
    ASSERT_EQ(S_OK, made->Open());
    EXPECT_NE(S_OK, made->CheckVideoConnected());
    EXPECT_GT(made->streamInfo().audioDuration, 0);
}

TEST_F(SplitterPlayerTest, WindowsMediaSplitterThatRefusesTheSourceIsTakenOut)
{
    auto made = Make<CWindowsMediaPlayer>("mi_wmv2_wma.wmv", StreamInfo(258, 0, 176, 144, 1000));
    ScopedFilterClass refusing{player::clsid::WmvAsfSplitter, RecordingClass({}, nullptr)};
    SourceGraph graph(win::ToU16String(testsupport::FixturePath(QStringLiteral("mi_wmv2_wma.wmv"))));
    // The graph must be handed over before the next step, which adds the splitter through the
    // player's m_graph. RenderSource is then called directly, so its own failure code is seen and
    // not whatever Open would make of it.
    graph.GiveTo(*made);
    ASSERT_TRUE(graph.source);
    ASSERT_EQ(S_OK, made->AddFilterByClsid(player::clsid::WmvAsfSplitter, u"splitter", made->m_graph.get(), nullptr));
    EXPECT_EQ(E_FAIL, made->RenderSource(graph.source.get(), graph.builder.get()));
    EXPECT_FALSE(made->HasFilter(player::clsid::WmvAsfSplitter));
    // A null source gets the same E_FAIL, so the code alone does not tell a refused source from an
    // absent one.
    EXPECT_EQ(E_FAIL, made->RenderSource(nullptr, graph.builder.get()));
}

TEST_F(SplitterPlayerTest, AviDecodersBySubtype)
{
    const GUID ownMjpeg = Guid("89FC4A64-2F0D-4306-9C4A-622EA9896447");
    struct Case {
        int subType;
        bool ownMjpegPresent;
        bool hdAudio;
        QStringList present;
        QStringList absent;
    };
    // Subtype 4 takes the player's own MJPEG filter when its class is registered and the other one
    // when it is not. Subtypes 5 and 6 take the video decoder, and 3 brings in no video decoder
    // here, only the one for audio. The hdAudio switch replaces the ordinary audio decoder and
    // does not add a second.
    const Case cases[] = {
        {4, true, false, {"Veltrane MJPG Decompressor", "Veltrane Audio Decoder"}, {"MJPEG Decompressor"}},
        {4, false, false, {"MJPEG Decompressor"}, {"Veltrane Video Decoder"}},
        {5, true, true, {"Veltrane Video Decoder", "Veltrane Audio HD Decoder"}, {"Veltrane Audio Decoder"}},
        {6, true, false, {"Veltrane Video Decoder"}, {}},
        {3, true, false, {"Veltrane Audio Decoder"}, {"Veltrane Video Decoder", "Veltrane MJPG Decompressor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subType);
        std::optional<FilterClass> own;
        // When the class should be present, its current registration is copied and put back
        // unchanged; otherwise the empty value hides it until the end of this pass.
        if (c.ownMjpegPresent) own = *FilterRegistry::instance().find(ownMjpeg);
        ScopedFilterClass ownClass{ownMjpeg, own};
        auto made = Make<CAviPlayer>("frames.avi", StreamInfo(256, c.subType, 160, 120, 2000));
        EXPECT_EQ(0, made->AddPreferredDecoders());  // no graph yet
        // The graph is new and no file is rendered into it, so the decoders listed below come from
        // AddPreferredDecoders alone.
        made->m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
        made->m_flag23 = c.hdAudio;
        EXPECT_EQ(1, made->AddPreferredDecoders());
        const QStringList names = FilterNames(made->m_graph.get());
        for (const QString& name : c.present) EXPECT_TRUE(names.contains(name)) << name.toStdString();
        for (const QString& name : c.absent) EXPECT_FALSE(names.contains(name)) << name.toStdString();
    }
}

// DV as a video stream stays with the AVI splitter and decodes at the resolution play flag 0x2 asks.
TEST_F(SplitterPlayerTest, AviDvMaterialAtEitherResolution)
{
    for (const auto& [flags, resolution] : {std::pair{0u, player::kDvFullResolution},
                                            std::pair{0x2u, player::kDvHalfResolution}}) {
        SCOPED_TRACE(flags);
        auto made = Make<CAviPlayer>("mi_dv.avi", StreamInfo(256, 3, 720, 576, 80, false), flags);
        ASSERT_EQ(S_OK, made->Open());
        // Subtype and splitter class stay as they were, in contrast to interleaved DV, where both
        // change during rendering.
        EXPECT_EQ(3, made->streamInfo().subType);
        EXPECT_EQ(CLSID_AviSplitter, made->m_sourceClsid);
        EXPECT_EQ(resolution, made->dvResolution);
        EXPECT_TRUE(made->HasFilter(CLSID_DVVideoCodec));
        EXPECT_EQ(S_OK, made->CheckVideoConnected());
    }
}

// DV carried as one interleaved stream goes through the DV splitter, whose class becomes the
// splitter class, and the DV codec. FFmpeg offers no interleaved DV, so stand-ins carry the types.
TEST_F(SplitterPlayerTest, AviInterleavedDvGoesThroughTheDvSplitter)
{
    using dshowtest::FakeClass;
    using dshowtest::FakeType;
    MediaType stream;
    stream.majortype = MEDIATYPE_Stream;
    const MediaType interleaved = FakeType(MEDIATYPE_Interleaved, "dvsd");
    const MediaType dv = FakeType(MEDIATYPE_Video, "dvsd");
    const MediaType picture = FakeType(MEDIATYPE_Video, "YUY2");
    const auto transform = [](const char* name, const MediaType& in, const MediaType& out) {
        // The creator runs later, when the player asks for the class, so it captures by value;
        // references to the arguments could be dangling by then.
        return FakeClass(name, MERIT_DO_NOT_USE, {}, false,
                         [=](const CLSID& id) { return new dshowtest::FakeTransform(id, in, out); });
    };
    ScopedFilterClass aviSplitter{CLSID_AviSplitter, transform("AVI splitter", stream, interleaved)};
    ScopedFilterClass dvSplitter{CLSID_DVSplitter, transform("DV splitter", interleaved, dv)};
    ScopedFilterClass codec{CLSID_DVVideoCodec, transform("DV codec", dv, picture)};
    ScopedFilterClass renderer{CLSID_VideoRenderer,
                               FakeClass("Renderer", MERIT_DO_NOT_USE, {}, true,
                                         [=](const CLSID& id) { return new dshowtest::FakeRenderer(id, picture); })};
    auto made = Make<CAviPlayer>("mi_dv.avi", StreamInfo(256, 3, 720, 576, 80, false), 0x2);
    SourceGraph graph(win::ToU16String(testsupport::FixturePath(QStringLiteral("mi_dv.avi"))));
    graph.GiveTo(*made);
    ASSERT_TRUE(graph.source);
    EXPECT_EQ(S_OK, made->RenderSource(graph.source.get(), graph.builder.get()));
    // The request said subtype 3, and finding interleaved output turns it into 2 while the
    // splitter class changes from the AVI to the DV one.
    EXPECT_EQ(2, made->streamInfo().subType);
    EXPECT_EQ(CLSID_DVSplitter, made->m_sourceClsid);
    EXPECT_EQ(player::kDvHalfResolution, made->dvResolution);
    EXPECT_EQ(S_OK, made->CheckVideoConnected());
    // The list of connections shows that the codec is wired into the path, which its mere presence
    // in the graph would not.
    const QString connections = dshowtest::Connections(made->m_graph.get()).join(u' ');
    EXPECT_TRUE(connections.contains(QStringLiteral("DV Video Codec"))) << connections.toStdString();
}

TEST_F(SplitterPlayerTest, AviThatNoSplitterReadsRecordsItsCode)
{
    const QString path = home.path() + QStringLiteral("/broken.avi");
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists and can be read, so construction has no reason to refuse it, but 4096
    // letters x lack the RIFF header of an AVI. The failure therefore comes from Open.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    request = std::make_unique<Request>(path, StreamInfo(256, 5, 160, 120, 2000), &parent);
    HRESULT hr = E_FAIL;
    // Make looks its file up among the fixtures, so a player for this temporary path is built by
    // hand.
    Probed<CAviPlayer> made(&request->request, &hr);
    EXPECT_EQ(player::kCannotRender, made.Open());
    // The code that Open returns is also kept in the player, and the two must agree.
    EXPECT_EQ(player::kCannotRender, made.m_lastError);
}

}  // namespace
}  // namespace playertest
