// The media import library (libIngestor.so): media objects over FFmpeg, opened on local files and
// on "http://" and "https://" URLs, that give the stream information record, durations, the frame
// shown at a millisecond position as a packed 24-bit DIB, and the audio of a time range as PCM.
// One media object may be read from several threads at once.
#pragma once

#include "platform/ingestor/stream_source.h"
#include "platform/win/export.h"

struct MI_ISDB_KEY;

namespace ingestor {

// Open flags of DSCreateMediaObjectEx. Other bits are accepted and have no effect here.
inline constexpr DWORD kOpenKeyFrameSeek = 0x1000;  // a frame position may give the key frame at or before it

inline constexpr HRESULT kNoMoreSamples = static_cast<HRESULT>(0xC00D002Fu);      // no audio in the range
inline constexpr HRESULT kSurfaceLost = static_cast<HRESULT>(0x887601C2u);        // never given here
inline constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT kUnsupportedStream = static_cast<HRESULT>(0x80040265u);  // not a media file we read
inline constexpr HRESULT kNoVideo = static_cast<HRESULT>(0x80040218u);            // the media has no picture
inline constexpr HRESULT kNoAudio = static_cast<HRESULT>(0x80040219u);            // the media has no sound

inline constexpr int kMediaPathCapacity = 260;
inline constexpr int kCodecNameCapacity = 128;
// The largest frame a media object draws, on either side.
inline constexpr int kMaxOutputSide = 16384;

}  // namespace ingestor

extern "C" {

// Nothing to test: media objects decode sound into memory and need no output device. Answers S_OK.
QZ_EXPORT ingestor::HRESULT MediaImportDSoundTest();
// Prepares FFmpeg's network support. The callback, flags, version word and extra value are kept
// for the library's own use and change nothing here.
QZ_EXPORT ingestor::HRESULT MediaImportInitialize(void* callback, ingestor::DWORD flags,
                                                  const ingestor::DWORD* versionWord, int extra);

// Opens `path` (UTF-16; a local file, or an "http://" or "https://" URL). sizeWord: (height << 16) |
// width of the frames to give, 0 for the picture's own size. *hr (when given) receives the result.
QZ_EXPORT CStreamSource* DSCreateMediaObjectEx(const char16_t* path, ingestor::DWORD sizeWord,
                                               ingestor::DWORD flags, ingestor::HRESULT* hr);
// A media object over a still picture: `image` is an HGLOBAL holding a packed DIB (copied),
// `durationMs` how long the picture lasts as a video.
QZ_EXPORT CStreamSource* DSCreateImageObject(void* image, ingestor::DWORD durationMs, ingestor::HRESULT* hr);
// A second media object on `path`, opened like *object (its open flags and frame size).
QZ_EXPORT CStreamSource* DSGetAnotherMediaObject(const char16_t* path, CStreamSource** object, int value);
// Null is ignored.
QZ_EXPORT void DSReleaseMediaObject(CStreamSource* object);
// 1 while `object` is a media object of this library that has not been released.
QZ_EXPORT int IsValidStreamSource(CStreamSource* object);

// Fill `info` (its first cbSize bytes, at most 608) with what is known; nonzero when filled.
QZ_EXPORT int DSGetObjectStreamInfo(CStreamSource* object, tagSTREAM_INFORMATION* info);
QZ_EXPORT int DSGetFileStreamInfo(const char16_t* path, tagSTREAM_INFORMATION* info);
// The information of `second` when it names a file (a local copy of the media), else of `path`.
QZ_EXPORT ingestor::HRESULT DSGetMediaFileInfo(const char16_t* path, const char16_t* second,
                                               tagSTREAM_INFORMATION* info);
// The import library has no descrambler for ISDB broadcasts: E_NOTIMPL (E_POINTER for null).
QZ_EXPORT ingestor::HRESULT DSSetISDBKey(const MI_ISDB_KEY* key);

// Version words (major << 16) | minor of the platform pieces that the media objects stand on.
QZ_EXPORT ingestor::HRESULT GetDXVersion(ingestor::DWORD* version, win::WORD* letter, int reserved);
QZ_EXPORT ingestor::HRESULT GetQuickTimeVersion(ingestor::DWORD* version);
QZ_EXPORT ingestor::HRESULT GetWMVCoreVersion(ingestor::DWORD* version, ingestor::DWORD* build);
// Not negative when Windows Media files can be read.
QZ_EXPORT ingestor::HRESULT CheckWMVCoreVersion();
// The processor's speed in MHz; 0 when unknown.
QZ_EXPORT ingestor::DWORD GetCPUSpeedM();

}  // extern "C"

// DSGetStreamInfo comes in two forms, on a media object and on a path.
inline int DSGetStreamInfo(CStreamSource* object, tagSTREAM_INFORMATION* info)
{
    return DSGetObjectStreamInfo(object, info);
}
inline int DSGetStreamInfo(const char16_t* path, tagSTREAM_INFORMATION* info)
{
    return DSGetFileStreamInfo(path, info);
}
