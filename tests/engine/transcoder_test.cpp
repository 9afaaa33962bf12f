// The transcoder exports without their library, and two frames woven into one interlaced picture.
#include "engine/lorvanta.h"
#include "engine/transcoder.h"
#include "pixelmap/rastrum.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;

namespace {

TEST(Transcoder, MissingLibraryAnswersTheFailureValues)
{
    EXPECT_EQ(JNXNewTranscoder(1, 2, 3, 4), -1);
    EXPECT_EQ(JNXTranscode(1), 0);
    EXPECT_EQ(JNXInitialize(), 0);
    EXPECT_EQ(JNXPreview(1, 2, 3, 4, 5, 6, 7), 0);
    EXPECT_EQ(JNXCloseTranscoder(1), 0);
    EXPECT_EQ(JNXStopTranscode(1), 0);
    EXPECT_EQ(JNXUnInitialize(), 0);
}

class FramePairs : public ::testing::Test {
protected:
    void SetUp() override
    {
        MIInitialize(nullptr);
        m_object = MICreateMediaObject(FixturePath("frames.mp4").toStdU16String().c_str(), 0, 0, 0, nullptr);
        ASSERT_TRUE(m_object);
    }
    void TearDown() override
    {
        MIReleaseMediaObject(m_object);
        MIUnInitialize();
    }

    // The luma rows of the picture in the target's surface.
    static std::vector<std::uint8_t> lumaOf(const MapDib& target)
    {
        auto* surface = static_cast<ddraw::IDirectDrawSurface*>(target.object);
        ddraw::DDSURFACEDESC desc;
        EXPECT_EQ(surface->Lock(nullptr, &desc, ddraw::DDLOCK_WAIT, nullptr), win::S_OK);
        const auto* bytes = static_cast<const std::uint8_t*>(desc.lpSurface);
        std::vector<std::uint8_t> luma(bytes, bytes + std::size_t(target.width) * target.height);
        surface->Unlock(nullptr);
        return luma;
    }

    CStreamSource* m_object = nullptr;
};

// frames.mp4 shows a frame's index as eight vertical blocks of 20 pixels, light for the set bits:
// frame 0 is dark all over, frame 1 (at 40 ms) has its first block light.
TEST_F(FramePairs, SecondFrameGivesTheOddRows)
{
    MapDib target;
    ASSERT_EQ(MIGetVideoFrameData60To30New(m_object, &target, 0, 40, 160, 120, 0, 0), win::S_OK);
    EXPECT_EQ(target.kind, MapKindDDSurface);
    EXPECT_EQ(target.layout, MapLayoutYV12);
    EXPECT_EQ(target.ownsObject, 0u);
    EXPECT_EQ(target.width, 160u);
    const std::vector<std::uint8_t> luma = lumaOf(target);
    for (int row : {10, 11, 60, 61}) {
        SCOPED_TRACE(row);
        const std::uint8_t firstBlock = luma[std::size_t(row) * 160 + 10];
        const std::uint8_t secondBlock = luma[std::size_t(row) * 160 + 30];
        if (row % 2) {
            EXPECT_GT(firstBlock, 200);
        } else {
            EXPECT_LT(firstBlock, 40);
        }
        EXPECT_LT(secondBlock, 40);
    }
}

TEST_F(FramePairs, SurfaceIsKeptAndRemadeForAnotherSize)
{
    MapDib first, second, other;
    ASSERT_EQ(MIGetVideoFrameData60To30New(m_object, &first, 40, 0, 160, 120, 0, 0), win::S_OK);
    EXPECT_GT(lumaOf(first)[10 * 160 + 10], 200);
    EXPECT_LT(lumaOf(first)[11 * 160 + 10], 40);
    void* surface = first.object;
    ClearMapDibData(&first);  // the caller's record does not own the surface
    ASSERT_EQ(MIGetVideoFrameData60To30New(m_object, &second, 0, 40, 160, 120, 0, 0), win::S_OK);
    EXPECT_EQ(second.object, surface);
    EXPECT_LT(lumaOf(second)[10 * 160 + 10], 40);  // the first picture was overwritten
    EXPECT_GT(lumaOf(second)[11 * 160 + 10], 200);

    // Another size gets a surface of that size, which the picture fits.
    ASSERT_EQ(MIGetVideoFrameData60To30New(m_object, &other, 0, 40, 320, 240, 0, 0), win::S_OK);
    win::DWORD width = 0, height = 0, bits = 0;
    ASSERT_EQ(DDGetSurfaceDimension(static_cast<ddraw::IDirectDrawSurface*>(other.object), &width, &height, &bits),
              win::S_OK);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 120u);
    EXPECT_GT(lumaOf(other)[23 * 320 + 20], 200);

    EXPECT_EQ(MIGetVideoFrameData60To30New(nullptr, &other, 0, 40, 320, 240, 0, 0), win::E_FAIL);
    EXPECT_EQ(MIGetVideoFrameData60To30New(m_object, nullptr, 0, 40, 320, 240, 0, 0), win::E_FAIL);
}

}  // namespace
