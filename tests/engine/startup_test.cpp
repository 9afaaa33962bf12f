// Counted start-up and shut-down, and what the engine hands the media import library.
#include "engine/engine_startup.h"
#include "engine/isdb_key.h"
#include "engine/lorvanta.h"
#include "mediainfo/stream_information.h"
#include "tests/engine/fake_importer.h"

using namespace testsupport;

namespace {

// Drives the engine's exported start-up, shut-down and creation calls and reads in Calls() what
// reached the fake importer behind them. The start count belongs to the whole process, not to a
// test, so tests that start the engine shut it down as often as they started it. Calls() gathers
// counts and last values over a test, and its creationResults list scripts what the next creations
// answer.
class Startup : public FakeImporterTest {};

TEST_F(Startup, FirstStartUpStartsAndTheLastShutDownEnds)
{
    // A start left over from another test would turn the first start-up below into one that only
    // counts, so the test stops here.
    ASSERT_EQ(EngineStartCount(), 0);
    EXPECT_EQ(MIInitialize(nullptr), win::S_OK);
    EXPECT_EQ(MIInitialize(nullptr), win::S_OK);
    EXPECT_EQ(Calls().initializations, 1) << "a second start-up only counts";
    EXPECT_EQ(Calls().versionWord, std::nullopt);
    EXPECT_EQ(Calls().extra, 0);
    EXPECT_EQ(EngineStartCount(), 2);
    MIUnInitialize();
    EXPECT_EQ(EngineStartCount(), 1);
    MIUnInitialize();
    EXPECT_EQ(EngineStartCount(), 0);
    // The count stays at 0 instead of falling to -1, which lets the next start-up be a first one
    // again.
    MIUnInitialize();
    EXPECT_EQ(EngineStartCount(), 0) << "a shut-down without a start-up does nothing";
    MIInitialize(nullptr);
    EXPECT_EQ(Calls().initializations, 2) << "after the last shut-down the engine starts again";
    MIUnInitialize();
}

TEST_F(Startup, RecordHandsItsValuesOn)
{
    struct Case {
        std::uint32_t cbSize, versionHi, versionLo;
        std::int32_t extra;
        std::optional<win::DWORD> versionWord;
        int extraHanded;
    };
    // The version word carries the high part in its upper 16 bits: 2 and 5 give 0x00020005, while
    // 1.0 and 0.3 hand on no word at all. In the last row the record gives its size as 20, so its
    // extra value 9 is not taken and 0 is handed on.
    const Case cases[] = {
        {sizeof(MI_INIT_INFO), 1, 0, 7, std::nullopt, 7},
        {sizeof(MI_INIT_INFO), 0, 3, 0, std::nullopt, 0},
        {sizeof(MI_INIT_INFO), 2, 5, -1, 0x00020005, -1},
        {20, 2, 5, 9, 0x00020005, 0},
    };
    auto callback = [](const char16_t*, win::DWORD) -> void* { return nullptr; };
    for (const Case& c : cases) {
        MI_INIT_INFO info;
        info.cbSize = c.cbSize;
        info.callback = callback;
        info.flags = 0x44;
        info.versionHi = c.versionHi;
        info.versionLo = c.versionLo;
        info.extra = c.extra;
        // Each case needs its own shut-down below, because only a start-up from count 0 passes the
        // record on.
        MIInitialize(&info);
        EXPECT_EQ(Calls().versionWord, c.versionWord) << c.versionHi << "." << c.versionLo;
        EXPECT_EQ(Calls().extra, c.extraHanded) << "cbSize " << c.cbSize;
        EXPECT_EQ(Calls().flags, 0x44u);
        EXPECT_EQ(Calls().callback, reinterpret_cast<void*>(+callback));
        MIUnInitialize();
    }
}

TEST_F(Startup, LastShutDownFreesTheIsdbKeyCopy)
{
    char block[] = "key";
    MI_ISDB_KEY key{block, 3, block, 2, block, 1};
    MIInitialize(nullptr);
    StoreIsdbKey(&key);
    MIUnInitialize();
    MI_ISDB_KEY copy;
    // The query still succeeds after the last shut-down; it reports null pointers and zero
    // lengths.
    ASSERT_EQ(GetIsdbKeyCopy(&copy), win::S_OK);
    EXPECT_EQ(copy.first, nullptr);
    EXPECT_EQ(copy.firstLength, 0u) << "a freed block has no length";
    EXPECT_EQ(copy.third, nullptr);
    EXPECT_EQ(copy.thirdLength, 0u);
}

TEST_F(Startup, LostSurfaceIsRepairedWithOneRetry)
{
    Calls().creationResults = {ingestor::kSurfaceLost};
    // Starts as a failure, so the S_OK below must have been written by the call.
    win::HRESULT hr = win::E_FAIL;
    EXPECT_EQ(MICreateMediaObject(u"/media/a.avi", 320, 240, 0x28, &hr), FakeObject());
    EXPECT_EQ(hr, win::S_OK);
    EXPECT_EQ(Calls().creations, 2);
    EXPECT_EQ(Calls().releases, 1);

    // Clears the counters as well as the script, so the two creations below are counted from 0.
    Calls() = {};
    Calls().creationResults = {ingestor::kSurfaceLost, ingestor::kSurfaceLost};
    MICreateMediaObject(u"/media/a.avi", 0, 0, 0, &hr);
    EXPECT_EQ(hr, ingestor::kSurfaceLost) << "the second result stands";
    EXPECT_EQ(Calls().creations, 2);
}

TEST_F(Startup, MissingPathsNeverReachTheImporter)
{
    win::HRESULT hr = win::S_OK;
    EXPECT_EQ(MICreateMediaObject(u"", 0, 0, 0, &hr), nullptr);
    EXPECT_EQ(hr, win::E_FAIL);
    // Set back to success so that the next E_FAIL is known to come from the next call.
    hr = win::S_OK;
    EXPECT_EQ(MICreateMediaObject(nullptr, 0, 0, 0, &hr), nullptr);
    EXPECT_EQ(hr, win::E_FAIL);
    EXPECT_EQ(MINewCreateMediaObject(nullptr, 0, 0, nullptr), nullptr);
    CStreamSource* object = FakeObject();
    EXPECT_EQ(MIGetAnotherMediaObject(u"", &object, 0), nullptr);
    EXPECT_EQ(MIGetAnotherMediaObject(u"/a.avi", nullptr, 0), nullptr);
    EXPECT_EQ(MICreateImage(nullptr, 0, &hr), nullptr);
    EXPECT_EQ(Calls().creations, 0);

    tagSTREAM_INFORMATION info;
    EXPECT_EQ(MIGetMediaObjectInfomation(nullptr, &info), win::E_FAIL);
    EXPECT_EQ(MIGetMediaObjectInfomation(u"/a.avi", nullptr), win::E_FAIL);
    EXPECT_EQ(MIGetMediaFileInfomation(u"", u"/b.avi", &info), win::E_FAIL);
    EXPECT_EQ(MIGetMediaFileInfomation(u"/a.avi", nullptr, nullptr), win::E_FAIL);
    EXPECT_EQ(Calls().infoQueries, 0);
    EXPECT_EQ(MIGetMediaObjectInfomation(u"/a.avi", &info), win::S_OK);
    // The second path may be null, unlike the first path and the record.
    EXPECT_EQ(MIGetMediaFileInfomation(u"/a.avi", nullptr, &info), win::S_OK);
    EXPECT_EQ(Calls().infoQueries, 2);
    EXPECT_EQ(MIReleaseMediaObject(nullptr), win::E_FAIL);
}

}  // namespace
