/*
 * Checks the global memory functions: sizes and zero filling, the lock count, null and empty
 * blocks, and copies.
 */
#include "platform/win/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace win;

TEST(GlobalMemory, BlockKnowsItsSizeAndCountsLocks)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    auto* p = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[99], 0);
    // A second lock gives the same address and raises the count to two, which is why the first
    // unlock below still returns true.
    EXPECT_EQ(GlobalLock(block), p);
    EXPECT_TRUE(GlobalUnlock(block));   // one lock left
    EXPECT_FALSE(GlobalUnlock(block));  // now unlocked
    EXPECT_FALSE(GlobalUnlock(block));  // unlocking an unlocked block does nothing
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, NullHandlesAreHarmless)
{
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    // An empty block is still a real handle, distinct from a failed allocation, and has to be
    // freed.
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    GlobalFree(empty);
}

TEST(GlobalMemory, CopyHoldsTheBytesInABlockOfTheirOwn)
{
    const char bytes[] = "first frame";
    // sizeof counts the terminating zero, so 12 bytes are copied for 11 characters.
    HGLOBAL copy = GlobalCopy(bytes, sizeof bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GlobalSize(copy), sizeof bytes);
    EXPECT_EQ(std::memcmp(GlobalLock(copy), bytes, sizeof bytes), 0);
    GlobalUnlock(copy);
    GlobalFree(copy);
}
