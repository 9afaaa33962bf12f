// The recorded-TV and the transport-stream players: recordings through the stream-buffer source and
// through the graph's own rendering, the subtitle decoder, the ISDB markers and the key handed to
// the ISDB source, the audio decoder's processing flag, the program table, and MPEG audio files.
#include "engine/isdb_key.h"
#include "engine/player/isdb_front_end.h"
#include "engine/player/play_flags.h"
#include "engine/player/recorded_tv_player.h"
#include "engine/player/transport_stream_player.h"
#include "tests/engine/players/player_fixtures.h"

#include "platform/dshow/ffmpeg_demux.h"
#include "platform/dshow/registry.h"

#include <QFile>

#include <array>
#include <cstring>

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::FilterNames;
using dshowtest::SilentAudioRenderer;
using player::CRecordedTvPlayer;
using player::CTransportStreamPlayer;
using player::IsdbMarker;

// The using-declarations make the players' inner members public, so that a test can set the graph
// or read the program table directly. Both player classes must have every name listed here for the
// template to compile.
template <class Player>
class Probed : public Player {
public:
    using Player::Player;
    using Player::HasFilter;
    using Player::m_curAudio;
    using Player::m_curProgram;
    using Player::m_graph;
    using Player::m_streamCount;
    using Player::m_streams;
    using Player::m_tsProgramValue;
};

const GUID kSubtitleDecoder = player::clsid::SubtitleSwitch;

// The fixture holds one request at a time. Tests that make several players do so in a loop, where
// each player goes out of scope before the next Make replaces the request it was built from.
class StreamPlayerTest : public ::testing::Test {
protected:
    // Constructs the player without opening it; tests call Open themselves, or a single step of
    // it. The result starts as E_FAIL, so a constructor that never reports success is noticed.
    template <class Player>
    std::unique_ptr<Probed<Player>> Make(const QString& path, tagSTREAM_INFORMATION info, std::uint32_t flags = 0)
    {
        request = std::make_unique<Request>(path, info, &parent, flags);
        HRESULT hr = E_FAIL;
        auto made = std::make_unique<Probed<Player>>(&request->request, &hr);
        EXPECT_EQ(S_OK, hr);
        return made;
    }
    static QString Fixture(const char* name) { return testsupport::FixturePath(QString::fromLatin1(name)); }

    // A copy of `fixture` whose first packet is a null packet carrying `marker` at bytes 7 to 22.
    QString MarkedCopy(const char* fixture, const std::array<std::uint8_t, 16>& marker)
    {
        QFile in(Fixture(fixture));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        // One transport packet is 188 bytes. Putting a whole packet in front keeps those of the
        // fixture on multiples of 188.
        QByteArray packet(188, char(0xFF));
        // Sync byte 0x47, then packet identifier 0x1FFF, which marks a null packet, then the flag
        // for payload only. Demultiplexers skip such packets, so the streams of the fixture are
        // unaffected.
        const char header[] = {0x47, 0x1F, char(0xFF), 0x10};
        std::memcpy(packet.data(), header, 4);
        std::memcpy(packet.data() + 7, marker.data(), marker.size());
        // The name is the same for each call within a test. Opening for writing empties the file,
        // so a second marker replaces the first.
        const QString path = home.path() + QStringLiteral("/marked.ts");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(packet + in.readAll());
        return path;
    }

    // Declared first and so destroyed last, after the other members of the fixture.
    testsupport::TempHome home;
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
    std::unique_ptr<Request> request;
};

// Identifiers as the markers write them: each field most significant byte first.
constexpr std::array<std::uint8_t, 16> kMarkerB = {0xCD, 0x49, 0xAD, 0xBE, 0xA2, 0xB2, 0x49, 0xAF,
                                                   0xB7, 0x1E, 0xDC, 0xF7, 0xDE, 0x3F, 0x2D, 0xB7};
constexpr std::array<std::uint8_t, 16> kMarkerE = {0xF9, 0x84, 0xE5, 0xE5, 0xAD, 0xD2, 0x44, 0x51,
                                                   0x93, 0x48, 0x7B, 0x19, 0x97, 0x10, 0x26, 0xDC};

