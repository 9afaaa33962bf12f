// The players of splitter-based containers (Ogg, Matroska, FLV, FLAC, DTS, TM): their stream
// tables and stream switching, the filters they place, and each one playing its fixture through
// the playback exports.
#include "engine/lorvanta.h"
#include "engine/playback.h"
#include "engine/player/audio_stream_players.h"
#include "engine/player/flv_player.h"
#include "engine/player/mkv_player.h"
#include "engine/player/ogg_player.h"
#include "engine/player/tm_player.h"
#include "pixelmap/graph_utilities.h"
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <functional>

namespace playertest {
namespace {

using player::Word;

// A player of type T opened on a fixture, with a silent audio renderer.
template <class T>
struct Opened {
    Opened(const char* fixture, tagSTREAM_INFORMATION info, std::uint32_t playFlags = 0)
        : request(testsupport::FixturePath(QString::fromLatin1(fixture)), info, &window, playFlags)
    {
        HRESULT hr = E_FAIL;
        made = std::make_unique<T>(&request.request, &hr);
        EXPECT_EQ(hr, S_OK);
    }
    ScopedFilterClass silentAudio{CLSID_DSoundRender, dshowtest::SilentAudioRenderer()};
    QWidget window;
    Request request;
    std::unique_ptr<T> made;
};

bool IsConnected(IPin* pin)
{
    ComPtr<IPin> peer;
    return pin && pin->ConnectedTo(peer.put()) == S_OK;
}

// Output pins of the filter of class `id` that carry audio, in pin order: connected or not.
std::vector<bool> AudioPinsConnected(IGraphBuilder* graph, const GUID& id)
{
    ComPtr<IBaseFilter> filter;
    GetFilterByCLSID(graph, id, filter.put());
    std::vector<bool> connected;
    ComPtr<IEnumPins> pins;
    if (!filter || Failed(filter->EnumPins(pins.put()))) return connected;
    for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        pin->QueryDirection(&direction);
        MediaType type;
        ComPtr<IEnumMediaTypes> types;
        if (direction != PINDIR_OUTPUT || Failed(pin->EnumMediaTypes(types.put()))) continue;
        if (types->Next(1, &type, nullptr) == S_OK && type.majortype == MEDIATYPE_Audio) {
            connected.push_back(IsConnected(pin.get()));
        }
    }
    return connected;
}

// --- Ogg ------------------------------------------------------------------------------------------

// A caller's record with guard bytes behind it: the fill must stay inside the record.
struct GuardedOggRecord {
    explicit GuardedOggRecord(std::int32_t group)
    {
        for (player::OggStreamEntry& entry : record.entries) entry.group = group;
        std::memset(guard, 0x5A, sizeof guard);
    }
    bool guardIntact() const
    {
        for (unsigned char byte : guard) {
            if (byte != 0x5A) return false;
        }
        return true;
    }
    player::OggStreamsInfo record;
    unsigned char guard[256];
};

TEST(OggPlayer, StreamTableGroupsAndCounts)
{
    Opened<player::COggPlayer> ogg("frames.ogg", StreamInfo(8, 0, 160, 120, 2000));
    ASSERT_EQ(ogg.made->Open(), S_OK);
    const player::OggStreamsInfo& own = ogg.made->streams();
    EXPECT_EQ(own.streamCount, 2);
    EXPECT_EQ(own.audioCount, 1);
    EXPECT_EQ(own.videoCount, 1);
    EXPECT_NE(own.select, nullptr);
    EXPECT_EQ(own.entries[0].group, 0);
    EXPECT_EQ(own.entries[1].group, 1);
    EXPECT_EQ(std::u16string(ogg.made->streamInfo().audioCodec), u"Vorbis");

    // A caller's record whose groups are 0 keeps them at 0; the counts grow from the record's.
    GuardedOggRecord zeroGroups(0);
    zeroGroups.record.audioCount = 3;
    ASSERT_EQ(ogg.made->GetOGGStreamsInfo(Word(&zeroGroups.record), 0), S_OK);
    EXPECT_EQ(zeroGroups.record.entries[0].group, 0);
    EXPECT_EQ(zeroGroups.record.entries[1].group, 0);
    EXPECT_EQ(zeroGroups.record.audioCount, 4);
    EXPECT_EQ(zeroGroups.record.entries[0].type.pbFormat, nullptr);  // no pointer to freed storage
    zeroGroups.record.select->Release();

    // One audio stream: the second does not exist; the first can be chosen again.
    EXPECT_EQ(ogg.made->SetCurAudioStream(1), E_FAIL);
    EXPECT_EQ(ogg.made->SetCurAudioStream(0), S_OK);
    EXPECT_EQ(ogg.made->SetCurVideoStream(1), E_FAIL);
}

// 52 audio streams of one format: the table lists its 50 entries, all of one group, and writes
// nothing past them.
TEST(OggPlayer, StreamTableNeverWritesPastItsLastEntry)
{
    Opened<player::COggPlayer> ogg("many_audio.ogg", StreamInfo(8, 0, 0, 0, 500));
    ASSERT_EQ(ogg.made->Open(), S_OK);
    EXPECT_EQ(ogg.made->streams().streamCount, player::kOggMaxStreams);
    EXPECT_EQ(ogg.made->streams().audioCount, player::kOggMaxStreams);

    GuardedOggRecord caller(-1);
    caller.record.streamCount = 49;  // counts grow from the record's: one entry is left
    ASSERT_EQ(ogg.made->GetOGGStreamsInfo(Word(&caller.record), 0), S_OK);
    EXPECT_EQ(caller.record.streamCount, player::kOggMaxStreams);
    EXPECT_TRUE(caller.guardIntact());
    GuardedOggRecord fresh(-1);
    ASSERT_EQ(ogg.made->GetOGGStreamsInfo(Word(&fresh.record), 0), S_OK);
    EXPECT_TRUE(fresh.guardIntact());
    for (const player::OggStreamEntry& entry : fresh.record.entries) EXPECT_EQ(entry.group, 0);
    caller.record.select->Release();
    fresh.record.select->Release();

    // The second audio stream is chosen through the splitter's stream selection.
    EXPECT_EQ(ogg.made->SetCurAudioStream(1), S_OK);
    EXPECT_EQ(ogg.made->SetCurAudioStream(50), E_FAIL);
}

TEST(OggPlayer, OpenFailsWithoutAnOggSplitter)
{
    ScopedFilterClass noNew{player::clsid::OggSplitterNew, std::nullopt};
    ScopedFilterClass noOld{player::clsid::OggSplitterOld, std::nullopt};
    Opened<player::COggPlayer> ogg("frames.ogg", StreamInfo(8, 0, 160, 120, 2000));
    EXPECT_LT(ogg.made->Open(), 0);
    const ComPtr<IGraphBuilder> graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    ComPtr<IBaseFilter> source;
    EXPECT_EQ(ogg.made->AddSourceFilter(ogg.request.path.c_str(), graph.get(), nullptr, source.put()),
              player::kOggSplitterMissing);
}

// --- Matroska and TM -----------------------------------------------------------------------------

TEST(MkvPlayer, StreamsInfoSwitchingAndRate)
{
    Opened<player::CMkvPlayer> mkv("two_audio.mkv", StreamInfo(270, 0, 160, 120, 1000));
    ASSERT_EQ(mkv.made->Open(), S_OK);
    player::MkvStreamsInfo info;
    EXPECT_EQ(mkv.made->GetMKVStreamsInfo(0, 0), E_INVALIDARG);
    ASSERT_EQ(mkv.made->GetMKVStreamsInfo(Word(&info), 0), S_OK);
    // A count says whether the kind is there; no subtitles here.
    EXPECT_EQ(info.audioCount, 1);
    EXPECT_EQ(info.videoCount, 1);
    EXPECT_EQ(info.subtitleCount, 0);
    EXPECT_EQ(info.kindCount, 2);
    EXPECT_EQ(AudioPinsConnected(mkv.made->graph(), player::clsid::MkvSplitter), (std::vector<bool>{true, false}));

    EXPECT_EQ(mkv.made->SetCurAudioStream(1), E_INVALIDARG);
    EXPECT_EQ(mkv.made->SetCurAudioStream(0), S_OK);  // in use: the graph is not touched
    EXPECT_EQ(mkv.made->SetCurVideoStream(-1), E_INVALIDARG);

    EXPECT_EQ(mkv.made->SetPlaySpeed(150.0), 0);
    // Backwards and no rate at all are refused, and the rate stays.
    EXPECT_EQ(mkv.made->SetPlaySpeed(-2.0), 0);
    EXPECT_EQ(mkv.made->SetPlaySpeed(std::nan("")), 0);
    EXPECT_EQ(mkv.made->GetPlaySpeed(), 1.0);
    EXPECT_EQ(mkv.made->SetPlaySpeed(2.0), 1);
    EXPECT_EQ(mkv.made->GetPlaySpeed(), 2.0);
    EXPECT_EQ(mkv.made->SetPlaySpeed(0.0), 1);
    EXPECT_EQ(mkv.made->GetPlaySpeed(), 1.0);
    EXPECT_EQ(mkv.made->PlaySetPosition(400), 1);
    EXPECT_EQ(mkv.made->PlayGetCurrPosition(), 400);
}

TEST(TmPlayer, CountsStreamsAndSwitchesAudioByPin)
{
    Opened<player::CTmPlayer> tm("two_audio.tm", StreamInfo(272, 0, 160, 120, 1000));
    ASSERT_EQ(tm.made->Open(), S_OK);
    EXPECT_EQ(tm.made->streamCount(), 3u);
    ComPtr<IBaseFilter> splitter;
    ASSERT_EQ(tm.made->GetTmSplitterInterface(splitter.put()), S_OK);
    EXPECT_TRUE(QueryAs<ITmStreams>(splitter.get()));
    EXPECT_EQ(AudioPinsConnected(tm.made->graph(), player::clsid::TmSplitter), (std::vector<bool>{true, false}));

    EXPECT_EQ(tm.made->SetCurAudioStream(1), S_OK);
    EXPECT_EQ(AudioPinsConnected(tm.made->graph(), player::clsid::TmSplitter), (std::vector<bool>{false, true}));
    EXPECT_EQ(tm.made->SetCurAudioStream(2), E_INVALIDARG);
    EXPECT_EQ(tm.made->SetCurVideoStream(1), E_INVALIDARG);
    EXPECT_EQ(tm.made->PlayStart(), 1);
}

// --- FLV, FLAC and DTS ---------------------------------------------------------------------------

TEST(FlvPlayer, SplitterChoiceAndSeekability)
{
    struct Case {
        bool firstInstalled;
        int subType;
        int notSeekableAfter;
    };
    // Only the other splitter makes the file count as seekable.
    for (const Case& c : {Case{true, 0, 1}, Case{false, 0, 0}, Case{true, 1, 0}}) {
        SCOPED_TRACE(c.firstInstalled);
        SCOPED_TRACE(c.subType);
        std::optional<ScopedFilterClass> hidden;
        if (!c.firstInstalled) hidden.emplace(player::clsid::FlvSplitterFirst, std::nullopt);
        tagSTREAM_INFORMATION info = StreamInfo(1025, c.subType, 160, 120, 2000);
        info.notSeekable = 1;
        Opened<player::CFlvPlayer> flv("frames.flv", info);
        ASSERT_EQ(flv.made->Open(), S_OK);
        EXPECT_EQ(flv.made->streamInfo().notSeekable, c.notSeekableAfter);
    }
}

// After rendering no filter without a connection stays in the graph, and the FLV player has no
// HD audio effect of its own.
TEST(FlvPlayer, LeavesNoUnconnectedFilters)
{
    Opened<player::CFlvPlayer> flv("frames.flv", StreamInfo(1025, 1, 160, 120, 2000), 0x800000 /* HD decoder */);
    ASSERT_EQ(flv.made->Open(), S_OK);
    ComPtr<IEnumFilters> filters;
    ASSERT_EQ(flv.made->graph()->EnumFilters(filters.put()), S_OK);
    for (ComPtr<IBaseFilter> filter; filters->Next(1, filter.put(), nullptr) == S_OK;) {
        ComPtr<IEnumPins> pins;
        ASSERT_EQ(filter->EnumPins(pins.put()), S_OK);
        bool connected = false;
        for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) connected |= IsConnected(pin.get());
        FILTER_INFO name{};
        filter->QueryFilterInfo(&name);
        if (name.pGraph) name.pGraph->Release();
        EXPECT_TRUE(connected) << QString::fromStdU16String(name.achName).toStdString();
    }
    ComPtr<IBaseFilter> effect;
    EXPECT_EQ(flv.made->GetAudioEffectHD(Word(effect.put())), win::E_NOTIMPL);
}

