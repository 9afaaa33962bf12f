/*
 * Checks the life of MapDib records: FillMapDibWithNewMap makes a map of a given kind and marks it
 * as owned, ClearMapDibData and FreeMapDib free what is owned, and CloneMapDib copies a record
 * with or without pixels. RecordTest brackets its tests with DDrawInit and DDrawEnd, and mapBytes
 * finds the first pixel byte whichever kind a record holds. Apart from these stand the checks on
 * exported names, on CreateDIB and on the image library's first use by many threads.
 */
#include "pixelmap/rastrum.h"
#include "platform/framevat/framevat.h"
#include "tests/pixelmap/test_maps.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

namespace {

const win::BITMAPINFOHEADER* header(win::HGLOBAL dib)
{
    return static_cast<const win::BITMAPINFOHEADER*>(win::GlobalLock(dib));
}

struct RecordKind {
    MapKind kind;
    const char* name;
};
// A QuickTime pixel map is not listed, as FillMapDibWithNewMap refuses to make one.
const RecordKind kKinds[] = {{MapKindOmbr, "image"}, {MapKindDDSurface, "surface"}, {MapKindHDib, "DIB"},
                             {MapKindMemory, "memory"}};

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DDrawInit(nullptr, 0), win::S_OK); }
    void TearDown() override { DDrawEnd(); }
};

// Images made by `threads` threads released together; how many of them were refused or kept.
int refusedImagesFromThreadsAtOnce(int threads)
{
    // Holds each thread until the last one has arrived, so that the first uses overlap; otherwise
    // an early thread could be done before the next one starts.
    std::latch start(threads);
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&] {
            MapDib record;
            start.arrive_and_wait();
            if (FillMapDibWithNewMap(&record, MapKindOmbr, 8, 8, 24, 1, 1) != 1) ++refused;
            ClearMapDibData(&record);
            if (record.object) ++refused;  // kept instead of freed
        });
    // The threads use the latch and the counter by reference, so they must end before the count is
    // read and the function returns.
    for (std::thread& worker : workers) worker.join();
    return refused;
}

}  // namespace

// The image library is bound on first use; threads that arrive together at that first use must all
// find it. Each round runs in a fresh process, where nothing has used the library yet.
TEST(RecordsDeathTest, FirstUseFromManyThreadsFindsTheImageLibraryForAll)
{
    // In this style the child runs the test program again from the start instead of going on from
    // a fork, so it does not inherit a library the parent has already bound.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A race can go right by luck, hence several rounds. The child's exit status is its count of
    // refused or kept images, and _Exit leaves at once without running exit handlers.
    for (int round = 0; round < 6; ++round)
        EXPECT_EXIT(std::_Exit(refusedImagesFromThreadsAtOnce(8)), ::testing::ExitedWithCode(0), "") << round;
}

TEST(Exports, PlainNamesAreFoundByName)
{
    for (const char* name :
         {"DDCreateYv12Surface", "NotYV12toYV12Map", "DDrawInit", "DDrawEnd", "GetGlobalDirectDrawPtr7",
          "QuickTimeInit", "QuickTimeEnd", "DDrawGetBitCount", "DDGetDDraw", "DDGetSurfaceDimension",
          "DDFillSurfaceByColor", "DDFillSurface7ByColor", "CreateNewMapDib", "FreeMapDib", "ClearMapDibData",
          "FillMapDibWithNewMap", "FillColorToMap", "FillColorToMapDib", "ChangeTwoBuffer", "ColorMixLineBuffer",
          "DDrawReInit", "ResizeMap", "FileldChangeMap", "InterLaceMap", "RotateMap", "ResizeBuffer",
          "YV12ResizetoYV12Map", "ResizeMapDib", "CloneMapDib", "ResizeMapDibWithRect"}) {
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    }
    // Internals stay hidden.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "LockMapView"), nullptr);
}

TEST(Records, CreateDibSizesAndDepths)
{
    win::HGLOBAL dib = CreateDIB(641, 1, 24);
    ASSERT_NE(dib, nullptr);
    // 641 pixels of 3 bytes are 1923 bytes, padded to 1924.
    EXPECT_EQ(header(dib)->biSizeImage, 1924u);
    EXPECT_EQ(header(dib)->biHeight, 1);
    EXPECT_EQ(header(dib)->biBitCount, 24);
    EXPECT_EQ(win::GlobalSize(dib), 40u + 1924u);
    win::GlobalUnlock(dib);
    win::GlobalFree(dib);
    // Depths of 8 and 1 bit, a zero width and negative sizes are refused; a negative height does
    // not ask for a top-down DIB here.
    for (auto [w, h, bits] : {std::tuple{8, 8, 8}, {8, 8, 1}, {0, 8, 24}, {8, -8, 24}, {-8, 8, 32}})
        EXPECT_EQ(CreateDIB(w, h, bits), nullptr) << w << "x" << h << "x" << bits;
}