// A recording read by the stream-buffer source: without the general video decoder the MPEG video
// decoder carries the video; the subtitle decoder joins only with a subtitle setting.
TEST_F(StreamPlayerTest, RecordedTvThroughTheStreamBufferSource)
{
    // Starts from a copy of the registered class and swaps only its `create`, so the rest of the
    // registration stays as the player expects to find it. The class must be registered already,
    // as the result of `find` is dereferenced unchecked.
    FilterClass reader = *FilterRegistry::instance().find(player::clsid::StreamBufferSource);
    // The replacement demultiplexer is told to take "mpegts", which lets a transport-stream
    // fixture serve as the recording.
    reader.create = [](const CLSID& id) {
        return ComPtr<IBaseFilter>(new FfmpegDemux(id, true, {QStringLiteral("mpegts")}));
    };
    ScopedFilterClass streamBuffer{player::clsid::StreamBufferSource, reader};
    // Registering nothing under the identifier hides the class while this object lives, which
    // forces the player onto the MPEG video decoder.
    ScopedFilterClass noVideoDecoder{player::clsid::VideoDecoder, std::nullopt};
    ScopedFilterClass subtitles{kSubtitleDecoder, RecordingClass({}, nullptr)};
    // The cast gives both list elements the type unsigned, which the loop needs to deduce the
    // list's type.
    for (const std::uint32_t flags : {0u, unsigned(player::kFlagMapSubtitles)}) {
        SCOPED_TRACE(flags);
        auto made = Make<CRecordedTvPlayer>(Fixture("mi_mpeg2_ac3.ts"), StreamInfo(262, 0, 352, 288, 1000), flags);
        ASSERT_EQ(S_OK, made->Open());
        EXPECT_TRUE(made->HasFilter(player::clsid::StreamBufferSource));
        EXPECT_TRUE(made->HasFilter(player::clsid::DecoderOutput));
        EXPECT_EQ(S_OK, made->CheckVideoConnected());
        EXPECT_EQ(flags != 0, made->HasFilter(kSubtitleDecoder));
    }
}

// The stream-buffer source cannot read a transport stream: the graph renders it by itself.
TEST_F(StreamPlayerTest, RecordedTvRenderedByTheGraph)
{
    auto made = Make<CRecordedTvPlayer>(Fixture("frames.ts"), StreamInfo(262, 0, 160, 120, 2000));
    ASSERT_EQ(S_OK, made->Open());
    // The source must not be left in the graph once the player has turned to the graph's own
    // rendering.
    EXPECT_FALSE(made->HasFilter(player::clsid::StreamBufferSource));
    EXPECT_EQ(S_OK, made->CheckVideoConnected());
    // PlayStart reports success as 1, unlike Open and CheckVideoConnected, whose S_OK is 0.
    EXPECT_EQ(1, made->PlayStart());
}

// The files written here hold only zeros and the marker, without a sync byte, so recognition
// depends on the length of the first packet and the 16 bytes at offset 7.
TEST_F(StreamPlayerTest, IsdbMarkers)
{
    struct Case {
        std::size_t size;
        std::array<std::uint8_t, 16> marker;
        IsdbMarker expected;
    };
    const Case cases[] = {
        {188, kMarkerB, IsdbMarker::IsdbSource},
        {188, kMarkerE, IsdbMarker::OwnDemuxAlt},
        {187, kMarkerB, IsdbMarker::None},  // a first packet shorter than 188 bytes carries no marker
        {188, {}, IsdbMarker::None},
    };
    const QString path = home.path() + QStringLiteral("/marker.ts");
    for (const Case& c : cases) {
        QByteArray bytes(int(c.size), 0);
        std::memcpy(bytes.data() + 7, c.marker.data(), c.marker.size());
        QFile file(path);
        // Truncation matters: the 187-byte case reuses the path of the 188-byte ones, and an older
        // last byte left behind would make the packet long enough again.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes out the buffered bytes before ReadIsdbMarker opens the file by its path.
        file.close();
        EXPECT_EQ(c.expected, player::ReadIsdbMarker(win::ToU16String(path)));
    }
    // A file that cannot be opened counts as having no marker and is not reported as an error.
    EXPECT_EQ(IsdbMarker::None, player::ReadIsdbMarker(u"/nonexistent/file.ts"));
}

