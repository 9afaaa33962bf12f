// The movie toolbox as the engine's QuickTime player uses it: window ports, movies opened from data
// references, their time, rate, volume, box and active segment, tracks with their data sizes, and
// movie controllers. A movie is played by a filter graph of the graph layer (FFmpeg sources and
// decoders), whose video shows in the window of the port that was current when the movie was made.
// Movie times are in units of the movie's time scale (600 per second).
#pragma once

#include "platform/quicktime/quicktime.h"
#include "platform/win/global_memory.h"

#include <cstdint>
#include <string>

class QWidget;

namespace qt {

using OSType = std::uint32_t;
using TimeValue = std::int32_t;
using TimeScale = std::int32_t;
using Fixed = std::int32_t;  // 16.16
using Handle = char**;

constexpr OSType FourCharCode(const char (&text)[5])
{
    return OSType(std::uint8_t(text[0])) << 24 | OSType(std::uint8_t(text[1])) << 16 |
           OSType(std::uint8_t(text[2])) << 8 | OSType(std::uint8_t(text[3]));
}

inline constexpr OSErr gestaltUndefSelectorErr = -5551;
inline constexpr OSErr paramErr = -50;
inline constexpr OSErr memFullErr = -108;
inline constexpr OSErr invalidMovie = -2010;
inline constexpr OSErr couldNotResolveDataRef = -2000;
inline constexpr OSErr cantFindHandler = -2003;

inline constexpr OSType gestaltQuickTime = FourCharCode("qtim");
inline constexpr OSType gestaltQTVRMgrAttr = FourCharCode("qtvr");
inline constexpr OSType URLDataHandlerSubType = FourCharCode("url ");
inline constexpr OSType AliasDataHandlerSubType = FourCharCode("alis");
inline constexpr OSType AudioMediaCharacteristic = FourCharCode("ears");
inline constexpr OSType VisualMediaCharacteristic = FourCharCode("eyes");
inline constexpr short newMovieActive = 1;
inline constexpr long kQTNativeDefaultPathStyle = -1;

// The version this toolbox reports for 'qtim'.
inline constexpr long kMovieToolboxVersion = 0x07798000;

// Answers 'qtim' with the version above; every other selector is unknown here (no VR manager).
OSErr Gestalt(OSType selector, long* response);

// Handles: relocatable blocks of bytes.
Handle NewHandle(long size);
long GetHandleSize(Handle handle);
void DisposeHandle(Handle handle);

// Text for data references: UTF-16 characters.
struct CFStringRecord;
using CFStringRef = CFStringRecord*;
struct CFAllocatorRecord;
using CFAllocatorRef = const CFAllocatorRecord*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const char16_t* characters, long length);
void CFRelease(CFStringRef text);
// A data reference to the file at `path`: an alias handle of type 'alis'.
OSErr QTNewDataReferenceFromFullPathCFString(CFStringRef path, long pathStyle, std::uint32_t flags, Handle* dataRef,
                                             OSType* dataRefType);

// Window ports: one per associated window; movies show in the current port's window.
struct GrafPortRecord;
using CGrafPtr = GrafPortRecord*;
OSErr CreatePortAssociation(QWidget* window, void* storage, long flags);
OSErr DestroyPortAssociation(CGrafPtr port);
CGrafPtr GetNativeWindowPort(QWidget* window);
void MacSetPort(CGrafPtr port);
// Sizes the port's drawing area (the window itself is left alone).
void QTSetWindowPortSize(CGrafPtr port, short width, short height);

void MacOffsetRect(Rect* rect, short dh, short dv);

// Movies.
struct MovieRecord;
using Movie = MovieRecord*;
struct TrackRecord;
using Track = TrackRecord*;

// dataRefType 'url ' (a handle of text: a URL or a path, with its terminating zero) or 'alis'.
OSErr NewMovieFromDataRef(Movie* movie, short flags, short* id, Handle dataRef, OSType dataRefType);
void DisposeMovie(Movie movie);
OSErr GetMoviesError();

// Plays the movie's share of time: notes its end. Call it often.
void MoviesTask(Movie movie, long maxMilliseconds);
// Plays from the current time at the preferred rate (1.0).
void StartMovie(Movie movie);
void StopMovie(Movie movie);
// True once playing reached the end of the active segment, until the time is set again.
bool IsMovieDone(Movie movie);
void GoToBeginningOfMovie(Movie movie);
void GoToEndOfMovie(Movie movie);
TimeValue GetMovieTime(Movie movie, void* currentTime);
void SetMovieTimeValue(Movie movie, TimeValue time);
TimeScale GetMovieTimeScale(Movie movie);
TimeValue GetMovieDuration(Movie movie);
void SetMovieActiveSegment(Movie movie, TimeValue start, TimeValue duration);
// A rate other than 0 plays at that rate; 0 stops.
void SetMovieRate(Movie movie, Fixed rate);
Fixed GetMovieRate(Movie movie);
// 0 silent .. 256 full.
void SetMovieVolume(Movie movie, short volume);
short GetMovieVolume(Movie movie);
void GetMovieBox(Movie movie, Rect* box);
void SetMovieBox(Movie movie, const Rect* box);
void UpdateMovie(Movie movie);

// Pictures: the frame at a time, kept as a packed DIB.
struct PictureRecord;
using PicHandle = PictureRecord*;
PicHandle GetMoviePict(Movie movie, TimeValue time);
// A copy of the picture as a packed DIB in a global memory block; null without one.
win::HGLOBAL PictureToPackedDib(PicHandle picture);
void KillPicture(PicHandle picture);

// Tracks, numbered from 1.
long GetMovieTrackCount(Movie movie);
// The index-th track with the given media characteristic (numbered from 1 among those), or null.
Track GetMovieIndTrackType(Movie movie, long index, OSType characteristic, long flags);
inline constexpr long movieTrackCharacteristic = 1 << 1;
inline constexpr long movieTrackEnabledOnly = 1 << 2;
TimeValue GetTrackDuration(Track track);
// Bytes of the track's samples that start in [start, start + duration) of movie time.
long GetTrackDataSize(Track track, TimeValue start, TimeValue duration);

// Movie controllers.
struct ControllerRecord;
using MovieController = ControllerRecord*;
inline constexpr long mcNotVisible = 1 << 3;
using MCActionFilterWithRefCon = bool (*)(MovieController controller, short action, void* params, long refCon);
MovieController NewMovieController(Movie movie, const Rect* bounds, long flags);
void DisposeMovieController(MovieController controller);
OSErr MCGetControllerBoundsRect(MovieController controller, Rect* bounds);
OSErr MCEnableEditing(MovieController controller, bool enabled);
// Controller actions and flags. Get-flags reads the flags word into *(long*)params, set-flags sets
// it from (long)params; the other actions are noted.
inline constexpr short mcActionSetGrowBoxBounds = 25;
inline constexpr short mcActionSetKeysEnabled = 32;
inline constexpr short mcActionSetFlags = 38;
inline constexpr short mcActionGetFlags = 39;
inline constexpr long mcFlagsUseWindowPalette = 0x8;
OSErr MCDoAction(MovieController controller, short action, void* params);
OSErr MCSetActionFilterWithRefCon(MovieController controller, MCActionFilterWithRefCon filter, long refCon);

}  // namespace qt
