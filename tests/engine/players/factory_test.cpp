// The player factory's roads: which kinds are made and opened for each media type, and the
// fallbacks taken when a kind refuses the file. The kinds are stand-ins that record what happens.
#include "engine/player/player_factory.h"
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace playertest {
namespace {

using player::PlayerKind;

// Turns a kind into the text used in the logs. The table follows the numeric order of PlayerKind,
// so 0 gives "AudioFile" and 20 gives "Default". A kind added or moved in the enum needs the same
// change here, or the logs carry the wrong names.
const char* KindName(PlayerKind kind)
{
    static const char* const names[] = {"AudioFile", "AudioLibrary", "QuickTime", "TransportStream", "WindowsMedia",
                                        "RealMedia", "Ogg",          "Avi",       "RecordedTv",      "Mp4",
                                        "Sami",      "Elementary",   "Mkv",       "Flac",            "TmSplitter",
                                        "StreamChain", "NetworkMp4", "Flash",     "Flv",             "Dts",
                                        "Default"};
    // The index is not checked: a value past the 21 names would read outside the table.
    return names[std::size_t(kind)];
}

// A stand-in kind: records its construction and Open, refusing either on request.
class KindPlayer : public TestGraphPlayer {
public:
    // Keeps the pointer to the log, not a copy, so the log must outlive the player. A refused
    // construction is not decided here: the maker in UseStandIns overwrites hr once this
    // constructor is done.
    KindPlayer(const PLAY_REQUEST* request, HRESULT* hr, PlayerKind kind, std::vector<std::string>* log,
               HRESULT openResult)
        : TestGraphPlayer(request, hr), kind(kind), m_log(log), m_openResult(openResult)
    {
    }
    // Writes its entry before it answers, so an Open that is refused still shows up in the log.
    HRESULT Open() override
    {
        m_log->push_back(std::string("open ") + KindName(kind));
        return m_openResult;
    }
    // Public because the test reads it back from the player it was handed, to learn which maker
    // that player came from.
    PlayerKind kind;

private:
    std::vector<std::string>* m_log;
    HRESULT m_openResult;
};

constexpr HRESULT kRefused = static_cast<HRESULT>(0x80040217u);

struct Road {
    const char* name;
    int type;
    int subType;
    std::uint32_t flags;
    std::set<PlayerKind> refuseConstruction;
    std::set<PlayerKind> refuseOpen;
    // The complete list of calls in order: an extra, missing or swapped attempt fails the row.
    std::vector<std::string> log;
    const char* made;  // the kind handed back, or null
};

class FactoryTest : public ::testing::Test {
protected:
    // The makers live in one table shared by the whole process, so the fixture copies it before a
    // test changes it.
    FactoryTest() : saved(player::RegisteredPlayerMakers()) {}
    // Putting the table back in the destructor also covers a test that an ASSERT ends early.
    // Without it the table would keep makers that point into a destroyed fixture.
    ~FactoryTest() override { player::RegisteredPlayerMakers() = saved; }

    // Replaces the maker of each kind, so it can be called again for the next row and nothing of
    // the previous refusals remains.
    void UseStandIns(const std::set<PlayerKind>& refuseConstruction, const std::set<PlayerKind>& refuseOpen)
    {
        for (std::size_t i = 0; i < player::kPlayerKindCount; ++i) {
            const auto kind = PlayerKind(i);
            const bool refuseMake = refuseConstruction.count(kind) != 0;
            const HRESULT openResult = refuseOpen.count(kind) ? kRefused : S_OK;
            // The refusal flag, the kind and the Open result are captured by value, so the sets
            // passed in may be temporaries. The fixture itself is captured by pointer, for its
            // log.
            player::RegisteredPlayerMakers()[i] = [=, this](const PLAY_REQUEST* request, HRESULT* hr) {
                // Logged before the refusal below, so an attempt that fails at construction still
                // leaves its "make" entry.
                log.push_back(std::string("make ") + KindName(kind));
                auto made = std::make_unique<KindPlayer>(request, hr, kind, &log, openResult);
                // Set after the constructor has run, because the constructor is given hr too and
                // could overwrite the refusal. The object is returned all the same: the factory
                // has to go by hr, not by a null pointer.
                if (refuseMake) *hr = kRefused;
                return made;
            };
        }
    }

    player::PlayerMakers saved;
    std::vector<std::string> log;
    QWidget parent;
};

TEST_F(FactoryTest, RoadsAndFallbacks)
{
    using K = PlayerKind;
    // Named by bit position: 0x100000 is 1 shifted left by 20, 0x2000000 by 25 and 0x8000000 by
    // 27.
    const std::uint32_t bit20 = 0x100000, bit25 = 0x2000000, bit27 = 0x8000000;
    // A row with "make" but no "open" expects the factory to hand the player back unopened, as for
    // QuickTime, Sami and Flash. How a kind refuses can matter: an Avi player that fails to open
    // gives way to QuickTime, while one that fails at construction ends the road with null.
    // AudioFile for type 4 goes on to QuickTime in both cases.
    const std::vector<Road> roads = {
        {"unknown type 0", 0, 0, 0, {}, {}, {"make Default", "open Default"}, "Default"},
        {"type 7", 7, 0, 0, {}, {}, {"make Default", "open Default"}, "Default"},
        {"negative type", -3, 0, 0, {}, {}, {"make Default", "open Default"}, "Default"},
        {"type above the table", 1028, 0, 0, {}, {}, {"make Default", "open Default"}, "Default"},
        {"audio file", 1, 0, 0, {}, {}, {"make AudioFile", "open AudioFile"}, "AudioFile"},
        {"audio file refused", 4, 0, 0, {}, {K::AudioFile},
         {"make AudioFile", "open AudioFile", "make QuickTime"}, "QuickTime"},
        {"audio file not constructed", 4, 0, 0, {K::AudioFile}, {}, {"make AudioFile", "make QuickTime"},
         "QuickTime"},
        {"mp3 with bit 20", 2, 402, bit20, {}, {}, {"make AudioFile", "open AudioFile"}, "AudioFile"},
        {"mp3 to the audio library", 2, 402, 0, {}, {}, {"make AudioLibrary", "open AudioLibrary"}, "AudioLibrary"},
        {"mp3, library and QuickTime refuse", 2, 402, 0, {K::QuickTime}, {K::AudioLibrary},
         {"make AudioLibrary", "open AudioLibrary", "make QuickTime", "make AudioFile", "open AudioFile"},
         "AudioFile"},
        // Without its library the audio library player cannot be made: the road goes on all the same.
        {"mp3, no audio library", 2, 402, 0, {K::AudioLibrary, K::QuickTime}, {},
         {"make AudioLibrary", "make QuickTime", "make AudioFile", "open AudioFile"}, "AudioFile"},
        {"mpeg audio, other subtype", 2, 5, 0, {}, {}, {"make TransportStream", "open TransportStream"},
         "TransportStream"},
        {"windows media", 258, 0, 0, {}, {}, {"make WindowsMedia", "open WindowsMedia"}, "WindowsMedia"},
        {"quicktime, audio file after", 6, 0, 0, {K::QuickTime}, {},
         {"make QuickTime", "make AudioFile", "open AudioFile"}, "AudioFile"},
        {"ogg", 269, 0, 0, {}, {}, {"make Ogg", "open Ogg"}, "Ogg"},
        {"avi subtype 7", 256, 7, 0, {}, {}, {"make QuickTime"}, "QuickTime"},
        {"avi", 256, 1, 0, {}, {}, {"make Avi", "open Avi"}, "Avi"},
        {"avi refused at open", 256, 1, 0, {}, {K::Avi}, {"make Avi", "open Avi", "make QuickTime"}, "QuickTime"},
        {"avi not constructed", 256, 1, 0, {K::Avi}, {}, {"make Avi"}, nullptr},
        {"mpeg", 274, 0, 0, {}, {}, {"make TransportStream", "open TransportStream"}, "TransportStream"},
        {"mov without bit 25", 259, 9, 0, {}, {}, {"make QuickTime"}, "QuickTime"},
        {"recorded tv", 262, 0, 0, {}, {}, {"make RecordedTv", "open RecordedTv"}, "RecordedTv"},
        {"mp4", 264, 0, 0, {}, {}, {"make Mp4", "open Mp4"}, "Mp4"},
        {"mp4 refused, no fallback", 264, 0, 0, {}, {K::Mp4}, {"make Mp4", "open Mp4"}, nullptr},
        {"mp4 refused, bit 27", 264, 0, bit27, {}, {K::Mp4}, {"make Mp4", "open Mp4", "make QuickTime"},
         "QuickTime"},
        {"sami", 266, 0, 0, {}, {}, {"make Sami"}, "Sami"},
        {"elementary", 267, 0, 0, {}, {}, {"make Elementary", "open Elementary"}, "Elementary"},
        {"mkv", 270, 0, 0, {}, {}, {"make Mkv", "open Mkv"}, "Mkv"},
        {"flac", 271, 0, 0, {}, {}, {"make Flac", "open Flac"}, "Flac"},
        {"tm splitter", 272, 0, 0, {}, {}, {"make TmSplitter", "open TmSplitter"}, "TmSplitter"},
        {"stream chain", 768, 1, 0, {}, {}, {"make StreamChain", "open StreamChain"}, "StreamChain"},
        {"stream chain refused, mpeg audio", 768, 2, 0, {}, {K::StreamChain},
         {"make StreamChain", "open StreamChain", "make QuickTime"}, "QuickTime"},
        {"stream chain refused, other", 768, 5, 0, {}, {K::StreamChain}, {"make StreamChain", "open StreamChain"},
         nullptr},
        {"network mp4", 769, 0, 0, {}, {}, {"make NetworkMp4", "open NetworkMp4"}, "NetworkMp4"},
        {"flash", 1024, 0, 0, {}, {}, {"make Flash"}, "Flash"},
        {"flv", 1025, 0, 0, {}, {}, {"make Flv", "open Flv"}, "Flv"},
        {"dts", 1027, 0, 0, {}, {}, {"make Dts", "open Dts"}, "Dts"},
        {"mov with bit 25 to mp4", 259, 9, bit25, {}, {}, {"make Mp4", "open Mp4"}, "Mp4"},
    };
    // The same file serves all rows, even those for AVI or Ogg: the road is expected to follow the
    // type in the stream information, not the file.
    const QString file = testsupport::FixturePath(QStringLiteral("short.mp4"));
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The log belongs to the fixture and is shared by the rows, so it must be emptied before
        // each one.
        log.clear();
        UseStandIns(road.refuseConstruction, road.refuseOpen);
        Request request(file, StreamInfo(road.type, road.subType, 320, 240, 2000), &parent, road.flags);
        // Starts as success, so a row without a player passes only if the factory itself stores
        // the refusal.
        HRESULT hr = S_OK;
        // Declared after the request, so the player is destroyed before the request it was made
        // from.
        std::unique_ptr<player::CWindowPlayer> made(player::CreatePlayer(&request.request, &hr));
        EXPECT_EQ(log, road.log);
        if (road.made) {
            ASSERT_TRUE(made);
            // The cast is not checked at run time. It holds because UseStandIns replaced each
            // maker, so whatever comes back is a KindPlayer.
            EXPECT_STREQ(KindName(static_cast<KindPlayer*>(made.get())->kind), road.made);
            // After a fallback hr must no longer hold the refusal of the earlier kind.
            EXPECT_GE(hr, 0);
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(hr, kRefused);
        }
    }
}

// A MOV or DV file with bit 25 stays with the MP4 player only when it plays both streams; the
// request then says 259 with the subtype it had.
TEST_F(FactoryTest, MovOfferedToMp4FallsBackWithoutAudio)
{
    UseStandIns({}, {});
    for (const int type : {259, 1026}) {
        log.clear();
        // The last argument of the stream information, false, is what sets this apart from the row
        // "mov with bit 25 to mp4", which stays with Mp4. The flags value is bit 25.
        Request request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(type, 9, 320, 240, 2000, false),
                        &parent, 0x2000000);
        HRESULT hr = E_FAIL;
        std::unique_ptr<player::CWindowPlayer> made(player::CreatePlayer(&request.request, &hr));
        ASSERT_TRUE(made);
        // Mp4 opens with S_OK here and is given up all the same, for a QuickTime player that is
        // not opened.
        EXPECT_EQ(log, (std::vector<std::string>{"make Mp4", "open Mp4", "make QuickTime"}));
        // For the pass with 1026 this is a changed value: the type does not go back to what the
        // caller gave.
        EXPECT_EQ(request.info.mediaType, 259);
        EXPECT_EQ(request.info.subType, 9);
    }
}

// Kinds that this build cannot make end their road with no player and E_NOTIMPL.
TEST_F(FactoryTest, KindsNotBuiltEndTheRoad)
{
    // An empty maker stands for a kind that is not built. The fixture's destructor puts the real
    // one back.
    player::RegisteredPlayerMakers()[std::size_t(PlayerKind::WindowsMedia)] = nullptr;
    Request request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(258, 0, 320, 240, 2000), &parent);
    // Starts as success, so the E_NOTIMPL checked below must have been written by the factory.
    HRESULT hr = S_OK;
    EXPECT_EQ(player::CreatePlayer(&request.request, &hr), nullptr);
    EXPECT_EQ(hr, win::E_NOTIMPL);
}

}  // namespace
}  // namespace playertest
