// The engine's small shared services.
#include "engine/engine_helpers.h"
#include "engine/evr_helper.h"
#include "engine/isdb_key.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testsupport;

namespace {

// Exercises the engine's small services one at a time: ratio reduction, class id text, file tests,
// registry flags, the renderer helper's wrappers and the stored ISDB key. The file and registry
// tests create a TempHome before their first call. The registry and key tests depend on the order
// of their steps, because each call changes what a later read returns.
TEST(EngineHelpers, ReduceRatio)
{
    struct Case {
        std::uint32_t a, b;
        int result;
        std::uint32_t reducedA, reducedB;
    };
    const Case cases[] = {{1920, 1080, 1, 16, 9}, {0, 5, 0, 0, 5}, {7, 0, 0, 7, 0}, {720, 576, 1, 5, 4},
                          {4000000000u, 3000000000u, 1, 4, 3}, {13, 7, 1, 13, 7}};
    // Each case is taken by value because ReduceRatio writes the reduced pair back through its
    // pointers. 1920 and 1080 share 120, which leaves 16 and 9; a zero on either side answers 0
    // and leaves the pair as it was.
    for (Case c : cases) {
        EXPECT_EQ(ReduceRatio(&c.a, &c.b), c.result);
        EXPECT_EQ(c.a, c.reducedA);
        EXPECT_EQ(c.b, c.reducedB);
    }
}

TEST(EngineHelpers, ClassIdTextAndKinds)
{
    const auto id = win::GUID::parse("{01CFC007-C263-420A-80DC-2988DA4C6105}");
    ASSERT_TRUE(id);
    char16_t text[40];
    // The answer leaves out the terminator: 32 digits, 4 hyphens and 2 braces make 38, so 40
    // characters are enough.
    EXPECT_EQ(ClassIdToString(&*id, text), 38);
    EXPECT_EQ(std::u16string(text), u"{01CFC007-C263-420A-80DC-2988DA4C6105}");
    EXPECT_TRUE(IsKind1(0x105));
    EXPECT_FALSE(IsKind1(0x205));
    EXPECT_TRUE(IsKind2(0x2FF));
    EXPECT_FALSE(IsKind2(0x300));
}

TEST(EngineHelpers, FileTests)
{
    TempHome home;
    // The markers start at bytes 600 and 704 and are found in either letter case and in either
    // order.
    WriteFile(home.filePath("marked.bin"), QByteArray(600, 'x') + "rdc-" + QByteArray(100, 'y') + "mJpG");
    // The second marker starts at byte 1104, beyond the stretch that is searched.
    WriteFile(home.filePath("late.bin"), "MJPG" + QByteArray(1100, 'x') + "RDC-");
    WriteFile(home.filePath("dashless.bin"), "MJPG RDC ");
    const std::u16string marked = home.filePath("marked.bin").toStdU16String();
    EXPECT_EQ(FileExists(marked.c_str()), 1);
    EXPECT_EQ(FileExists(home.path().toStdU16String().c_str()), 0) << "a folder is no file";
    EXPECT_EQ(FileExists(u"/no/such/file"), 0);
    EXPECT_EQ(HasMjpgRdcMarkers(marked.c_str()), 1);
    EXPECT_EQ(HasMjpgRdcMarkers(home.filePath("late.bin").toStdU16String().c_str()), 0);
    EXPECT_EQ(HasMjpgRdcMarkers(home.filePath("dashless.bin").toStdU16String().c_str()), 0);
    EXPECT_EQ(HasMjpgRdcMarkers(nullptr), 0);
}

TEST(EngineHelpers, RegistryFlag)
{
    TempHome home;
    // A value that was never written reads the same as a stored 0.
    EXPECT_EQ(ReadRegistryFlag(HKEY_CURRENT_USER, u"Software\\Test", u"Flag"), 0);
    EXPECT_EQ(WriteRegistryDword(HKEY_CURRENT_USER, u"Software\\Test", u"Flag", 1), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistryFlag(HKEY_CURRENT_USER, u"Software\\Test", u"Flag"), 1);
    EXPECT_EQ(WriteRegistryDword(HKEY_CURRENT_USER, u"Software\\Test", u"Flag", 0), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistryFlag(HKEY_CURRENT_USER, u"Software\\Test", u"Flag"), 0);
}

TEST(EngineHelpers, RendererHelperMissing)
{
    // No helper library is installed beside the engine: every wrapper answers its failure code.
    EXPECT_EQ(BindEvrHelper(), 0);
    // Nothing lives at this address, so a wrapper must give its failure code without calling
    // through the pointer.
    auto* renderer = reinterpret_cast<dshow::IBaseFilter*>(0x10);
    EXPECT_EQ(EvrSetNumberOfStreams(renderer, 2), win::E_INVALIDARG);
    EXPECT_EQ(EvrSetVideoWindow(renderer, nullptr), win::E_FAIL);
    EXPECT_EQ(EvrGetImage(renderer, nullptr), win::E_FAIL);
    EXPECT_EQ(EvrRepaintVideo(nullptr), win::E_FAIL);
    UnbindEvrHelper();
}

TEST(IsdbKey, CopyKeepsEachBlockWithASpareByte)
{
    char first[] = "abc";
    char third[] = "z";
    MI_ISDB_KEY key{first, 3, first, 0, third, 1};
    StoreIsdbKey(&key);
    first[0] = 'X';  // the copy is the engine's own
    MI_ISDB_KEY copy;
    ASSERT_EQ(GetIsdbKeyCopy(&copy), win::S_OK);
    ASSERT_NE(copy.first, nullptr);
    EXPECT_EQ(std::memcmp(copy.first, "abc", 3), 0);
    EXPECT_EQ(copy.firstLength, 3u);
    EXPECT_NE(copy.second, nullptr) << "an empty block keeps one byte";
    EXPECT_EQ(copy.secondLength, 0u);
    EXPECT_EQ(copy.thirdLength, 1u);
    EXPECT_EQ(GetIsdbKeyCopy(nullptr), win::E_FAIL);
    FreeIsdbKeyCopy();
    // The read still succeeds after the free, so callers must test the pointer and not just the
    // result.
    ASSERT_EQ(GetIsdbKeyCopy(&copy), win::S_OK);
    EXPECT_EQ(copy.first, nullptr);
    EXPECT_EQ(copy.secondLength, 0u);
}

}  // namespace
