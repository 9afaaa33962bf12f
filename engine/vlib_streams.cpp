// Streams of the older interface: media objects with a time window, read by frame, by audio range,
// in audio steps, or as a walk over frames.
#include "engine/older_entry_points.h"

#include "engine/lorvanta.h"
#include "engine/media_conversion.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/rastrum.h"
#include "platform/win/global_memory.h"
#include "platform/win/utf16.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

using win::HGLOBAL;

namespace {

// Guards g_requestedFormat, which is shared by all streams: one requested format applies to every
// audio read.
std::mutex g_formatLock;
win::WAVEFORMATEX g_requestedFormat;  // used when its sample rate is above 0

// The format stream reads are asked in, into `format`; null when none was requested.
const win::WAVEFORMATEX* requestedFormat(win::WAVEFORMATEX& format)
{
    // The copy goes into the caller's storage, so the returned pointer stays good after the lock
    // is released, even if another thread changes the request.
    std::lock_guard lock(g_formatLock);
    format = g_requestedFormat;
    return format.nSamplesPerSec > 0 ? &format : nullptr;
}

// Takes over the object: it ends up either in the returned stream or released here, so callers
// have nothing to clean up after a null. An object that arrives with a failed result is released
// too.
VLIB_STREAM* wrap(CStreamSource* object, win::HRESULT result)
{
    if (!object) return nullptr;
    if (win::Failed(result)) {
        MIReleaseMediaObject(object);
        return nullptr;
    }
    auto* stream = new (std::nothrow) VLIB_STREAM;
    if (!stream) {
        MIReleaseMediaObject(object);
        return nullptr;
    }
    stream->object = object;
    return stream;
}

// A position in ms: frame numbers when flags bit 1 is set.
bool toMs(const VLIB_STREAM& stream, int position, int flags, int& ms)
{
    if (!(flags & 0x2)) {
        ms = position;
        return true;
    }
    double fps = 0;
    // A rate near zero would make the division below meaningless, so frame numbers are refused for
    // such a stream. Positions already in ms never get this far and work without a frame rate.
    if (win::Failed(MIGetVideoFrameRate(stream.object, &fps)) || std::fabs(fps) < 0.01) return false;
    // Frame 50 at 25 fps becomes 2000 ms. Fractions are cut: frame 1 at 30 fps becomes 33 ms.
    ms = int(position * 1000.0 / fps);
    return true;
}

// The size field is filled in before the query so that the engine can tell which record it was
// given. A null stream is answered with false, which spares the callers that check.
bool streamInformation(const VLIB_STREAM* stream, tagSTREAM_INFORMATION& info)
{
    info.cbSize = sizeof info;
    return stream && win::Succeeded(MIGetMediaObjectInfo(stream->object, &info));
}

// A new zeroed 24-bit DIB of the frame's size with the frame drawn into it; null on failure.
HGLOBAL drawnCopy(const MapDib& frame)
{
    HGLOBAL dib = CreateDIB(int(frame.width), int(frame.height), 24);
    if (!dib) return nullptr;
    // On success the DIB passes to the caller, who must free it. If drawing fails it is freed
    // here, so a blank picture is never returned.
    if (ResizeMap(dib, MapKindHDib, 0, nullptr, frame.object, MapKind(frame.kind), 0, nullptr, 1)) return dib;
    win::GlobalFree(dib);
    return nullptr;
}

// Hands on the block the engine returned without copying it. The length is written just on
// success, so a caller who needs a defined value after a failure must set it beforehand.
HGLOBAL readAudio(CStreamSource* object, int start, int stop, win::DWORD* length)
{
    win::WAVEFORMATEX format;
    const win::WAVEFORMATEX* asked = requestedFormat(format);
    void* data = nullptr;
    win::DWORD bytes = 0;
    if (win::Failed(MIGetAudioData(object, start, stop, &data, &bytes, asked))) return nullptr;
    if (length) *length = bytes;
    return static_cast<HGLOBAL>(data);
}

}  // namespace

