// The RealMedia and SAMI library bindings over stand-in libraries, the core version query and the
// RealPlayer version check.
#include "engine/media_library_binding.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The folders the stand-ins were built into, beside the test program.
QString FakeFolder(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

// RTLD_NOLOAD gives a handle only when the library is already in the process. That handle counts
// as a reference, so it is closed again; otherwise the probe itself would keep the library loaded.
bool Loaded(const QString& folder, const char* file)
{
    void* handle = dlopen(QDir(folder).filePath(QString::fromLatin1(file)).toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(MediaLibraryBinding, ShareOneInstanceUntilTheLastRelease)
{
    const QString folder = FakeFolder("fake_media_libraries");
    MediaLibraryBinding* first = nullptr;
    MediaLibraryBinding* second = nullptr;
    ASSERT_EQ(MediaLibraryBinding::Acquire(MediaLibraryKind::Sami, &first, folder), 0);
    ASSERT_EQ(MediaLibraryBinding::Acquire(MediaLibraryKind::Sami, &second, folder), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(MediaLibraryBinding::Current(MediaLibraryKind::Sami), first);
    EXPECT_EQ(first->Pause(1), 0);
    // Two acquisitions need two releases: the first leaves the library loaded for the other
    // holder, and the second unloads it and clears Current.
    first->Release();
    EXPECT_TRUE(Loaded(folder, kSamiLibrary));
    second->Release();
    EXPECT_FALSE(Loaded(folder, kSamiLibrary));
    EXPECT_EQ(MediaLibraryBinding::Current(MediaLibraryKind::Sami), nullptr);
}

TEST(MediaLibraryBinding, MissingLibraryOrEntryLeavesNothingBound)
{
    MediaLibraryBinding* binding = nullptr;
    // The RealMedia stand-in of this folder lacks its frame entry.
    const QString partial = FakeFolder("fake_media_libraries");
    // The library file exists but is incomplete, so a failed acquisition has to unload it again as
    // well as leave the caller's pointer null.
    EXPECT_EQ(MediaLibraryBinding::Acquire(MediaLibraryKind::RealMedia, &binding, partial), win::E_FAIL);
    EXPECT_EQ(binding, nullptr);
    EXPECT_EQ(MediaLibraryBinding::Current(MediaLibraryKind::RealMedia), nullptr);
    EXPECT_FALSE(Loaded(partial, kRealMediaLibrary));
    // Our library folder holds no RealMedia library.
    win::DWORD version = 0;
    EXPECT_EQ(MIGetRMCoreVersion(reinterpret_cast<MediaLibraryValue>(&version), 0), kRealMediaUnavailable);
    EXPECT_EQ(MediaLibraryBinding::Current(MediaLibraryKind::RealMedia), nullptr);
}

TEST(MediaLibraryBinding, CoreVersionUsesTheBoundLibrary)
{
    MediaLibraryBinding* binding = nullptr;
    ASSERT_EQ(MediaLibraryBinding::Acquire(MediaLibraryKind::RealMedia, &binding, FakeFolder("fake_realmedia")), 0);
    std::uint32_t version = 0;
    // The address of the result travels as an integer value. The second one may be 0, but a call
    // with both 0 is answered with kRealMediaBadHandle.
    EXPECT_EQ(MIGetRMCoreVersion(reinterpret_cast<MediaLibraryValue>(&version), 0), 0);
    EXPECT_EQ(version, 0x00060000u);
    EXPECT_EQ(MIGetRMCoreVersion(0, 0), kRealMediaBadHandle);
    binding->Release();
    EXPECT_EQ(MediaLibraryBinding::Current(MediaLibraryKind::RealMedia), nullptr);
}

TEST(RealPlayerCheck, ComparesTheRecordedVersionAsText)
{
    TempHome home;
    EXPECT_TRUE(RealPlayerVersionPasses()) << "no key";
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\RealNetworks\\RealPlayer");
    const std::pair<const char*, bool> versions[] = {
        {"", true}, {"6.0.14.0", true}, {"6.0.9", true}, {"7.0", true}, {"10.0.0.1", false}, {"6.0.12.0", false}};
    for (const auto& [version, passes] : versions) {
        ASSERT_TRUE(registry::WriteString(key, QStringLiteral("version"), QString::fromLatin1(version)));
        EXPECT_EQ(RealPlayerVersionPasses(), passes) << version;
    }
}

}  // namespace