// A recording for the ISDB source: the source is asked for its entries while the key has no first
// value, then gets the three values, third first.
TEST_F(StreamPlayerTest, IsdbSourceRecordingGetsTheKey)
{
    std::array<std::uint8_t, 16> second{};
    std::array<std::uint8_t, 16> third{};
    second.fill(2);
    third.fill(3);
    // Pointer and size pairs in the order first, second, third. The first is absent: a null
    // pointer with size 0.
    MI_ISDB_KEY key{nullptr, 0, second.data(), 16, third.data(), 16};
    StoreIsdbKey(&key);
    MI_ISDB_KEY copy{};
    // The copy supplies the addresses expected further down. The comparison is of pointers, not of
    // contents, so the player has to hand over this very storage.
    GetIsdbKeyCopy(&copy);

    // Borrowed pointer, set by the creation callback; the graph of the player keeps the filter
    // alive while the checks run.
    RecordingFilter* isdbSource = nullptr;
    const auto handler = [](const GUID& iid, unsigned operation, const std::intptr_t* args) {
        // Operation 3 asks how many entries there are, and the answer 2 is written through its
        // second argument. The other calls just succeed.
        if (iid == player::isdb::SourceEntries && operation == 3) *reinterpret_cast<std::uint32_t*>(args[1]) = 2;
        return S_OK;
    };
    ScopedFilterClass sourceClass{player::isdb::SourceClsid,
                                  RecordingClass({player::isdb::SourceEntries, player::isdb::SourceKey},
                                                 [&](RecordingFilter* made) { isdbSource = made; }, handler)};
    auto made = Make<CTransportStreamPlayer>(MarkedCopy("frames.ts", kMarkerB), StreamInfo(257, 0, 160, 120, 2000));
    ASSERT_EQ(S_OK, made->Open());
    // This marker leads to the ISDB source, so the recording is not flagged for decoding by the
    // demultiplexer.
    EXPECT_FALSE(made->markedRecording());
    ASSERT_NE(isdbSource, nullptr);
    ASSERT_EQ(3u, isdbSource->calls.size());
    EXPECT_EQ(3u, isdbSource->calls[0].operation);
    EXPECT_EQ(4u, isdbSource->calls[1].operation);
    // The count answered to operation 3 comes back here as the number of entries requested by
    // operation 4.
    EXPECT_EQ(2, isdbSource->calls[1].args[1]);
    const NumberedCall& handed = isdbSource->calls[2];
    EXPECT_EQ(player::isdb::SourceKey, handed.iid);
    EXPECT_EQ(9u, handed.operation);
    // The values go third, second, first, each followed by its size, and the absent first one is
    // still passed, as null and 0.
    const std::vector<std::intptr_t> expected = {std::intptr_t(copy.third), 16, std::intptr_t(copy.second), 16,
                                                 std::intptr_t(copy.first), 0};
    EXPECT_EQ(expected, handed.args);
    EXPECT_EQ(S_OK, made->CheckVideoConnected());
    // Released only now, because the expected list above holds addresses from the copy.
    FreeIsdbKeyCopy();
}

// Same recording as in the test before but with the other marker: now the player reports it as
// marked, and the ordinary demultiplexer has to be in the graph.
TEST_F(StreamPlayerTest, MarkedRecordingIsDecodedByTheDemultiplexer)
{
    auto made = Make<CTransportStreamPlayer>(MarkedCopy("frames.ts", kMarkerE), StreamInfo(257, 0, 160, 120, 2000));
    ASSERT_EQ(S_OK, made->Open());
    EXPECT_TRUE(made->markedRecording());
    EXPECT_TRUE(made->HasFilter(player::clsid::TsDemultiplexer));
}

// Collects the lines written to the debugger output while it lives.
class DebugLines {
public:
    // Installing a handler returns the one in force, which the destructor puts back. That slot is
    // static, so two objects must not live at the same time. While one does, messages are
    // collected and not passed on.
    DebugLines() { s_previous = qInstallMessageHandler(&DebugLines::Handle); }
    ~DebugLines() { qInstallMessageHandler(s_previous); }
    // Compares whole messages, so the text looked for must include the trailing "\r\n".
    bool has(const char* line) const { return s_lines.contains(QString::fromLatin1(line)); }

private:
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& text) { s_lines << text; }
    static inline QtMessageHandler s_previous = nullptr;
    // Static because the message handler is a plain function without an object. The lines stay
    // after a DebugLines object is gone, so each case has to look for a message of its own.
    static inline QStringList s_lines;
};

