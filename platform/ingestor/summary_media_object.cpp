/*
 * Answers questions about an opened media from a const summary, so these answers stay the same for
 * the object's whole life. The one value that changes is the requested output size:
 * InitializeVideoStream stores it, and pictureRequest and GetVideoOutputFrameSize read it. Set it
 * before asking for anything that depends on it.
 */
#include "platform/ingestor/summary_media_object.h"

#include "platform/ingestor/ingestor.h"
#include "platform/win/utf16.h"

namespace ingestor {

HRESULT SummaryMediaObject::InitializeVideoStream(DWORD sizeWord, DWORD)
{
    return m_outputSize.Set(sizeWord);
}

PictureRequest SummaryMediaObject::pictureRequest() const
{
    const OutputSize size = m_outputSize.Requested();
    // The size goes out as it was requested, whereas GetVideoOutputFrameSize works it out against
    // the summary's width and height.
    return {size.width, size.height, m_summary.video.aspectX, m_summary.video.aspectY};
}

int SummaryMediaObject::IsVideo(int)
{
    return m_summary.hasVideo() ? 1 : 0;
}

int SummaryMediaObject::IsAudio()
{
    return m_summary.hasAudio() ? 1 : 0;
}

int SummaryMediaObject::GetVideoFrameColorBits()
{
    return m_summary.hasVideo() ? 24 : 0;
}

int SummaryMediaObject::GetVideoFrameSize(int* width, int* height)
{
    if (!m_summary.hasVideo()) return 0;
    if (width) *width = m_summary.video.width;
    if (height) *height = m_summary.video.height;
    return 1;
}

int SummaryMediaObject::GetVideoOutputFrameSize(int* width, int* height)
{
    // Without video both outputs stay untouched, so a caller must test the result before using
    // them.
    if (!m_summary.hasVideo()) return 0;
    const OutputSize size = m_outputSize.For(m_summary.video.width, m_summary.video.height);
    if (width) *width = size.width;
    if (height) *height = size.height;
    return 1;
}

int SummaryMediaObject::GetDurations(int* videoMs, int* audioMs)
{
    if (videoMs) *videoMs = m_summary.video.durationMs;
    if (audioMs) *audioMs = m_summary.audio.durationMs;
    // The result speaks only for the pointers given. Asking a video-only file for just the audio
    // length stores the summary's value and returns 0, so the result, not the number, tells
    // whether the stream exists.
    return (videoMs && m_summary.hasVideo()) || (audioMs && m_summary.hasAudio()) ? 1 : 0;
}

int SummaryMediaObject::GetTotalVideoFrameNumber()
{
    return m_summary.video.frameCount;
}

double SummaryMediaObject::GetVideoFrameRate()
{
    return m_summary.video.frameRate;
}

int SummaryMediaObject::GetMediaType(int)
{
    return m_summary.mediaType;
}

int SummaryMediaObject::GetAudioFormat(win::WAVEFORMATEX* format)
{
    if (!format || !m_summary.hasAudio()) return 0;
    *format = m_summary.audio.format;
    return 1;
}

int SummaryMediaObject::GetCodecName(char16_t* videoName, char16_t* audioName)
{
    if (videoName) win::CopyToFieldCut(videoName, kCodecNameCapacity, m_summary.video.codecName);
    if (audioName) win::CopyToFieldCut(audioName, kCodecNameCapacity, m_summary.audio.codecName);
    // Reports success even for media with neither stream.
    return 1;
}

int SummaryMediaObject::AudioCanBeRendered()
{
    return m_summary.audio.decodable ? 1 : 0;
}

int SummaryMediaObject::VideoCanBeRendered()
{
    return m_summary.video.decodable ? 1 : 0;
}

HRESULT SummaryMediaObject::GetAspectRatio(win::SIZE* aspect)
{
    if (!aspect) return win::E_POINTER;
    if (!m_summary.hasVideo()) return kNoVideo;
    aspect->cx = m_summary.video.aspectX;
    aspect->cy = m_summary.video.aspectY;
    return win::S_OK;
}

bool SummaryMediaObject::FillStreamInformation(tagSTREAM_INFORMATION& info)
{
    // The qualifier is needed: inside the class the bare name finds this one-argument member, and
    // the call would not compile.
    ingestor::FillStreamInformation(m_summary, info);
    return true;
}

}  // namespace ingestor
