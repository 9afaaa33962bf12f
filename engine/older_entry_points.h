// The engine's older programming interface (the VLib exports), kept for outside programs: streams
// (media objects with a time window), frame and audio reads, saving with the older format record,
// conversion of one file or of a list of file segments, and a few system probes. Each is built on
// the MI and ME exports; most answer 1 for success and 0 for failure.
#pragma once

#include "engine/saving_exports.h"
#include "platform/win/export.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class CStreamSource;

// A media object with a time window, handed out as an opaque stream.
struct VLIB_STREAM {
    CStreamSource* object = nullptr;
    int windowStart = 0;  // ms
    int windowStop = 0;   // ms; 0 or less: none
    int audioStart = 0;
    int audioEnd = 0;
    int audioPosition = 0;
};

struct VLIB_STREAM_INFO {
    std::uint32_t cbSize = sizeof(VLIB_STREAM_INFO);
    char16_t videoCodec[80] = {};  // cut to fit
    char16_t audioCodec[80] = {};
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    win::WAVEFORMATEX audioFormat;
    std::uint32_t videoDurationMs = 0;
    std::uint32_t audioDurationMs = 0;
    double frameRate = 0;
    std::uint32_t noVideo = 0;
};
static_assert(sizeof(VLIB_STREAM_INFO) == 376);
static_assert(offsetof(VLIB_STREAM_INFO, audioCodec) == 164);
static_assert(offsetof(VLIB_STREAM_INFO, width) == 324);
static_assert(offsetof(VLIB_STREAM_INFO, audioFormat) == 328);
static_assert(offsetof(VLIB_STREAM_INFO, videoDurationMs) == 348);
static_assert(offsetof(VLIB_STREAM_INFO, frameRate) == 360);
static_assert(offsetof(VLIB_STREAM_INFO, noVideo) == 368);

// The older save format.
struct VLIB_SAVE_FORMAT {
    char16_t path[260] = {};
    std::uint16_t formatCode = 0;
    std::uint16_t subFormat = 0;  // profile, compressor or MPEG kind
    char16_t videoCompressor[80] = {};
    char16_t audioCompressor[80] = {};
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t quality = 0;  // or bit rate
    win::WAVEFORMATEX audioFormat;
    std::uint32_t videoDurationMs = 0;
    std::uint32_t audioDurationMs = 0;
    double frameRate = 0;
    std::uint32_t aviValue = 0;
};
static_assert(offsetof(VLIB_SAVE_FORMAT, formatCode) == 520);
static_assert(offsetof(VLIB_SAVE_FORMAT, videoCompressor) == 524);
static_assert(offsetof(VLIB_SAVE_FORMAT, audioCompressor) == 684);
static_assert(offsetof(VLIB_SAVE_FORMAT, width) == 844);
static_assert(offsetof(VLIB_SAVE_FORMAT, audioFormat) == 850);
static_assert(offsetof(VLIB_SAVE_FORMAT, videoDurationMs) == 868);
static_assert(offsetof(VLIB_SAVE_FORMAT, frameRate) == 880);
static_assert(offsetof(VLIB_SAVE_FORMAT, aviValue) == 888);

// Engine parameters that shape the settings made from older formats.
struct VLIB_ENGINE_PARAM {
    std::uint32_t cbSize = sizeof(VLIB_ENGINE_PARAM);
    std::uint32_t flagA = 0;  // MPEG rate: value B is the bit rate
    std::uint32_t valueA = 0; // video bit rate without flag A
    std::uint32_t valueC = 0; // video maximum rate
    std::uint32_t valueB = 0; // video bit rate with flag A
    std::uint32_t flagD = 0;  // field mode 1
    std::uint32_t flagE = 0;  // progressive
    std::uint32_t reserved7 = 0;
    std::uint32_t aspectCode = 0;  // 1 none, 2 4:3, 3 16:9, 4 2.11:1
    std::uint32_t flagF = 0;  // audio encoder choice 1
    std::uint32_t reserved10 = 0;
    std::uint32_t valueG = 0; // preset
    std::uint32_t reserved12 = 0;
};
static_assert(sizeof(VLIB_ENGINE_PARAM) == 52);

// The source of VLibConvertMedia and VLibConvertAudio.
struct VLIB_SOURCE {
    std::uint8_t unused[8] = {};
    char16_t path[264] = {};  // zero-terminated
    std::int32_t startMs = 0;
    std::int32_t stopMs = 0;  // 0: to the end
};
static_assert(offsetof(VLIB_SOURCE, startMs) == 536);
static_assert(offsetof(VLIB_SOURCE, stopMs) == 540);

// A node of the segment list of VLibConvertMediaEX.
struct VLIB_SEGMENT {
    char16_t path[260] = {};
    std::int64_t start = 0;  // 100-ns units
    std::int64_t stop = 0;
    VLIB_SEGMENT* next = nullptr;
};