// Where no tuner device or ISDB decoder exists, a recording for one still plays as it stands.
TEST_F(StreamPlayerTest, RecordingsForMissingIsdbFiltersStillPlay)
{
    constexpr std::array<std::uint8_t, 16> kMarkerA = {0x6D, 0x6A, 0x84, 0xE3, 0x32, 0x66, 0x4F, 0x6F,
                                                       0xA9, 0x5D, 0xB9, 0x9C, 0x56, 0xEC, 0xAC, 0xEA};
    constexpr std::array<std::uint8_t, 16> kMarkerC = {0x25, 0xE3, 0x95, 0x05, 0x39, 0x25, 0x43, 0x01,
                                                       0x92, 0x98, 0x6D, 0x88, 0x74, 0x8C, 0x54, 0xF3};
    const std::pair<std::array<std::uint8_t, 16>, const char*> cases[] = {
        {kMarkerA, "Add Device filter failed\r\n"},
        {kMarkerC, "LifeView ISDB Decoder failed\r\n"},
    };
    for (const auto& [marker, line] : cases) {
        SCOPED_TRACE(line);
        // Declared before the player, so it is still collecting while the player opens and is
        // destroyed.
        DebugLines debug;
        auto made = Make<CTransportStreamPlayer>(MarkedCopy("frames.ts", marker), StreamInfo(257, 0, 160, 120, 2000));
        ASSERT_EQ(S_OK, made->Open());
        EXPECT_TRUE(debug.has(line));
        EXPECT_EQ(S_OK, made->CheckVideoConnected());
    }
}

// Play flag 0x400 tells the audio decoder to leave its output processing alone.
TEST_F(StreamPlayerTest, AudioDecoderProcessingFollowsTheFlag)
{
    // The value told to the decoder is the reverse of the flag: without 0x400 it gets 1, with
    // 0x400 it gets 0.
    for (const auto& [flags, told] : {std::pair{0u, 1}, std::pair{0x400u, 0}}) {
        SCOPED_TRACE(flags);
        RecordingFilter* decoder = nullptr;
        ScopedFilterClass decoderClass{player::clsid::AudioPostDecoder,
                                       RecordingClass({player::iid::AudioEffect}, [&](RecordingFilter* f) { decoder = f; })};
        auto made = Make<CTransportStreamPlayer>(Fixture("frames.ts"), StreamInfo(257, 0, 160, 120, 2000), flags);
        // Open is not called, so the test supplies the graph that AddPreferredDecoders puts its
        // filters into.
        made->m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
        EXPECT_EQ(1, made->AddPreferredDecoders());
        ASSERT_NE(decoder, nullptr);
        // Exactly one call is allowed, so a decoder told twice, or told something else besides,
        // fails the test.
        ASSERT_EQ(1u, decoder->calls.size());
        EXPECT_EQ(23u, decoder->calls[0].operation);
        EXPECT_EQ(told, decoder->calls[0].args[0]);
    }
}

// MPEG audio gets no video decoder; without the demultiplexer (play flag bit 26) a transport stream
// goes through the MPEG splitter and its MPEG video decoder.
TEST_F(StreamPlayerTest, FiltersByMediaTypeAndSetting)
{
    struct Case {
        const char* fixture;
        int mediaType;
        std::uint32_t flags;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"mi_layer2.mp3", 2, 0, {"Veltrane Mpeg Demux", "Mpeg Audio Decoder"}, {"Veltrane Video Decoder"}},
        {"mi_mpeg2_ac3.ts", 257, 1u << 26, {"Veltrane Mpeg Splitter", "Veltrane Mpeg Video Decoder"},
         {"Veltrane Mpeg Demux"}},
        {"frames.ts", 257, 0, {"Veltrane Mpeg Demux", "Veltrane Video Decoder"}, {"Veltrane Mpeg Splitter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto made = Make<CTransportStreamPlayer>(Fixture(c.fixture), StreamInfo(c.mediaType, 0, 352, 288, 1000),
                                                 c.flags);
        ASSERT_EQ(S_OK, made->Open());
        const QStringList names = FilterNames(made->m_graph.get());
        for (const QString& name : c.present) EXPECT_TRUE(names.contains(name)) << name.toStdString();
        for (const QString& name : c.absent) EXPECT_FALSE(names.contains(name)) << name.toStdString();
        // Checks both directions: for media type 2 CheckVideoConnected must return something other
        // than S_OK, and for the transport streams it must return S_OK.
        EXPECT_EQ(c.mediaType != 2, made->CheckVideoConnected() == S_OK);
    }
}