TEST(FlacPlayer, TheFlacSourceIsTheOnlySource)
{
    Opened<player::CFlacPlayer> flac("mi_s16.flac", StreamInfo(271, 0, 0, 0, 2000));
    ASSERT_EQ(flac.made->Open(), S_OK);
    ComPtr<IBaseFilter> source;
    EXPECT_EQ(GetFilterByCLSID(flac.made->graph(), player::clsid::FlacSource, source.put()), S_OK);

    ScopedFilterClass noFlacSource{player::clsid::FlacSource, std::nullopt};
    ComPtr<IBaseFilter> none;
    EXPECT_LT(flac.made->AddSourceFilter(flac.request.path.c_str(), flac.made->graph(), nullptr, none.put()), 0);
    EXPECT_FALSE(none);
}

TEST(DtsPlayer, HdDecoderServesAsAudioEffect)
{
    {
        Opened<player::CDtsPlayer> dts("tone.dts", StreamInfo(1027, 0, 0, 0, 500));
        ASSERT_EQ(dts.made->Open(), S_OK);
        ComPtr<IBaseFilter> effect;
        ASSERT_EQ(dts.made->GetAudioEffectHD(Word(effect.put())), S_OK);
        CLSID id{};
        effect->GetClassID(&id);
        EXPECT_EQ(id, player::clsid::AudioPostDecoderHd);
    }
    // Without the DTS parser rendering stops before the HD decoder is placed; the graph's own
    // rendering plays the file.
    ScopedFilterClass noParser{player::clsid::DtsParser, std::nullopt};
    Opened<player::CDtsPlayer> dts("tone.dts", StreamInfo(1027, 0, 0, 0, 500));
    ASSERT_EQ(dts.made->Open(), S_OK);
    ComPtr<IBaseFilter> effect;
    EXPECT_LT(dts.made->GetAudioEffectHD(Word(effect.put())), 0);
}