struct VLIB_WMF_INFO {
    std::int32_t hasAudio = 0;
    std::int32_t hasVideo = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t durationMs = 0;  // the longer of the two
    std::int32_t bitsPerPixel = 0;
    std::int32_t aspectX = 0;
    std::int32_t aspectY = 0;
    double frameRate = 0;
    win::WAVEFORMATEX audioFormat;
};

// Called with each frame of VLibGetStreamSegment: the picture (a 24-bit DIB), its position in ms;
// answering 0 stops the walk.
using VLibFrameProc = int (*)(win::HGLOBAL dib, int positionMs, void* user);

namespace vlib {

// The requested [start, stop) of a stream read, in ms from the window start, moved onto the media's
// time line and clipped to the window; nothing when it starts at or past the window's stop.
struct Range {
    int start;
    int stop;
};
std::optional<Range> ClipToWindow(const VLIB_STREAM& stream, int start, int stop);

// The save setting made from an older format with the module's engine parameters; `extra` becomes
// the writer's extra record.
tagSAVE_SETTING_EX SettingFromFormat(const VLIB_SAVE_FORMAT& format, void* extra);

}  // namespace vlib

extern "C" {

// --- start-up and probes ------------------------------------------------------------------------------
QZ_EXPORT int VLibInitialize(int value);
QZ_EXPORT int VLibUninitialize();
QZ_EXPORT int VLibGetDXVersion(win::DWORD* major);
QZ_EXPORT int VLibCheckQT4FullInstalled();
QZ_EXPORT int VLibGetQuickTimeVersionNO(win::DWORD* major, win::DWORD* minor);
QZ_EXPORT int VLibGetWMPVersion(win::DWORD* version, win::DWORD* build);
QZ_EXPORT int VLibIsMediaPlay7Installed();
// 1 usable, 0 no driver, -1 allocated, -2 other; E_FAIL when the sound test cannot be made.
QZ_EXPORT int VLibDSoundTest();
QZ_EXPORT int VLibGetLastError();
QZ_EXPORT int VLibVideoPlayStart();
QZ_EXPORT int VLibAudioPlayStart();
QZ_EXPORT int VLibSetAFSWriterFullPath();
QZ_EXPORT int VLibVideoPlayStart2();
QZ_EXPORT int VLibAudioPlayStart2();
QZ_EXPORT int VLibInitWMA();
QZ_EXPORT int VLibUnInitWMA();
QZ_EXPORT int VLibInitProfile();
QZ_EXPORT int VLibFreeProfile();
QZ_EXPORT int VLibSetWMFFastFB();
QZ_EXPORT int VLibSetEngineParam(int ignored, std::uint32_t valueA, std::uint32_t flagA);
QZ_EXPORT int VLibSetEngineParamEX(VLIB_ENGINE_PARAM param);

// --- streams --------------------------------------------------------------------------------------------
// `flags` bit 1 (0x2): positions are frame numbers.
QZ_EXPORT VLIB_STREAM* VLibCreateStream0(win::HGLOBAL image);
QZ_EXPORT VLIB_STREAM* VLibCreateStream(const char16_t* path);
QZ_EXPORT VLIB_STREAM* VLibCreateStream3(const char16_t* path);
QZ_EXPORT int VLibCloseStream(VLIB_STREAM* stream);
QZ_EXPORT int VLibSetAudioFormat(const win::WAVEFORMATEX* format);
QZ_EXPORT int VLibGetStreamInfo(VLIB_STREAM* stream, VLIB_STREAM_INFO* out);
QZ_EXPORT int VLibSetStreamBound(VLIB_STREAM* stream, int start, int stop, int flags);
QZ_EXPORT int VLibGetTotalFrame(VLIB_STREAM* stream);
QZ_EXPORT win::HGLOBAL VLibGetStreamFrame(VLIB_STREAM* stream, int position, int flags);
QZ_EXPORT win::HGLOBAL VLibGetStreamAudio(VLIB_STREAM* stream, int start, int stop, int flags);
QZ_EXPORT int VLibUpdateStreamAudioPrepare(VLIB_STREAM* stream, int from, int to);
QZ_EXPORT win::HGLOBAL VLibUpdateStreamAudio(VLIB_STREAM* stream, win::DWORD* length);
QZ_EXPORT int VLibGetStreamSegment(VLIB_STREAM* stream, int start, int stop, int flags, VLibFrameProc callback,
                                   void* user);

// --- playback (the player handles of the playback exports) ---------------------------------------------
QZ_EXPORT void* VLibSimplePlayStart(const char16_t* path, void* window, void* instance);
QZ_EXPORT int VLibSimplePlaySetBound(void* player, win::DWORD start, win::DWORD stop);
QZ_EXPORT int VLibSimplePlaySetSpeed(void* player, double speed);
QZ_EXPORT int VLibPlayPlay(void* player);
QZ_EXPORT int VLibPlayStop(void* player);
QZ_EXPORT int VLibLocate(void* player, win::DWORD ms);
QZ_EXPORT int VLibRefresh(void* player);
QZ_EXPORT int VLibPlayGetVolume(void* player, win::DWORD* volume);
QZ_EXPORT int VLibPlaySetVolume(void* player, int volume);
QZ_EXPORT int VLibSetAspectMode(void* player, win::DWORD mode);
QZ_EXPORT int VLibSetStretchDisp(void* player, win::DWORD mode);
QZ_EXPORT int VLibResetPlayWnd(void* player, void* window);
QZ_EXPORT int VLibResizePlayWnd(void* player, void* window);
// pause nonzero pauses, else resumes.
QZ_EXPORT int VLibPlayPause(void* player, int pause);
QZ_EXPORT int VLibPlayClose(void* player);
QZ_EXPORT win::HGLOBAL VLibPlaySnap(void* player, int ms);
// 3 stopped, 2 paused, 1 running; -1 on failure.
QZ_EXPORT int VLibGetState(void* player);
QZ_EXPORT int VLibPlayGetTime(void* player, win::DWORD* position, win::DWORD* duration);

// --- saving ---------------------------------------------------------------------------------------------
QZ_EXPORT int VLibGetSaveFormat(VLIB_SAVE_FORMAT* format, VLIB_STREAM_INFO info, win::BOOL setAudio);
QZ_EXPORT void* VLibSaveStart(const VLIB_SAVE_FORMAT* format);
// 2 when the session wants audio, 1 when it wants video, else 0.
QZ_EXPORT int VLibSaveGetRequirement(void* session);
QZ_EXPORT int VLibSaveUpdateVideo(void* session, win::HGLOBAL dib, int count);
QZ_EXPORT int VLibSaveUpdateVideoS(void* session, void* surface, int count);
QZ_EXPORT int VLibSaveUpdateAudio(void* session, const void* data, std::uint32_t length);
QZ_EXPORT int VLibSaveEnd(void* session, int flag);
QZ_EXPORT int VLibSaveEnd2(void* session, int flag);
QZ_EXPORT int VLibGetVideoSavedTime(void* session);
QZ_EXPORT int VLibGetAudioSavedTime(void* session);
QZ_EXPORT int VLibSaveMP3FileInfo(void* session, void* data);
QZ_EXPORT int VLibTestAVICompressor(const VLIB_SAVE_FORMAT* format);
QZ_EXPORT int VLibGetProfileCount(int kind);
QZ_EXPORT const char16_t* VLibGetProfileName(int kind, int index);
QZ_EXPORT int VLibIsProfileExist(int kind, const char16_t* name);
QZ_EXPORT int VLibAVICompressorQualityExist(const char16_t* name);
QZ_EXPORT int VLibIsMovAudioCompressValid(int index, const win::WAVEFORMATEX* format);
QZ_EXPORT win::HRESULT VLibQueryWMAAudioFormat(void* a, void* b);
QZ_EXPORT win::HRESULT MIGetWMVAttributeFromFile(const char16_t* path, void* attribute);
QZ_EXPORT int VLibGetWMVFileAttribute(const char16_t* path, void* attribute);

// --- conversion -----------------------------------------------------------------------------------------
// 1 when the conversion succeeded, else 0. `extra` becomes the writer's extra record; `unused` is not read.
QZ_EXPORT int VLibConvertMedia(const VLIB_SOURCE* source, const VLIB_SAVE_FORMAT* format,
                               ConvertProgressProc progress, void* user, void* extra, void* unused);
QZ_EXPORT int VLibConvertAudio(const VLIB_SOURCE* source, const VLIB_SAVE_FORMAT* format,
                               ConvertProgressProc progress, void* user, void* extra, void* unused);
QZ_EXPORT int VLibConvertMediaEX(VLIB_SEGMENT* segments, const VLIB_SAVE_FORMAT* format,
                                 ConvertProgressProc progress, void* user, void* extra, void* unused);

// --- Windows Media objects (one of each kind per process) ---------------------------------------------
QZ_EXPORT int VLibCreateWMAStream(const char16_t* path);
QZ_EXPORT int VLibOpenWMFFile(const char16_t* path);
QZ_EXPORT int VLibCloseWMAStream();
QZ_EXPORT int VLibCloseWMFFile();
QZ_EXPORT win::HRESULT VLibLocateWMAAudioBuffer(int start, int end, void** data, win::DWORD* length);
QZ_EXPORT int VLibGetWMFInfo(VLIB_WMF_INFO* info);
QZ_EXPORT int VLibIsMP4ASF(const char16_t* path);
QZ_EXPORT int VLibIsWMF(const char16_t* path);

}  // extern "C"
