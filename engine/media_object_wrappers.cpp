// The thin MI wrappers: each checks its arguments and calls one operation of the media object.
#include "engine/import_library.h"
#include "engine/lorvanta.h"

#include <algorithm>

using win::E_FAIL;
using win::E_HANDLE;
using win::HRESULT;
using win::S_OK;
using ingestor::Param;

namespace {

// An operation that reports success as nonzero, as an HRESULT.
HRESULT succeeded(int nonzero)
{
    // Any nonzero answer counts as success, negative ones too, so this is only for operations that
    // answer a plain yes or no. An operation that already answers an HRESULT is returned directly,
    // since S_OK is 0 and would turn into E_FAIL here.
    return nonzero ? S_OK : E_FAIL;
}

// The int an operation answers, into *out.
template <typename Op>
HRESULT intoOut(CStreamSource* object, int* out, Op op)
{
    // Both pointers are tested before op runs, so the lambdas can take the object by reference. On
    // E_FAIL *out keeps its old value.
    if (!object || !out) return E_FAIL;
    *out = op(*object);
    // S_OK says only that the question was put. An answer of 0, such as "no video", also comes
    // back as S_OK with 0 in *out.
    return S_OK;
}

// A seek is made only to a position inside the stream's duration.
template <typename Seek>
HRESULT seekWithin(CStreamSource* object, int ms, bool video, Seek seek)
{
    if (!object || ms < 0) return E_FAIL;
    int duration = 0;
    // Only the duration of the stream being moved is asked for; the other pointer stays null, a
    // form MIGetDurations lets through as well.
    const int known = video ? object->GetDurations(&duration, nullptr) : object->GetDurations(nullptr, &duration);
    // The end is exclusive: with a duration of 5000, 4999 passes and 5000 is refused. A stream of
    // duration 0 therefore refuses every seek, even one to 0.
    if (!known || ms >= duration) return E_FAIL;
    return seek(*object);
}

// A range test, so it holds only while the known states stay consecutive from kStreamStopped up to
// kStreamPaused.
bool stateKnown(int state)
{
    return state >= ingestor::kStreamStopped && state <= ingestor::kStreamPaused;
}

}  // namespace

extern "C" {

// --- positions, states and formats ----------------------------------------------------------------

HRESULT MIAudioSeekTo(CStreamSource* object, int ms)
{
    // No wrapper here takes the engine lock, while MIReleaseMediaObject does, so a caller must not
    // release the object during a call.
    return seekWithin(object, ms, false, [ms](CStreamSource& o) { return o.AudioSeekTo(ms); });
}

HRESULT MIVideoSeekTo(CStreamSource* object, int ms)
{
    // Measured against the video duration alone. With 4000 ms of video and 6000 ms of audio, 5000
    // is refused here but passes in MIAudioSeekTo.
    return seekWithin(object, ms, true, [ms](CStreamSource& o) { return o.VideoSeekTo(ms); });
}

HRESULT MIGetAudioData(CStreamSource* object, int startMs, int endMs, void** data, win::DWORD* length,
                       const win::WAVEFORMATEX* format)
{
    // An empty range, endMs equal to startMs, passes. A null format is not refused either but
    // handed on to the object.
    if (!object || !data || !length || startMs < 0 || endMs < startMs) return E_FAIL;
    const HRESULT result = object->GetAudioData(startMs, endMs, data, length, format);
    // Running out of samples is folded into E_FAIL, so callers cannot tell the end of the audio
    // from another failure by this code. Other results pass unchanged.
    return result == ingestor::kNoMoreSamples ? E_FAIL : result;
}

HRESULT MISetAudioState(CStreamSource* object, int state, win::DWORD param)
{
    if (!object || !stateKnown(state)) return E_FAIL;
    // No result is taken from the object, so S_OK means the state was known and handed over, not
    // that the change took effect.
    object->SetAudioState(state, param);
    return S_OK;
}

HRESULT MISetVideoState(CStreamSource* object, int state, win::DWORD param)
{
    if (!object || !stateKnown(state)) return E_FAIL;
    object->SetVideoState(state, param);
    return S_OK;
}

HRESULT MIInitializeAudioStream(CStreamSource* object, const win::WAVEFORMATEX* format, win::DWORD flags)
{
    return object ? object->InitializeAudioStream(format, flags) : E_FAIL;
}

HRESULT MIInitializeVideoStream(CStreamSource* object, int width, int height, win::DWORD flags)
{
    if (!object) return E_FAIL;
    // Height goes in the upper 16 bits and width in the lower: 640 by 480 becomes 0x01E00280. Both
    // must fit in 16 bits, or the width would run into the height.
    return object->InitializeVideoStream((static_cast<win::DWORD>(height) << 16) | static_cast<win::DWORD>(width), flags);
}

// --- what the media is ----------------------------------------------------------------------------

HRESULT MIIsVideo(CStreamSource* object, int* out, int param)
{
    return intoOut(object, out, [param](CStreamSource& o) { return o.IsVideo(param); });
}

HRESULT MIIsAudio(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.IsAudio(); });
}