// --- through the exports -------------------------------------------------------------------------

class ContainerExports : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(MIInitialize(nullptr), S_OK); }
    void TearDown() override { MIUnInitialize(); }
    dshow::ScopedFilterClass silentAudio{dshow::CLSID_DSoundRender, dshowtest::SilentAudioRenderer()};
    QWidget window;
    MessageSink sink;
};

// Each player is made by the factory for its fixture, sought, played to its end and released. (The
// TM fixture holds Matroska content, which the media information names Matroska.)
TEST_F(ContainerExports, EachPlayerPlaysSeeksAndCloses)
{
    struct Case {
        const char* fixture;
        std::function<bool(player::CWindowPlayer*)> isKind;
    };
    const auto kind = [](auto* typed) {
        return [](player::CWindowPlayer* made) { return dynamic_cast<decltype(typed)>(made) != nullptr; };
    };
    const Case cases[] = {
        {"frames.ogg", kind(static_cast<player::COggPlayer*>(nullptr))},
        {"two_audio.mkv", kind(static_cast<player::CMkvPlayer*>(nullptr))},
        {"frames.flv", kind(static_cast<player::CFlvPlayer*>(nullptr))},
        {"mi_s16.flac", kind(static_cast<player::CFlacPlayer*>(nullptr))},
        {"tone.dts", kind(static_cast<player::CDtsPlayer*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        sink.messages.clear();
        const std::u16string path = win::ToU16String(testsupport::FixturePath(QString::fromLatin1(c.fixture)));
        int instance = 0;
        HRESULT hr = E_FAIL;
        MPPlayer made = MPPlayFile(path.c_str(), &window, &instance, &sink, 0, &hr, 0);
        ASSERT_NE(made, nullptr) << std::hex << hr;
        EXPECT_TRUE(c.isKind(made));
        EXPECT_EQ(MPPlaySetPosition(made, 200), S_OK);
        win::DWORD position = 0;
        EXPECT_EQ(MPPlayGetCurrPosition(made, &position), S_OK);
        EXPECT_EQ(position, 200u);
        EXPECT_EQ(MPPlayStart(made), S_OK);
        EXPECT_TRUE(dshowtest::WaitFor(
            [&] { return sink.has(player::kNotifyMessage, player::kPlaybackFinished); }, 10000));
        EXPECT_EQ(MPPlayRelease(made), S_OK);
    }
}

}  // namespace
}  // namespace playertest
