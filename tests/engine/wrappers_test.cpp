// The thin MI wrappers: argument checks, clamps, result conversions and where calls go.
#include "engine/lorvanta.h"
#include "pixelmap/rastrum.h"
#include "platform/ingestor/ingestor.h"
#include "tests/engine/mock_stream_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using ::testing::_;
using ::testing::DoubleEq;
using ::testing::NiceMock;
using ::testing::Return;
using win::E_FAIL;
using win::E_HANDLE;
using win::HRESULT;
using win::S_OK;

namespace {

using testsupport::MockSource;

// Calls the exported MI functions on a mocked source and checks both directions: which arguments
// reach the object, and how its answer is turned into the caller's result. Refused input is
// recognised by the result and, where it matters, by a call count that leaves no room for a
// forwarded call. NiceMock silences calls without an expectation, but once a method has one, a
// call with other arguments fails the test.
TEST(Wrappers, RateAndVolumeAreClamped)
{
    NiceMock<MockSource> source;
    // The object answers 1 for success and 0 for failure, which become S_OK and E_FAIL. A rate of
    // 25.0 arrives as 10.0 and -12.5 as -10.0, while 1.5 lies inside the range and arrives
    // unchanged.
    EXPECT_CALL(source, SetVideoRate(DoubleEq(10.0))).WillOnce(Return(1));
    EXPECT_CALL(source, SetVideoRate(DoubleEq(-10.0))).WillOnce(Return(0));
    EXPECT_CALL(source, SetVideoRate(DoubleEq(1.5))).WillOnce(Return(1));
    EXPECT_EQ(MISetVideoRate(&source, 25.0), S_OK);
    EXPECT_EQ(MISetVideoRate(&source, -12.5), E_FAIL) << "the object's failure";
    EXPECT_EQ(MISetVideoRate(&source, 1.5), S_OK);
    EXPECT_CALL(source, SetVolume(100));
    EXPECT_CALL(source, SetVolume(0));
    EXPECT_EQ(MISetVolume(&source, 130), S_OK);
    EXPECT_EQ(MISetVolume(&source, -4), S_OK);
}

TEST(Wrappers, SeeksStayInsideTheDuration)
{
    NiceMock<MockSource> source;
    // Either pointer may be null, so that a caller can ask for one duration alone.
    ON_CALL(source, GetDurations(_, _)).WillByDefault([](int* video, int* audio) {
        if (video) *video = 3000;
        if (audio) *audio = 2000;
        return 1;
    });
    EXPECT_CALL(source, AudioSeekTo(_)).Times(0);
    // The duration itself is already outside: 2000 of 2000 is refused, and the object is not
    // called.
    EXPECT_EQ(MIAudioSeekTo(&source, 2000), E_FAIL);
    EXPECT_EQ(MIAudioSeekTo(&source, -1), E_FAIL);
    EXPECT_CALL(source, VideoSeekTo(2500)).WillOnce(Return(S_OK));
    // 2500 lies beyond the audio's 2000 but inside the video's 3000, so a video seek is measured
    // against the video duration.
    EXPECT_EQ(MIVideoSeekTo(&source, 2500), S_OK);
    EXPECT_EQ(MIVideoSeekTo(&source, 3000), E_FAIL);
}

TEST(Wrappers, AudioDataResultsAndRanges)
{
    NiceMock<MockSource> source;
    void* data = nullptr;
    win::DWORD length = 0;
    // Exactly two calls are allowed. The end of the samples becomes E_FAIL, while another error
    // passes through unchanged.
    EXPECT_CALL(source, GetAudioData(_, _, _, _, _))
        .WillOnce(Return(ingestor::kNoMoreSamples))
        .WillOnce(Return(win::E_INVALIDARG));
    EXPECT_EQ(MIGetAudioData(&source, 0, 10, &data, &length, nullptr), E_FAIL);
    EXPECT_EQ(MIGetAudioData(&source, 0, 10, &data, &length, nullptr), win::E_INVALIDARG);
    // Both scripted answers are used up, so a reversed range or a negative start must be refused
    // before the object is asked.
    EXPECT_EQ(MIGetAudioData(&source, 10, 5, &data, &length, nullptr), E_FAIL);
    EXPECT_EQ(MIGetAudioData(&source, -1, 5, &data, &length, nullptr), E_FAIL);
}

TEST(Wrappers, StatesAndSizeWords)
{
    NiceMock<MockSource> source;
    EXPECT_CALL(source, SetAudioState(2, 7u)).WillOnce(Return(E_FAIL));
    EXPECT_EQ(MISetAudioState(&source, 2, 7), S_OK) << "the state call answers 0 whatever happened";
    EXPECT_EQ(MISetVideoState(&source, 3, 0), E_FAIL);
    EXPECT_EQ(MISetVideoState(&source, -1, 0), E_FAIL);
    // Width and height travel in one word with the height in the upper half: 240 is 0xF0 and 320
    // is 0x140, giving 0x00F00140.
    EXPECT_CALL(source, InitializeVideoStream(0x00F00140u, 9u)).WillOnce(Return(S_OK));
    EXPECT_EQ(MIInitializeVideoStream(&source, 320, 240, 9), S_OK);
}

TEST(Wrappers, MissingObjectsAndPointers)
{
    NiceMock<MockSource> source;
    int value = 0;
    EXPECT_EQ(MIIsVideo(nullptr, &value, 0), E_FAIL);
    EXPECT_EQ(MIIsAudio(&source, nullptr), E_FAIL);
    EXPECT_EQ(MIGetDurations(&source, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(MIGetCodecName(&source, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(MISetVideoWindow(&source, nullptr, 0, 0, 0), E_FAIL);
    EXPECT_EQ(MIGetVideoWindow(nullptr, 0, 0), E_FAIL);
    // The stream-control group answers E_HANDLE.
    EXPECT_EQ(MIGetCurPragram(nullptr, 0), E_HANDLE);
    EXPECT_EQ(MISetCurSubtitle(nullptr, 1), E_HANDLE);
    EXPECT_EQ(MIGetTSStreamsCount(nullptr, 0, 0, 0, 0), E_HANDLE);
    // A missing output pointer also answers E_HANDLE in this group, where MIIsAudio above answers
    // E_FAIL.
    EXPECT_EQ(MIGetTSStreamsInfo(&source, nullptr, 0), E_HANDLE);
    EXPECT_EQ(MISetCurAudioStream(&source, 1), win::E_NOTIMPL) << "the object's own answer";
    ON_CALL(source, GetMediaType(5)).WillByDefault(Return(264));
    EXPECT_EQ(MIGetMediaType(&source, &value, 5), S_OK);
    EXPECT_EQ(value, 264);
}

TEST(Wrappers, DiscInformationNeedsADisc)
{
    NiceMock<MockSource> source;
    int info = 0;
    // The first query finds no disc and must stop there, since GetExtraInfo is expected only once,
    // for the second query.
    EXPECT_CALL(source, IsDvd()).WillOnce(Return(0)).WillRepeatedly(Return(1));
    EXPECT_CALL(source, GetExtraInfo(&info, _, _)).WillOnce([](void*, win::DWORD* a, win::DWORD* b) {
        EXPECT_EQ(*a, 0u);
        EXPECT_EQ(*b, 0u);
        return S_OK;
    });
    EXPECT_EQ(MIGetDvdInfo(&source, &info), E_FAIL);
    EXPECT_EQ(MIGetDvdInfo(&source, &info), S_OK);
    EXPECT_EQ(MISetDvdInfo(&source, &info), E_FAIL) << "SetDvdInfo answers 0";
}

TEST(Wrappers, FrameReadThatThrowsIsAFailure)
{
    NiceMock<MockSource> source;
    // The frame is partly filled before the exception, so the checks below show that the wrapper
    // both catches it and clears the record.
    EXPECT_CALL(source, GetVideoFrameData(_, _, _)).WillOnce([](win::DWORD, MapDib* frame, HRESULT*) -> void* {
        frame->width = 99;
        throw std::runtime_error("decoder fault");
    });
    MapDib frame;
    EXPECT_EQ(MIGetVideoFrameData(&source, &frame, 0), E_FAIL);
    EXPECT_EQ(frame.object, nullptr);
    EXPECT_EQ(frame.width, 0u);
}

}  // namespace
