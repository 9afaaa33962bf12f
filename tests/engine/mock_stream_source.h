// A media object whose every operation is a mock, for the callers of the MI exports.
#pragma once

#include "mediainfo/stream_information.h"
#include "platform/ingestor/stream_source.h"

#include <gmock/gmock.h>

namespace testsupport {

// Replaces the operations of a media object with gmock methods, so a test can choose each answer
// and check what a caller passes on. A call without a set action returns the zero value of its
// type: 0, false or null. For the HRESULT methods that zero is S_OK, so failures have to be set
// explicitly. The override marks make the build fail here when a signature in CStreamSource
// changes.
class MockSource : public CStreamSource {
public:
    MOCK_METHOD(win::HRESULT, AudioSeekTo, (int), (override));
    MOCK_METHOD(win::HRESULT, VideoSeekTo, (int), (override));
    // The default action leaves the block and length pointers unwritten, so a test that expects
    // data must fill both in its action.
    MOCK_METHOD(win::HRESULT, GetAudioData, (int, int, void**, DWORD*, const win::WAVEFORMATEX*), (override));
    MOCK_METHOD(win::HRESULT, SetAudioState, (int, DWORD), (override));
    MOCK_METHOD(win::HRESULT, SetVideoState, (int, DWORD), (override));
    MOCK_METHOD(win::HRESULT, InitializeAudioStream, (const win::WAVEFORMATEX*, DWORD), (override));
    MOCK_METHOD(win::HRESULT, InitializeVideoStream, (DWORD, DWORD), (override));
    MOCK_METHOD(int, IsVideo, (int), (override));
    MOCK_METHOD(int, IsAudio, (), (override));
    MOCK_METHOD(int, IsImage, (), (override));
    MOCK_METHOD(int, IsDvd, (), (override));
    MOCK_METHOD(int, GetMediaPath, (char16_t*), (override));
    MOCK_METHOD(int, GetVideoFrameColorBits, (), (override));
    MOCK_METHOD(int, GetVideoFrameSize, (int*, int*), (override));
    MOCK_METHOD(int, GetVideoOutputFrameSize, (int*, int*), (override));
    MOCK_METHOD(int, GetDurations, (int*, int*), (override));
    MOCK_METHOD(int, GetTotalVideoFrameNumber, (), (override));
    MOCK_METHOD(double, GetVideoFrameRate, (), (override));
    MOCK_METHOD(int, GetMediaType, (int), (override));
    MOCK_METHOD(int, GetAudioFormat, (win::WAVEFORMATEX*), (override));
    MOCK_METHOD(int, GetAudioOutputFormat, (win::WAVEFORMATEX*), (override));
    MOCK_METHOD(int, GetCodecName, (char16_t*, char16_t*), (override));
    MOCK_METHOD(int, SetVideoRate, (double), (override));
    MOCK_METHOD(int, SetVolume, (int), (override));
    MOCK_METHOD(int, AudioCanBeRendered, (), (override));
    MOCK_METHOD(int, VideoCanBeRendered, (), (override));
    // Success is told in two ways, by the returned pointer and through the HRESULT argument. The
    // default returns null and leaves that argument as the caller set it.
    MOCK_METHOD(void*, GetVideoFrameData, (DWORD, MapDib*, win::HRESULT*), (override));
    MOCK_METHOD(win::HRESULT, GetAspectRatio, (win::SIZE*), (override));
    MOCK_METHOD(win::HRESULT, GetExtraInfo, (void*, DWORD*, DWORD*), (override));
    MOCK_METHOD(bool, FillStreamInformation, (tagSTREAM_INFORMATION&), (override));
};

}  // namespace testsupport
