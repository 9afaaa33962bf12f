// Simple playback through the older interface, on the playback exports.
#include "engine/older_entry_points.h"

#include "engine/entry_table.h"
#include "engine/playback_entries.h"
#include "mediainfo/stream_information.h"

#include <algorithm>

namespace {

// Looks up each playback export by its exact name. The functions below allow for an entry that is
// null, so one absent export disables only the calls that use it.
void fill(const modules::Library& library, PlaybackEntries& table)
{
    BindEntry(library, table.playFile, "MPPlayFile");
    BindEntry(library, table.setPlayBound, "MPSetPlayBound");
    BindEntry(library, table.setPlaySpeed, "MPSetPlaySpeed");
    BindEntry(library, table.playStart, "MPPlayStart");
    BindEntry(library, table.playStop, "MPPlayStop");
    BindEntry(library, table.playPause, "MPPlayPause");
    BindEntry(library, table.playResume, "MPPlayResume");
    BindEntry(library, table.playSetPosition, "MPPlaySetPosition");
    BindEntry(library, table.playRepaint, "MPPlayRepaint");
    BindEntry(library, table.playGetVolume, "MPPlayGetVolume");
    BindEntry(library, table.playSetVolume, "MPPlaySetVolume");
    // The lookup goes by this exact string, so the spelling "Strech" must not be changed here
    // alone.
    BindEntry(library, table.playSetStretchMode, "MPPlaySetStrechMode");
    BindEntry(library, table.playResetWindow, "MPPlayResetWindow");
    BindEntry(library, table.playRelease, "MPPlayRelease");
    BindEntry(library, table.playSnap, "MPPlaySnap");
    BindEntry(library, table.playGetState, "MPPlayGetState");
    BindEntry(library, table.playGetCurrPosition, "MPPlayGetCurrPosition");
    BindEntry(library, table.getPlayInfo, "MPGetPlayInfo");
}

// The playback exports live in this library.
EntryTable<PlaybackEntries>& table()
{
    // The address of a function from this library tells the table which library to search. The
    // table is built at the first use and then shared by all callers.
    static EntryTable<PlaybackEntries> entries(reinterpret_cast<const void*>(&VLibSimplePlayStart), fill);
    return entries;
}

// 1 when the entry is there and succeeded.
template <typename Entry, typename... Args>
int succeeded(Entry entry, Args... args)
{
    // A null entry answers 0 without being called. The arguments are taken by value with the types
    // given, so callers cast where the entry expects another type.
    return entry && win::Succeeded(entry(args...)) ? 1 : 0;
}

}  // namespace

const PlaybackEntries& Playback()
{
    return table().Get();
}

// The exports below ask Playback() again at each call and keep no copy of an entry, so nothing in
// them has to be refreshed after a replacement.
void UsePlayback(const PlaybackEntries* entries)
{
    table().Replace(entries);
}

extern "C" {

void* VLibSimplePlayStart(const char16_t* path, void* window, void* instance)
{
    const auto entry = Playback().playFile;
    // The window is passed twice, as the second and the fourth argument. The result is the player
    // that the other calls here take, or null.
    return entry ? entry(path, window, instance, window, 1, nullptr, 0) : nullptr;
}

int VLibSimplePlaySetBound(void* player, win::DWORD start, win::DWORD stop)
{
    return succeeded(Playback().setPlayBound, player, start, stop);
}
int VLibSimplePlaySetSpeed(void* player, double speed) { return succeeded(Playback().setPlaySpeed, player, speed); }
int VLibPlayPlay(void* player) { return succeeded(Playback().playStart, player); }
int VLibPlayStop(void* player) { return succeeded(Playback().playStop, player); }
int VLibLocate(void* player, win::DWORD ms) { return succeeded(Playback().playSetPosition, player, ms); }
int VLibRefresh(void* player) { return succeeded(Playback().playRepaint, player, std::intptr_t(0)); }
int VLibPlayGetVolume(void* player, win::DWORD* volume) { return succeeded(Playback().playGetVolume, player, volume); }
int VLibPlaySetVolume(void* player, int volume) { return succeeded(Playback().playSetVolume, player, volume); }
// This and VLibSetStretchDisp set the same mode through the same entry, so the later call of the
// two wins.
int VLibSetAspectMode(void* player, win::DWORD mode) { return succeeded(Playback().playSetStretchMode, player, mode); }
int VLibSetStretchDisp(void* player, win::DWORD mode) { return succeeded(Playback().playSetStretchMode, player, mode); }
// The reset and resize calls are likewise one operation under two names.
int VLibResetPlayWnd(void* player, void* window) { return succeeded(Playback().playResetWindow, player, window); }
int VLibResizePlayWnd(void* player, void* window) { return succeeded(Playback().playResetWindow, player, window); }

int VLibPlayPause(void* player, int pause)
{
    return pause ? succeeded(Playback().playPause, player) : succeeded(Playback().playResume, player);
}

// The older interface numbers the states the other way round: each known state becomes 3 minus its
// value, so running, 2, is answered as 1. A failed query and an unknown state both give -1.
int VLibGetState(void* player)
{
    win::DWORD state = 0;
    if (!succeeded(Playback().playGetState, player, &state)) return -1;
    switch (state) {
    case 0: return 3;  // stopped
    case 1: return 2;  // paused
    case 2: return 1;  // running
    default: return -1;
    }
}

int VLibPlayClose(void* player)
{
    // A state of -1 also leads to a stop, so a player whose state cannot be read is still stopped
    // before its release. The stop's result is ignored and only the release decides the answer.
    if (VLibGetState(player) != 3) VLibPlayStop(player);
    return succeeded(Playback().playRelease, player);
}

win::HGLOBAL VLibPlaySnap(void* player, int ms)
{
    win::HGLOBAL dib = nullptr;
    // A negative time is refused before the cast, which would turn -1 into 4294967295.
    if (ms < 0 || !succeeded(Playback().playSnap, player, &dib, win::DWORD(ms))) return nullptr;
    return dib;
}

int VLibPlayGetTime(void* player, win::DWORD* position, win::DWORD* duration)
{
    // The two outputs fail differently: an unreadable position is set to 0, while an unreadable
    // duration leaves the caller's value alone. Since the answer is 1 either way, a caller should
    // set the duration beforehand.
    if (position && !succeeded(Playback().playGetCurrPosition, player, position)) *position = 0;
    tagSTREAM_INFORMATION info;
    // The longer stream counts, so 8000 ms of video with 10000 ms of audio reports 10000.
    if (duration && succeeded(Playback().getPlayInfo, player, &info))
        *duration = win::DWORD(std::max(info.videoDuration, info.audioDuration));
    return 1;
}

}  // extern "C"