namespace vlib {

// Turns times relative to the window into times of the object. With a window of 1000 to 5000,
// asking for 3000 to 6000 gives 4000 to 5000, and asking from 4000 on gives nothing. A stop of 0
// or less means the window has no upper end.
std::optional<Range> ClipToWindow(const VLIB_STREAM& stream, int start, int stop)
{
    Range range{start + stream.windowStart, stop + stream.windowStart};
    if (stream.windowStop > 0) {
        if (range.start >= stream.windowStop) return std::nullopt;
        range.stop = std::min(range.stop, stream.windowStop);
    }
    return range;
}

}  // namespace vlib

extern "C" {

VLIB_STREAM* VLibCreateStream0(HGLOBAL image)
{
    // Starts as a failure, so an object returned without a result being written is released by
    // wrap rather than used.
    win::HRESULT result = win::E_FAIL;
    CStreamSource* object = MICreateImage(image, 0, &result);
    return wrap(object, result);
}

VLIB_STREAM* VLibCreateStream(const char16_t* path)
{
    win::HRESULT result = win::E_FAIL;
    CStreamSource* object = MICreateMediaObject(path, 0, 0, 0, &result);
    return wrap(object, result);
}

VLIB_STREAM* VLibCreateStream3(const char16_t* path)
{
    return VLibCreateStream(path);
}

int VLibCloseStream(VLIB_STREAM* stream)
{
    if (!stream) return 0;
    // The object goes first, while the wrapper still holds its pointer. The wrapper is deleted
    // even if the release reports failure, so the stream is gone in either case.
    const win::HRESULT result = MIReleaseMediaObject(stream->object);
    delete stream;
    return win::Succeeded(result) ? 1 : 0;
}

// A format with a sample rate of 0 withdraws the request, and later reads pass no format to the
// engine.
int VLibSetAudioFormat(const win::WAVEFORMATEX* format)
{
    if (!format) return 0;
    std::lock_guard lock(g_formatLock);
    std::memcpy(&g_requestedFormat, format, sizeof g_requestedFormat);
    return 1;
}

int VLibGetStreamInfo(VLIB_STREAM* stream, VLIB_STREAM_INFO* out)
{
    tagSTREAM_INFORMATION info;
    if (!out || !streamInformation(stream, info)) return 0;
    *out = VLIB_STREAM_INFO{};
    // The engine's 128-unit names are cut to the 80 units the older record has room for.
    win::CopyToFieldCut(out->videoCodec, 80, win::FromUtf16Field(info.videoCodec, 128));
    win::CopyToFieldCut(out->audioCodec, 80, win::FromUtf16Field(info.audioCodec, 128));
    out->width = std::uint16_t(info.width);
    out->height = std::uint16_t(info.height);
    std::memcpy(&out->audioFormat, &info.waveFormat, sizeof out->audioFormat);
    out->videoDurationMs = std::uint32_t(info.videoDuration);
    out->audioDurationMs = std::uint32_t(info.audioDuration);
    out->frameRate = info.frameRate;
    out->noVideo = std::uint32_t(info.noVideo);
    return 0;
}

int VLibSetStreamBound(VLIB_STREAM* stream, int start, int stop, int flags)
{
    if (!stream) return 0;
    int startMs = 0, stopMs = 0;
    // Both ends are converted before either is stored, so a failed conversion leaves the old
    // window in place.
    if (!toMs(*stream, start, flags, startMs) || !toMs(*stream, stop, flags, stopMs)) return 0;
    stream->windowStart = startMs;
    stream->windowStop = stopMs;
    return 1;
}

int VLibGetTotalFrame(VLIB_STREAM* stream)
{
    tagSTREAM_INFORMATION info;
    return streamInformation(stream, info) ? info.frameCount : 0;
}

HGLOBAL VLibGetStreamFrame(VLIB_STREAM* stream, int position, int flags)
{
    int ms = 0;
    if (!stream || !toMs(*stream, position, flags, ms)) return nullptr;
    MapDib* frame = CreateNewMapDib();
    if (!frame) return nullptr;
    HGLOBAL dib = nullptr;
    // The sum is held at 0 because a negative time turned into a DWORD would become a huge
    // position.
    if (win::Succeeded(MIGetVideoFrameData(stream->object, frame, win::DWORD(std::max(0, stream->windowStart + ms)))))
        dib = drawnCopy(*frame);
    // The returned DIB is a separate drawing, so the engine's frame can be freed whether or not
    // the read worked.
    FreeMapDib(frame, 1);
    return dib;
}

HGLOBAL VLibGetStreamAudio(VLIB_STREAM* stream, int start, int stop, int flags)
{
    int startMs = 0, stopMs = 0;
    if (!stream || !toMs(*stream, start, flags, startMs) || !toMs(*stream, stop, flags, stopMs)) return nullptr;
    const std::optional<vlib::Range> range = vlib::ClipToWindow(*stream, startMs, stopMs);
    return range ? readAudio(stream->object, range->start, range->stop, nullptr) : nullptr;
}

// Sets the range that VLibUpdateStreamAudio then reads piece by piece, so it has to run first and
// again for each new pass. Both ends are relative to the window's start.
int VLibUpdateStreamAudioPrepare(VLIB_STREAM* stream, int from, int to)
{
    if (!stream) return 0;
    stream->audioStart = stream->audioPosition = stream->windowStart + from;
    stream->audioEnd = stream->windowStart + to;
    MISetAudioState(stream->object, 1, win::DWORD(std::max(0, stream->audioPosition)));
    return win::Succeeded(MIAudioSeekTo(stream->object, stream->audioPosition)) ? 1 : 0;
}

HGLOBAL VLibUpdateStreamAudio(VLIB_STREAM* stream, win::DWORD* length)
{
    if (length) *length = 0;
    if (!stream || stream->audioPosition >= stream->audioEnd) return nullptr;
    // The last piece is shortened to end exactly at audioEnd, after which the next call returns
    // null.
    const int chunkEnd = std::min(stream->audioEnd, stream->audioPosition + conversion::kAudioChunkMs);
    HGLOBAL block = readAudio(stream->object, stream->audioPosition, chunkEnd, length);
    // Moves on even when the read gave nothing, so a further call asks for the next piece instead
    // of repeating this one.
    stream->audioPosition = chunkEnd;
    return block;
}

// Walks the frames from start to stop, drawing each into one DIB and passing it to the callback
// with its time in the object, window start included. The DIB is drawn over on the next step and
// freed at the end, so the callback must copy what it wants to keep.
int VLibGetStreamSegment(VLIB_STREAM* stream, int start, int stop, int flags, VLibFrameProc callback, void* user)
{
    int startMs = 0, stopMs = 0;
    double fps = 0;
    if (!stream || !callback || !toMs(*stream, start, flags, startMs) || !toMs(*stream, stop, flags, stopMs) ||
        win::Failed(MIGetVideoFrameRate(stream->object, &fps)) || !(fps > 0))
        return 0;
    // Whole milliseconds: 25 fps gives 40, 30 fps gives 33. Above 1000 fps the step would be 0 and
    // the loop below would never advance, which is why that is refused.
    const int step = int(1000 / fps);
    if (step <= 0) return 0;
    startMs += stream->windowStart;
    int end = stopMs + stream->windowStart;
    if (stream->windowStop >= 1) end = std::min(end, stream->windowStop);
    if (startMs >= end) return 0;
    int width = 0, height = 0;
    if (win::Failed(MIGetVideoOutputFrameSize(stream->object, &width, &height))) return 0;
    MapDib* frame = CreateNewMapDib();
    HGLOBAL dib = CreateDIB(width, height, 24);
    bool failed = !frame || !dib;
    for (int position = startMs; !failed && position < end; position += step) {
        failed = win::Failed(MIGetVideoFrameData(stream->object, frame, win::DWORD(position))) ||
                 !ResizeMap(dib, MapKindHDib, 0, nullptr, frame->object, MapKind(frame->kind), 0, nullptr, 1);
        // A zero from the callback ends the walk early but still counts as success. A failed read
        // or drawing ends it with 0.
        if (!failed && callback(dib, position, user) == 0) break;
    }
    FreeMapDib(frame, 1);
    if (dib) win::GlobalFree(dib);
    return failed ? 0 : 1;
}

}  // extern "C"