TEST_F(RecordTest, FillMakesTheMapOfEachKind)
{
    MapDib* record = CreateNewMapDib();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(FillMapDibWithNewMap(record, MapKindHDib, 320, 240, 24, 4, 3), 1);
    EXPECT_EQ(record->kind, MapKindHDib);
    EXPECT_EQ(record->ownsObject, 1u);
    // The layout goes with the depth: 0 here for 24 bits, then 2 for 12 bits and 5 for 16 bits.
    EXPECT_EQ(record->layout, 0u);
    EXPECT_EQ(record->width, 320u);
    EXPECT_EQ(record->height, 240u);
    EXPECT_EQ(record->aspectX, 4u);
    EXPECT_EQ(record->aspectY, 3u);
    EXPECT_EQ(header(static_cast<win::HGLOBAL>(record->object))->biSizeImage, 320u * 240u * 3u);
    win::GlobalUnlock(static_cast<win::HGLOBAL>(record->object));

    ASSERT_EQ(FillMapDibWithNewMap(record, MapKindMemory, 10, 6, 12, 0, 0), 1);  // the DIB is freed first
    EXPECT_EQ(record->layout, 2u);
    const auto* info = static_cast<const MapBufferInfo*>(record->object);
    EXPECT_EQ(info->tag, MapBufferInfoTag);
    EXPECT_EQ(info->format, 0u);
    // 10 pixels of 12 bits are 15 bytes with no padding; a DIB row would take 16.
    EXPECT_EQ(info->pitch, 15u);

    ASSERT_EQ(FillMapDibWithNewMap(record, MapKindOmbr, 10, 6, 16, 0, 0), 1);
    EXPECT_EQ(static_cast<const OmbrImage*>(record->object)->format, 2u);
    EXPECT_EQ(record->layout, 5u);
    ASSERT_EQ(FillMapDibWithNewMap(record, MapKindDDSurface, 10, 6, 12, 0, 0), 1);
    win::DWORD height = 0;
    DDGetSurfaceDimension(static_cast<ddraw::IDirectDrawSurface*>(record->object), nullptr, &height, nullptr);
    // The surface reports 3 rows for a picture of 6, so its height cannot be taken as the
    // picture's.
    EXPECT_EQ(height, 3u);
    FreeMapDib(record, 1);
}

TEST_F(RecordTest, FailuresLeaveTheRecordCleared)
{
    MapDib record;
    for (const RecordKind& k : kKinds) {
        // Each round begins with an owned DIB, so the checks below show that a failing fill also
        // drops the old map instead of leaving it in the record.
        ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindHDib, 8, 8, 24, 1, 1), 1);
        EXPECT_EQ(FillMapDibWithNewMap(&record, k.kind, 8, 8, 8, 1, 1), 0) << k.name;
        EXPECT_EQ(record.object, nullptr) << k.name;
        EXPECT_EQ(record.kind, 0u) << k.name;
        EXPECT_EQ(FillMapDibWithNewMap(&record, k.kind, 0, 8, 24, 1, 1), 0) << k.name;
        EXPECT_EQ(FillMapDibWithNewMap(&record, k.kind, 8, -1, 24, 1, 1), 0) << k.name;
    }
    EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindQTPixMap, 8, 8, 24, 1, 1), 0);
    EXPECT_EQ(FillMapDibWithNewMap(nullptr, MapKindHDib, 8, 8, 24, 1, 1), 0);
    // This asks for 2 to the power of 62 bytes, which a 32-bit product would wrap to 0 and let
    // through.
    EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindMemory, 1 << 30, 1 << 30, 32, 0, 0), 0);
}

TEST_F(RecordTest, ClearingFreesOnlyWhatTheRecordOwns)
{
    win::HGLOBAL callers = CreateDIB(4, 4, 24);
    MapDib record;
    record.kind = MapKindHDib;
    // ownsObject is left unset, so clearing only forgets the block and the caller still has to
    // free it.
    record.object = callers;
    record.width = 4;
    ClearMapDibData(&record);
    EXPECT_EQ(record.object, nullptr);
    EXPECT_EQ(record.width, 0u);
    EXPECT_EQ(win::GlobalSize(callers), 40u + 48u);  // still alive
    win::GlobalFree(callers);
    // Owned objects of every kind are freed (the sanitizer build sees any leak).
    for (const RecordKind& k : kKinds) {
        ASSERT_EQ(FillMapDibWithNewMap(&record, k.kind, 6, 4, 32, 0, 0), 1) << k.name;
        ClearMapDibData(&record);
        EXPECT_EQ(record.object, nullptr);
    }
    FreeMapDib(nullptr, 1);
    ClearMapDibData(nullptr);
}