// The demultiplexer's programs: one with more streams than an entry holds, one whose first stream
// is of a kind that is not counted.
TEST_F(StreamPlayerTest, ProgramTable)
{
    // Five more than the 20 streams that a program entry keeps, so the table has to be cut short.
    constexpr std::uint32_t kStreams = 25;
    // Plays the demultiplexer. Operation 3 serves two questions, told apart by its fourth
    // argument: zero asks for the program value and the number of programs, anything else for the
    // number of streams in the program named by the third. The zero case must therefore be tested
    // first.
    const auto handler = [&](const GUID&, unsigned operation, const std::intptr_t* args) -> HRESULT {
        const auto out = [&](int i) { return reinterpret_cast<std::uint32_t*>(args[i]); };
        if (operation == 3 && args[3] == 0) {  // the program values
            *out(0) = 7;
            *out(1) = 2;
        } else if (operation == 7) {
            // The identifiers of the two programs, written into the caller's array; their number
            // goes out through the third argument.
            out(1)[0] = 100;
            out(1)[1] = 200;
            *out(2) = 2;
        } else if (operation == 3) {  // streams of one program
            *out(0) = args[2] == 100 ? kStreams : 1;
        } else if (operation == 4) {
            // The caller names the program it wants in the first record, so that identifier is
            // read before the records are filled. The first argument says how many records there
            // is room for.
            auto* records = reinterpret_cast<player::TsStreamRecord*>(args[1]);
            const std::uint32_t program = records[0].programId;
            for (std::uint32_t k = 0; k < std::uint32_t(args[0]); ++k) {
                records[k].programId = program;
                // Program 100 gets one stream of kind 0x101, two of 0x201 and the rest 0x301,
                // while program 200 gets only 0x503, the kind that is not counted.
                records[k].kind = program == 200 ? 0x503 : k == 0 ? 0x101 : k < 3 ? 0x201 : 0x301;
                records[k].isDefault = program == 100 && k == 2;
            }
        }
        return S_OK;
    };
    // The filter is passed straight to ReadProgramTable, so neither a graph nor Open is needed
    // here.
    ComPtr<IBaseFilter> demux(new RecordingFilter(player::clsid::TsDemultiplexer, {player::iid::DemuxMode}, handler));
    auto made = Make<CTransportStreamPlayer>(Fixture("frames.ts"), StreamInfo(257, 0, 160, 120, 2000));
    EXPECT_EQ(0, made->ReadProgramTable(demux.get()));
    EXPECT_EQ(7u, made->m_tsProgramValue);
    ASSERT_EQ(2, made->m_streamCount);
    const player::TsProgramEntry& first = made->m_streams[0];
    EXPECT_EQ(100u, first.programId);
    EXPECT_EQ(20u, first.streamCount);
    EXPECT_EQ(2u, first.audioCount);
    // Of the 20 streams kept, the first is neither audio nor subtitle and the next two are audio,
    // which leaves 20 - 1 - 2 = 17.
    EXPECT_EQ(17u, first.subtitleCount);
    EXPECT_EQ(1u, first.valid);
    // The default stream is k = 2, the second of the two audio streams, so its index counted from
    // zero is 1.
    EXPECT_EQ(1, made->m_curAudio);
    EXPECT_EQ(0, made->m_curProgram);
    const player::TsProgramEntry& second = made->m_streams[1];
    EXPECT_EQ(200u, second.programId);
    // One sum checks four unsigned fields at once: it is zero when each of them is. The program
    // keeps its place in the table and its identifier, but is not marked valid.
    EXPECT_EQ(0u, second.audioCount + second.subtitleCount + second.otherCount + second.valid);

    ComPtr<IBaseFilter> refusing(new RecordingFilter(player::clsid::TsDemultiplexer, {player::iid::DemuxMode},
                                                     [](const GUID&, unsigned, const std::intptr_t*) { return E_FAIL; }));
    // A demultiplexer that refuses its calls makes the reading fail with that same code, where
    // success gave 0.
    EXPECT_EQ(E_FAIL, made->ReadProgramTable(refusing.get()));
}

}  // namespace
}  // namespace playertest
