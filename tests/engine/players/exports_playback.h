// A fixture for playing a media file through the playback exports alone, into a window of its own;
// the engine is started for it.
#pragma once

#include "engine/lorvanta.h"
#include "engine/playback.h"
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace playertest {

class ExportsPlayback : public ::testing::Test {
protected:
    // `silentSound`: the silent audio renderer in place of the sound server's.
    explicit ExportsPlayback(bool silentSound = true)
    {
        if (silentSound) silentAudio.emplace(dshow::CLSID_DSoundRender, dshowtest::SilentAudioRenderer());
    }
    void SetUp() override
    {
        ASSERT_EQ(MIInitialize(nullptr), S_OK);
        window.resize(320, 240);
    }
    void TearDown() override { MIUnInitialize(); }

    MPPlayer Open(const char* fixture, win::DWORD playFlags = 0, int firstFramePosMs = 0)
    {
        const std::u16string path = win::ToU16String(testsupport::FixturePath(QString::fromLatin1(fixture)));
        int instance = 0;
        MPPlayer made = MPPlayFile(path.c_str(), &window, &instance, &sink, playFlags, &hr, firstFramePosMs);
        EXPECT_NE(made, nullptr) << fixture << std::hex << " " << hr;
        return made;
    }
    bool PlaysToItsEnd()
    {
        return dshowtest::WaitFor([&] { return sink.has(player::kNotifyMessage, player::kPlaybackFinished); }, 10000);
    }

    std::optional<dshow::ScopedFilterClass> silentAudio;
    QWidget window;
    MessageSink sink;
    HRESULT hr = E_FAIL;
};

}  // namespace playertest