namespace {

// The first pixel byte of a record's map, whatever its kind.
std::uint8_t* mapBytes(const MapDib& record)
{
    switch (record.kind) {
    case MapKindHDib: {
        auto block = static_cast<win::HGLOBAL>(record.object);
        auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(block));
        win::GlobalUnlock(block);
        return bytes + 40;
    }
    case MapKindMemory: return static_cast<std::uint8_t*>(static_cast<MapBufferInfo*>(record.object)->data);
    case MapKindOmbr: return static_cast<std::uint8_t*>(static_cast<OmbrImage*>(record.object)->pixels);
    // Kinds not named above are taken for surfaces, so call this only with a record of one of the
    // four kinds in kKinds.
    default: {
        auto* surface = static_cast<ddraw::IDirectDrawSurface*>(record.object);
        ddraw::DDSURFACEDESC desc;
        surface->Lock(nullptr, &desc, ddraw::DDLOCK_WAIT, nullptr);
        surface->Unlock(nullptr);
        return static_cast<std::uint8_t*>(desc.lpSurface);
    }
    }
}

}  // namespace

TEST_F(RecordTest, CloneWithoutObjectCopiesTheFields)
{
    MapDib source;
    source.kind = MapKindHDib;
    source.fieldOrder = 2;
    source.layout = 1;
    source.width = 7;
    source.aspectY = 9;
    MapDib* clone = CloneMapDib(&source);
    ASSERT_NE(clone, nullptr);
    // Without an object the record is copied as it is, fieldOrder and layout included.
    EXPECT_EQ(std::memcmp(clone, &source, sizeof(MapDib)), 0);
    FreeMapDib(clone, 1);
    EXPECT_EQ(CloneMapDib(nullptr), nullptr);
}

TEST_F(RecordTest, CloneCopiesThePixelsIntoANewMapOfTheSameKind)
{
    MapDib source;
    ASSERT_EQ(FillMapDibWithNewMap(&source, MapKindHDib, 6, 4, 24, 16, 9), 1);
    source.fieldOrder = 2;
    testmaps::FillRandom(mapBytes(source), 20 * 4, 12);  // rows of 18 pixel bytes, padded to 20
    MapDib* clone = CloneMapDib(&source);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->object, source.object);
    EXPECT_EQ(clone->kind, MapKindHDib);
    EXPECT_EQ(clone->ownsObject, 1u);
    // A clone with pixels starts from a new map: fieldOrder is back at 0, unlike in a clone
    // without an object, while the aspect is carried over.
    EXPECT_EQ(clone->fieldOrder, 0u);
    EXPECT_EQ(clone->layout, 0u);
    EXPECT_EQ(clone->aspectX, 16u);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(std::memcmp(mapBytes(*clone) + 20 * r, mapBytes(source) + 20 * r, 18), 0);
    FreeMapDib(clone, 1);
    ClearMapDibData(&source);

    // A map that cannot be read gives no clone.
    MapDib unreadable = testmaps::Record(reinterpret_cast<void*>(0x10), MapKind(0x1234));
    // The address is not real memory, so the unknown kind has to be refused before the object is
    // read.
    EXPECT_EQ(CloneMapDib(&unreadable), nullptr);
}

TEST_F(RecordTest, Yv12RecordsCloneAsYv12OfTheirKind)
{
    for (const RecordKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        MapDib source;
        // 6 x 5 gives 30 luma bytes and two chroma planes of 3 x 2, the odd row being dropped: 42
        // bytes. The surface rounds up to six rows, which gives 36 + 2 x 9 = 54.
        ASSERT_EQ(FillMapDibWithNewMap(&source, k.kind, 6, 5, 12, 4, 3), 1);
        // A surface holds the picture in whole row pairs: 6 x 6.
        const std::size_t bytes = k.kind == MapKindDDSurface ? 36 + 2 * 9 : 30 + 2 * 6;
        testmaps::FillRandom(mapBytes(source), bytes, 13);
        MapDib* clone = CloneMapDib(&source);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->kind, k.kind);
        EXPECT_EQ(clone->layout, std::uint32_t(MapLayoutYV12));
        EXPECT_EQ(clone->width, 6u);
        // The planes follow one another without padding, so a single compare covers the picture,
        // unlike the padded RGB rows above.
        EXPECT_EQ(std::memcmp(mapBytes(*clone), mapBytes(source), bytes), 0);
        FreeMapDib(clone, 1);
        ClearMapDibData(&source);
    }
}
