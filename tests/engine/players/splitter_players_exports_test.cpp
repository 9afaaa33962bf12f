// The Windows Media, AVI and DV, and transport-stream players (MPEG audio other than layer III too): each fixture is made into its player
// by the factory, sought, played to its end and released through the playback exports alone.
#include "engine/player/avi_player.h"
#include "engine/player/default_player.h"
#include "engine/player/transport_stream_player.h"
#include "engine/player/windows_media_player.h"
#include "tests/engine/players/exports_playback.h"

#include "pixelmap/graph_utilities.h"

#include <functional>

namespace playertest {
namespace {

TEST_F(ExportsPlayback, SplitterPlayersPlaySeekAndClose)
{
    using IsPlayer = std::function<bool(MPPlayer)>;
    const auto is = [](auto* typed) {
        return IsPlayer([](MPPlayer p) { return dynamic_cast<decltype(typed)>(p) != nullptr; });
    };
    const IsPlayer windowsMedia = is(static_cast<player::CWindowsMediaPlayer*>(nullptr));
    const IsPlayer avi = is(static_cast<player::CAviPlayer*>(nullptr));
    const IsPlayer transportStream = is(static_cast<player::CTransportStreamPlayer*>(nullptr));
    struct Case {
        const char* fixture;
        IsPlayer player;
        int mediaType;  // as the player reports it
        bool video;
    };
    const Case cases[] = {
        {"mi_wmv2_wma.wmv", windowsMedia, 258, true},
        {"mi_wma.wma", windowsMedia, 3, false},
        {"frames.avi", avi, 256, true},
        {"mi_dv.avi", avi, 256, true},
        {"frames.ts", transportStream, 257, true},
        {"mi_mpeg2_ac3.ts", transportStream, 257, true},
        {"mi_layer2.mp3", transportStream, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        sink.messages.clear();
        MPPlayer made = Open(c.fixture);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.player(made));
        tagSTREAM_INFORMATION info{};
        info.cbSize = sizeof info;
        ASSERT_EQ(MPGetPlayInfo(made, &info), S_OK);
        EXPECT_EQ(info.mediaType, c.mediaType);
        EXPECT_EQ(info.videoDuration > 0, c.video);

        const int duration = std::max(info.videoDuration, info.audioDuration);
        const win::DWORD middle = win::DWORD(duration / 2);
        EXPECT_EQ(MPPlaySetPosition(made, middle), S_OK);
        win::DWORD position = 0;
        EXPECT_EQ(MPPlayGetCurrPosition(made, &position), S_OK);
        EXPECT_NEAR(double(position), double(middle), 50.0);
        EXPECT_EQ(MPPlayStart(made), S_OK);
        EXPECT_TRUE(PlaysToItsEnd());
        EXPECT_EQ(MPPlayRelease(made), S_OK);
    }
}

// A file of no known type is opened and rendered by the graph itself, its sound into an audio renderer.
TEST_F(ExportsPlayback, UntypedFilesPlayWithTheirSound)
{
    MPPlayer made = Open("untyped.nut");
    ASSERT_NE(made, nullptr);
    auto* player = dynamic_cast<player::CDefaultPlayer*>(made);
    ASSERT_NE(player, nullptr);
    ComPtr<IBaseFilter> audioRenderer;
    EXPECT_EQ(GetFilterByCLSID(player->graph(), CLSID_DSoundRender, audioRenderer.put()), S_OK);
    EXPECT_NE(audioRenderer, nullptr);
    EXPECT_EQ(MPPlayStart(made), S_OK);
    EXPECT_TRUE(PlaysToItsEnd());
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

}  // namespace
}  // namespace playertest
