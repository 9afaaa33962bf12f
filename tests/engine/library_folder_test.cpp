// The engine loaded by a program that lives in another folder (whose "../lib" holds nothing): the
// libraries the engine loads at run time come from the engine's own folder all the same.
#include "engine/file_media_info.h"
#include "engine/lorvanta.h"
#include "engine/media_library_binding.h"
#include "engine/playback.h"
#include "platform/modules/modules.h"
#include "platform/win/utf16.h"
#include "tests/platform/dshow/fake_filters.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using testsupport::FixturePath;
using testsupport::StagePath;

// True when the staged library is loaded in this process.
bool Loaded(const char* file)
{
    void* handle = dlopen(QFile::encodeName(StagePath(QString::fromLatin1(file))).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

TEST(EngineElsewhere, FindsItsLibrariesBesideItself)
{
    ASSERT_FALSE(QDir(modules::ProgramFolder() + QStringLiteral("/../lib")).exists());
    ASSERT_EQ(MIInitialize(nullptr), win::S_OK);
    dshow::ScopedFilterClass silentAudio{dshow::CLSID_DSoundRender, dshowtest::SilentAudioRenderer()};

    // MP3 files play through the audio playback library beside the engine.
    QWidget window;
    window.resize(320, 240);
    int instance = 0;
    win::HRESULT hr = win::E_FAIL;
    const std::u16string mp3 = win::ToU16String(FixturePath(QStringLiteral("mi_cbr.mp3")));
    MPPlayer made = MPPlayFile(mp3.c_str(), &window, &instance, nullptr, 0, &hr, 0);
    ASSERT_NE(made, nullptr) << std::hex << hr;
    EXPECT_TRUE(Loaded("lib/libTunewell.so"));
    EXPECT_EQ(MPPlayRelease(made), win::S_OK);

    // The media information library and the RealMedia library are found there too.
    MP_FILE_MEDIA_INFO info{};
    info.cbSize = sizeof info;
    const std::u16string avi = win::ToU16String(FixturePath(QStringLiteral("frames.avi")));
    EXPECT_EQ(MPGetFileMediaInfo(avi.c_str(), &info), win::S_OK);
    EXPECT_EQ(info.mediaType, kMediaTypeAvi);
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    EXPECT_EQ(MIGetRMCoreVersion(reinterpret_cast<MediaLibraryValue>(&major), reinterpret_cast<MediaLibraryValue>(&minor)),
              win::S_OK);
    MIUnInitialize();
}

}  // namespace
