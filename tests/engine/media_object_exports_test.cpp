// The engine's media-object road over real files: start, open, describe, pull frames and audio,
// release.
#include "engine/lorvanta.h"
#include "mediainfo/media_types.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/rastrum.h"
#include "platform/ingestor/ingestor.h"
#include "tests/platform/ingestor/frame_index.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class MediaObjects : public ::testing::Test {
protected:
    void SetUp() override { MIInitialize(nullptr); }
    void TearDown() override { MIUnInitialize(); }

    static CStreamSource* Create(const QString& name, int width = 0, int height = 0, win::HRESULT* hr = nullptr)
    {
        return MICreateMediaObject(FixturePath(name).toStdU16String().c_str(), width, height, 0, hr);
    }
};

TEST_F(MediaObjects, OpenDescribeAndRead)
{
    win::HRESULT hr = win::E_FAIL;
    CStreamSource* object = Create("frames.avi", 80, 60, &hr);
    ASSERT_TRUE(object);
    EXPECT_EQ(hr, win::S_OK);
    int valid = 0;
    EXPECT_EQ(MIIsValidMediaObject(object, &valid), win::S_OK);
    EXPECT_EQ(valid, 1);

    tagSTREAM_INFORMATION info;
    info.cbSize = sizeof info;
    ASSERT_EQ(MIGetMediaObjectInfo(object, &info), win::S_OK);
    EXPECT_EQ(info.mediaType, mediatype::Avi);
    EXPECT_EQ(info.width, kFixtureWidth);

    int videoMs = 0, audioMs = 0;
    ASSERT_EQ(MIGetDurations(object, &videoMs, &audioMs), win::S_OK);
    EXPECT_NEAR(videoMs, 2000, 100);
    int width = 0, height = 0;
    ASSERT_EQ(MIGetVideoOutputFrameSize(object, &width, &height), win::S_OK);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);

    MapDib* frame = CreateNewMapDib();
    ASSERT_EQ(MIGetVideoFrameData(object, frame, 1040), win::S_OK);
    EXPECT_EQ(frame->width, 80u);
    EXPECT_EQ(FrameIndexOfDib(static_cast<win::HGLOBAL>(frame->object)), 25);
    // The record is reused: the earlier frame is freed before the next one is read.
    ASSERT_EQ(MIGetVideoFrameData(object, frame, 1540), win::S_OK);
    EXPECT_EQ(FrameIndexOfDib(static_cast<win::HGLOBAL>(frame->object)), 37);
    FreeMapDib(frame, 1);

    void* data = nullptr;
    win::DWORD length = 0;
    ASSERT_EQ(MIGetAudioData(object, 0, 500, &data, &length, nullptr), win::S_OK);
    EXPECT_EQ(length, 22050u * 4);
    win::GlobalFree(static_cast<win::HGLOBAL>(data));
    EXPECT_EQ(MIGetAudioData(object, 5000, 6000, &data, &length, nullptr), win::E_FAIL) << "no more samples";

    EXPECT_EQ(MIVideoSeekTo(object, 1000), win::S_OK);
    EXPECT_EQ(MIAudioSeekTo(object, audioMs), win::E_FAIL);
    EXPECT_EQ(MIReleaseMediaObject(object), win::S_OK);
}

TEST_F(MediaObjects, FailedFrameReadLeavesTheRecordEmpty)
{
    CStreamSource* sound = Create("mi_aac.m4a");
    CStreamSource* video = Create("frames.mkv");
    ASSERT_TRUE(sound && video);
    MapDib frame;
    ASSERT_EQ(MIGetVideoFrameData(video, &frame, 0), win::S_OK);
    EXPECT_EQ(MIGetVideoFrameData(sound, &frame, 0), ingestor::kNoVideo);
    EXPECT_EQ(frame.object, nullptr);
    EXPECT_EQ(frame.width, 0u);
    EXPECT_EQ(frame.kind, 0u);
    EXPECT_EQ(MIGetVideoFrameData(nullptr, &frame, 0), win::E_FAIL);
    EXPECT_EQ(MIGetVideoFrameData(video, nullptr, 0), win::E_FAIL);
    MIReleaseMediaObject(sound);
    MIReleaseMediaObject(video);
}

TEST_F(MediaObjects, MissingFilesAndInformationByPath)
{
    win::HRESULT hr = win::S_OK;
    EXPECT_EQ(Create("no-such-file.avi", 0, 0, &hr), nullptr);
    EXPECT_EQ(hr, ingestor::kFileNotFound);
    tagSTREAM_INFORMATION info;
    EXPECT_EQ(MIGetMediaObjectInfomation(FixturePath("frames.flv").toStdU16String().c_str(), &info), win::S_OK);
    EXPECT_EQ(info.mediaType, mediatype::FlashVideo);
}

TEST_F(MediaObjects, MachineQueries)
{
    win::DWORD major = 0, minor = 1;
    EXPECT_EQ(MIGetDirectXVersion(&major, &minor), win::S_OK);
    EXPECT_EQ(major, 9u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(MIGetDirectXVersion(nullptr, nullptr), win::E_FAIL);
    EXPECT_EQ(MIGetQuickTimeVersion(&major, nullptr), win::S_OK);
    EXPECT_EQ(major, 7u);
    EXPECT_EQ(MIGetWMVCoreVersion(&major, nullptr), win::S_OK);
    EXPECT_EQ(MIGetCPUSpeedM(nullptr), win::E_FAIL);
    win::DWORD mhz = 0;
    EXPECT_EQ(MIGetCPUSpeedM(&mhz), win::S_OK);
}

}  // namespace
