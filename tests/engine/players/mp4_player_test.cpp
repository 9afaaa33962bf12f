// The MP4 player's decoders by subtype, and its rate rules.
#include "engine/player/mp4_player.h"
#include "engine/player/play_flags.h"
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

const GUID kQcpDecoder = Guid("5250B6C4-E326-426D-A4DD-BADD7644BBDA");

TEST(Mp4Player, DecodersBySubtype)
{
    struct Case {
        int subType;
        int qcpDecoders;
        int hardwareDecoders;
    };
    // A 3GP file gets two QCP decoders; 3G2 never gets the hardware decoder.
    for (const Case& c : {Case{200, 1, 1}, Case{201, 2, 1}, Case{202, 1, 0}, Case{203, 0, 1}}) {
        SCOPED_TRACE(c.subType);
        int qcp = 0;
        int hardware = 0;
        ScopedFilterClass qcpClass{kQcpDecoder, RecordingClass({}, [&](RecordingFilter*) { ++qcp; })};
        ScopedFilterClass hwClass{player::clsid::HardwareDecoder, RecordingClass({}, [&](RecordingFilter*) { ++hardware; })};
        QWidget parent;
        Request request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(264, c.subType, 320, 240, 2000),
                        &parent, player::kFlagHwDecoder);
        HRESULT hr = E_FAIL;
        player::CMp4Player made(&request.request, &hr);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(made.Open(), S_OK);
        EXPECT_EQ(qcp, c.qcpDecoders);
        EXPECT_EQ(hardware, c.hardwareDecoders);
    }
}

TEST(Mp4Player, RateRules)
{
    ScopedFilterClass silentAudio{CLSID_DSoundRender, dshowtest::SilentAudioRenderer()};
    QWidget parent;
    Request request(testsupport::FixturePath(QStringLiteral("frames.mp4")), StreamInfo(264, 200, 320, 240, 2000), &parent);
    HRESULT hr = E_FAIL;
    player::CMp4Player made(&request.request, &hr);
    EXPECT_EQ(made.SetPlaySpeed(2.0), 0);  // no graph yet
    ASSERT_EQ(made.Open(), S_OK);
    EXPECT_EQ(made.SetPlaySpeed(150.0), 0);
    EXPECT_EQ(made.GetPlaySpeed(), 1.0);
    EXPECT_EQ(made.SetPlaySpeed(2.0), 1);  // the source takes no rate here: the graph carries it
    EXPECT_EQ(made.GetPlaySpeed(), 2.0);
    EXPECT_EQ(made.SetPlaySpeed(0.0), 1);  // zero means the normal rate
    EXPECT_EQ(made.GetPlaySpeed(), 1.0);
}

}  // namespace
}  // namespace playertest
