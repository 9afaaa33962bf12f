// The media object of the media import library: one opened media file, network stream or still
// picture, read through the operations below in their contract order. The caller owns the object
// (DSReleaseMediaObject gives it back). Operations that report success as a nonzero int say so;
// the others answer HRESULTs. What a media object cannot do on this system answers E_NOTIMPL.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

#include <cstdint>

struct MapDib;
struct tagSTREAM_INFORMATION;

namespace ingestor {

using win::DWORD;
using win::HRESULT;
using HWND = void*;
// A value that an operation hands on unchanged; its meaning lies with the renderer that takes it.
using Param = std::uintptr_t;

// Stream states of SetAudioState and SetVideoState.
inline constexpr int kStreamStopped = 0;  // the stream's decoder is let go; a later read starts it again
inline constexpr int kStreamRunning = 1;  // the stream is ready and positioned at the state's parameter (ms)
inline constexpr int kStreamPaused = 2;   // the stream is kept as it is

}  // namespace ingestor

class QZ_EXPORT CStreamSource {
public:
    using DWORD = ingestor::DWORD;
    using HRESULT = ingestor::HRESULT;
    using Param = ingestor::Param;

    virtual ~CStreamSource();

    // Positions the stream for the next reads near `ms`.
    virtual HRESULT AudioSeekTo(int ms) = 0;
    virtual HRESULT VideoSeekTo(int ms) = 0;
    // The audio of [startMs, endMs) as PCM in `format` (null: the output format) in a new global
    // memory block (an HGLOBAL in *data) of *length bytes, which the caller frees. Fewer bytes come
    // at the end of the audio; a range that holds no audio answers kNoMoreSamples.
    virtual HRESULT GetAudioData(int startMs, int endMs, void** data, DWORD* length, const win::WAVEFORMATEX* format) = 0;
    virtual HRESULT SetAudioState(int state, DWORD param) = 0;
    virtual HRESULT SetVideoState(int state, DWORD param) = 0;
    // The PCM format that GetAudioData gives when asked for none (null: the source's rate and
    // channels at 16 bits).
    virtual HRESULT InitializeAudioStream(const win::WAVEFORMATEX* outputFormat, DWORD flags) = 0;
    // The size of the frames that GetVideoFrameData gives: (height << 16) | width, 0 for the
    // picture's own size.
    virtual HRESULT InitializeVideoStream(DWORD sizeWord, DWORD flags) = 0;
    virtual int IsVideo(int param) = 0;
    virtual int IsAudio() = 0;
    virtual int IsImage() = 0;
    virtual int IsDvd();
    virtual int SetDvdInfo(void* info);
    // The path or URL the object was opened on, into a buffer of kMediaPathCapacity units.
    virtual int GetMediaPath(char16_t* buffer) = 0;
    virtual int GetVideoFrameColorBits() = 0;
    virtual int GetVideoFrameSize(int* width, int* height) = 0;
    virtual int GetVideoOutputFrameSize(int* width, int* height) = 0;
    // Either pointer may be null; nonzero when the media has what was asked.
    virtual int GetDurations(int* videoMs, int* audioMs) = 0;
    virtual int GetTotalVideoFrameNumber() = 0;
    virtual double GetVideoFrameRate() = 0;
    // A MediaFileType code.
    virtual int GetMediaType(int param) = 0;
    // The main audio stream's format as the file has it.
    virtual int GetAudioFormat(win::WAVEFORMATEX* format) = 0;
    virtual int GetAudioOutputFormat(win::WAVEFORMATEX* format) = 0;
    // Codec names into two buffers of kCodecNameCapacity units (cut to fit).
    virtual int GetCodecName(char16_t* videoName, char16_t* audioName) = 0;
    virtual int SetVideoRate(double rate);
    virtual int SetVolume(int volume);
    virtual int AudioCanBeRendered() = 0;
    virtual int VideoCanBeRendered() = 0;
    virtual int IsAudioRendered();
    virtual int IsVideoRendered();
    virtual HRESULT SetVideoWindow(ingestor::HWND window, Param a, Param b, Param c);
    virtual HRESULT GetVideoWindow(Param a, Param b);
    virtual HRESULT SetVideoRect(win::RECT* rect);
    virtual HRESULT EnableVideoVisible(win::BOOL visible);
    virtual int HandleMediaEvent(Param a, Param b, Param c);
    virtual HRESULT RepaintRenderedVideo();
    virtual HRESULT PrepairAudioWaveData(int startMs, int endMs);
    virtual HRESULT GetAudioWaveData(Param a, Param b, Param c, Param d, Param e);
    virtual HRESULT GetStreamTime(Param out);
    // The frame shown at positionMs as a new map that the caller owns: fills the record's kind,
    // layout, size, field order and aspect, and returns the map's object (null on failure, with the
    // reason in *result when given).
    virtual void* GetVideoFrameData(DWORD positionMs, MapDib* frame, HRESULT* result) = 0;
    // The display aspect: cx the X term, cy the Y term.
    virtual HRESULT GetAspectRatio(win::SIZE* aspect) = 0;
    virtual HRESULT GetExtraInfo(void* buffer, DWORD* size, DWORD* value);
    virtual HRESULT GetTSStreamsCount(Param a, Param b, Param c, Param d);
    virtual HRESULT GetTSStreamsInfo(void* info, int index);
    virtual HRESULT GetCurPragram(Param value);
    virtual HRESULT SetCurPragram(Param value);
    virtual HRESULT SetCurAudioStream(Param value);
    virtual HRESULT SetCurVideoStream(Param value);
    virtual HRESULT SetSubtitleEnable(Param value);
    virtual HRESULT SetCurSubtitle(Param value);
    virtual HRESULT CalSelItemDuration(Param value);
    virtual HRESULT GetOGGStreamsInfo(Param value);
    virtual HRESULT GetMKVStreamsInfo(Param value);
    virtual HRESULT GetZvAudioInterface(Param value);
    virtual HRESULT GetZVVIDInterface(Param value);
    virtual HRESULT GetTmSplitterInterface(Param value);
    virtual HRESULT GetMP4SplitterMPEG2VideoInfo(Param value);
    virtual HRESULT GetIOPFieldInfo(Param value);

    // The stream information record as DSGetStreamInfo fills it; false when nothing is known.
    virtual bool FillStreamInformation(tagSTREAM_INFORMATION& info) = 0;
};