HRESULT MIIsImage(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.IsImage(); });
}

HRESULT MIIsDvd(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.IsDvd(); });
}

HRESULT MIGetMediaPath(CStreamSource* object, char16_t* buffer)
{
    // No length travels with the buffer, so the caller has to bring one large enough for the path.
    return object && buffer ? succeeded(object->GetMediaPath(buffer)) : E_FAIL;
}

HRESULT MIGetVideoFrameColorBits(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.GetVideoFrameColorBits(); });
}

HRESULT MIGetTotalVideoFrameNumber(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.GetTotalVideoFrameNumber(); });
}

HRESULT MIGetVideoFrameSize(CStreamSource* object, int* width, int* height)
{
    return object && width && height ? succeeded(object->GetVideoFrameSize(width, height)) : E_FAIL;
}

HRESULT MIGetVideoOutputFrameSize(CStreamSource* object, int* width, int* height)
{
    return object && width && height ? succeeded(object->GetVideoOutputFrameSize(width, height)) : E_FAIL;
}

HRESULT MIGetDurations(CStreamSource* object, int* videoMs, int* audioMs)
{
    // Either pointer may be null when only one duration is wanted, but not both.
    return object && (videoMs || audioMs) ? succeeded(object->GetDurations(videoMs, audioMs)) : E_FAIL;
}

HRESULT MIGetVideoFrameRate(CStreamSource* object, double* fps)
{
    if (!object || !fps) return E_FAIL;
    *fps = object->GetVideoFrameRate();
    // The rate comes back as the value itself, with no sign of failure, so a rate of 0 is still
    // reported with S_OK.
    return S_OK;
}

HRESULT MIGetAspectRatio(CStreamSource* object, win::SIZE* aspect)
{
    if (!object || !aspect) return E_FAIL;
    object->GetAspectRatio(aspect);
    return S_OK;
}

HRESULT MIGetMediaType(CStreamSource* object, int* out, int param)
{
    return intoOut(object, out, [param](CStreamSource& o) { return o.GetMediaType(param); });
}

HRESULT MIGetAudioFormat(CStreamSource* object, win::WAVEFORMATEX* format)
{
    return object && format ? succeeded(object->GetAudioFormat(format)) : E_FAIL;
}

HRESULT MIGetAudioOutputFormat(CStreamSource* object, win::WAVEFORMATEX* format)
{
    return object && format ? succeeded(object->GetAudioOutputFormat(format)) : E_FAIL;
}

HRESULT MIGetCodecName(CStreamSource* object, char16_t* videoName, char16_t* audioName)
{
    // Both name buffers are required, even by a caller that wants just one of the names.
    if (!object || !videoName || !audioName) return E_FAIL;
    object->GetCodecName(videoName, audioName);
    return S_OK;
}

HRESULT MIAudioCanBeRendered(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.AudioCanBeRendered(); });
}

HRESULT MIVideoCanBeRendered(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.VideoCanBeRendered(); });
}

HRESULT MIIsAudioRendered(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.IsAudioRendered(); });
}

HRESULT MIIsVideoRendered(CStreamSource* object, int* out)
{
    return intoOut(object, out, [](CStreamSource& o) { return o.IsVideoRendered(); });
}

HRESULT MIIsValidMediaObject(CStreamSource* object, int* out)
{
    // The reference is turned straight back into a pointer for the importer to judge; no method of
    // the object is called here.
    return intoOut(object, out, [](CStreamSource& o) { return Importer().isValidObject(&o); });
}

// --- rendering ------------------------------------------------------------------------------------

HRESULT MISetVideoRate(CStreamSource* object, double rate)
{
    // Rates outside the range are pulled in, not refused: 25 becomes 10 and -25 becomes -10.
    // Negative rates keep their sign.
    return object ? succeeded(object->SetVideoRate(std::clamp(rate, -10.0, 10.0))) : E_FAIL;
}

HRESULT MISetVolume(CStreamSource* object, int volume)
{
    if (!object) return E_FAIL;
    // An out-of-range volume still succeeds: 150 is set as 100 and -5 as 0.
    object->SetVolume(std::clamp(volume, 0, 100));
    return S_OK;
}

HRESULT MISetVideoWindow(CStreamSource* object, ingestor::HWND window, Param a, Param b, Param c)
{
    // A null window is refused, so this call cannot be used to take the window away from the
    // object.
    if (!object || !window) return E_FAIL;
    object->SetVideoWindow(window, a, b, c);
    return S_OK;
}

HRESULT MIGetVideoWindow(CStreamSource* object, Param a, Param b)
{
    if (!object) return E_FAIL;
    object->GetVideoWindow(a, b);
    return S_OK;
}

