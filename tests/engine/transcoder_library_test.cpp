// The transcoder exports with the transcoder library in our library folder (a stand-in whose entries
// answer values made from their arguments): they bind it once and pass arguments and results through.
#include "engine/transcoder.h"

#include <gtest/gtest.h>

namespace {

TEST(TranscoderLibrary, ExportsForwardToTheBoundLibraryUntilItIsLetGo)
{
    ASSERT_EQ(JNXInitialize(), 1);
    EXPECT_EQ(JNXInitialize(), 1);  // bound already

    EXPECT_EQ(JNXNewTranscoder(1, 2, 3, 4), 1234);
    EXPECT_EQ(JNXTranscode(41), 42);
    EXPECT_EQ(JNXPreview(1, 0, 1, 1, 0, 0, 1), 0b1011001);
    EXPECT_EQ(JNXCloseTranscoder(7), -7);
    EXPECT_EQ(JNXStopTranscode(21), 42);

    EXPECT_EQ(JNXUnInitialize(), 1);
    EXPECT_EQ(JNXUnInitialize(), 0);
    EXPECT_EQ(JNXNewTranscoder(1, 2, 3, 4), -1);
    EXPECT_EQ(JNXTranscode(41), 0);
    EXPECT_EQ(JNXStopTranscode(21), 0);

    // Bound again after being let go.
    ASSERT_EQ(JNXInitialize(), 1);
    EXPECT_EQ(JNXTranscode(1), 2);
    EXPECT_EQ(JNXUnInitialize(), 1);
}

}  // namespace
