// On a machine without a sound server, media files of every kind open through the playback
// exports and play to their end without sound.
#include "engine/player/play_flags.h"
#include "tests/engine/players/exports_playback.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace playertest {
namespace {

class NoSoundServer : public ExportsPlayback {
protected:
    NoSoundServer() : ExportsPlayback(false)
    {
        qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("no-server"))).toUtf8());
    }
    ~NoSoundServer() override { qunsetenv("PULSE_SERVER"); }

    QTemporaryDir nowhere;
};

TEST_F(NoSoundServer, EveryKindOfFileOpensAndPlaysSilently)
{
    struct Case {
        const char* fixture;
        win::DWORD flags;
        int seekMs;  // half a second before the end
    };
    for (const Case& c : {Case{"frames.mkv", 0, 1500}, Case{"mi_pcm.wav", 0, 500},
                          Case{"mi_cbr.mp3", player::kFlagAudioEffectHd, 1500}, Case{"frames.mp4", 0, 1500},
                          Case{"frames.avi", 0, 1500}, Case{"frames.ogg", 0, 1500}}) {
        SCOPED_TRACE(c.fixture);
        sink.messages.clear();
        MPPlayer made = Open(c.fixture, c.flags);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(MPPlaySetPosition(made, c.seekMs), S_OK);
        EXPECT_EQ(MPPlayStart(made), S_OK);
        EXPECT_TRUE(PlaysToItsEnd());
        EXPECT_EQ(MPPlayRelease(made), S_OK);
    }
    // MP3 files through the audio library open too.
    MPPlayer library = Open("mi_cbr.mp3");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(MPPlayRelease(library), S_OK);
}

}  // namespace
}  // namespace playertest