HRESULT MISetVideoRect(CStreamSource* object, win::RECT* rect)
{
    if (!object || !rect) return E_FAIL;
    object->SetVideoRect(rect);
    return S_OK;
}

HRESULT MIEnableVideoVisible(CStreamSource* object, win::BOOL visible)
{
    if (!object) return E_FAIL;
    object->EnableVideoVisible(visible);
    return S_OK;
}

HRESULT MIRepaintRenderedVideo(CStreamSource* object)
{
    if (!object) return E_FAIL;
    object->RepaintRenderedVideo();
    return S_OK;
}

HRESULT MIHandleMediaEvent(CStreamSource* object, Param a, Param b, Param c)
{
    return object ? succeeded(object->HandleMediaEvent(a, b, c)) : E_FAIL;
}

HRESULT MIGetStreamTime(CStreamSource* object, Param out)
{
    // The output travels as a Param, so the zero test does the work of a null check.
    return object && out ? object->GetStreamTime(out) : E_FAIL;
}

HRESULT MIPrepairAudioWaveData(CStreamSource* object, int startMs, int endMs)
{
    // The same range rule as in MIGetAudioData: no negative start, and an end at or after the
    // start.
    if (!object || startMs < 0 || endMs < startMs) return E_FAIL;
    return object->PrepairAudioWaveData(startMs, endMs);
}

HRESULT MIGetAudioWaveData(CStreamSource* object, Param a, Param b, Param c, Param d, Param e)
{
    return object ? object->GetAudioWaveData(a, b, c, d, e) : E_FAIL;
}

// --- extra information, discs and streams ---------------------------------------------------------

HRESULT MIGetMediaObjectExtraInfo(CStreamSource* object, void* buffer, win::DWORD* size, win::DWORD* value)
{
    // Buffer, size and value go on unchecked; what a null among them means is left to the object.
    return object ? object->GetExtraInfo(buffer, size, value) : E_FAIL;
}

HRESULT MIGetDvdInfo(CStreamSource* object, void* info)
{
    // IsDvd comes last because it needs a live object. Other media is turned away before its extra
    // information could be written into info.
    if (!object || !info || !object->IsDvd()) return E_FAIL;
    // The size and value land in locals and are dropped, so the caller gets just the result and
    // what was written to info.
    win::DWORD size = 0, value = 0;
    return object->GetExtraInfo(info, &size, &value);
}

HRESULT MISetDvdInfo(CStreamSource* object, void* info)
{
    if (!object || !info || !object->IsDvd()) return E_FAIL;
    // SetDvdInfo answers nonzero for success, unlike GetExtraInfo above, whose HRESULT is returned
    // as it is.
    return succeeded(object->SetDvdInfo(info));
}

HRESULT MIGetOGGStreamsInfo(CStreamSource* object, Param out)
{
    return object && out ? object->GetOGGStreamsInfo(out) : E_FAIL;
}

HRESULT MIGetTSStreamsCount(CStreamSource* object, Param a, Param b, Param c, Param d)
{
    // From here on a missing object gives E_HANDLE instead of the E_FAIL used above, so callers
    // must not compare with E_FAIL alone.
    return object ? object->GetTSStreamsCount(a, b, c, d) : E_HANDLE;
}

HRESULT MIGetTSStreamsInfo(CStreamSource* object, void* info, int index)
{
    // A null info also answers E_HANDLE, although the object itself may be present. The index is
    // not checked here.
    return object && info ? object->GetTSStreamsInfo(info, index) : E_HANDLE;
}

// The stream-control group: one value each, E_HANDLE without an object.
#define QZ_STREAM_CONTROL(name)                                               \
    HRESULT MI##name(CStreamSource* object, Param value)                     \
    {                                                                         \
        return object ? object->name(value) : E_HANDLE;                       \
    }
// The name is used twice: this line defines MIGetCurPragram and calls object->GetCurPragram, so it
// must match the method's spelling exactly. The value is passed on untested, even when it is 0.
QZ_STREAM_CONTROL(GetCurPragram)
QZ_STREAM_CONTROL(SetCurPragram)
QZ_STREAM_CONTROL(SetCurAudioStream)
QZ_STREAM_CONTROL(SetCurVideoStream)
QZ_STREAM_CONTROL(SetSubtitleEnable)
QZ_STREAM_CONTROL(SetCurSubtitle)
QZ_STREAM_CONTROL(CalSelItemDuration)
QZ_STREAM_CONTROL(GetMKVStreamsInfo)
QZ_STREAM_CONTROL(GetZvAudioInterface)
QZ_STREAM_CONTROL(GetZVVIDInterface)
QZ_STREAM_CONTROL(GetTmSplitterInterface)
QZ_STREAM_CONTROL(GetMP4SplitterMPEG2VideoInfo)
QZ_STREAM_CONTROL(GetIOPFieldInfo)
#undef QZ_STREAM_CONTROL

}  // extern "C"
