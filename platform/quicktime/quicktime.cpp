/*
 * Start-up calls probe FFmpeg for its MOV demuxer and muxer; pixel locks are a plain count kept in
 * the map.
 */
#include "platform/quicktime/quicktime.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace qt {

void LockPixels(PixMapHandle map)
{
    if (map && *map) ++(*map)->pixelLocks;
}

void UnlockPixels(PixMapHandle map)
{
    // An extra unlock at 0 changes nothing, so the count stays 0.
    if (map && *map && (*map)->pixelLocks > 0) --(*map)->pixelLocks;
}

OSErr InitializeQTML(long)
{
    return av_find_input_format("mov") ? noErr : qtmlUninitialized;
}

OSErr InitializeQTVR()
{
    return noErr;
}

OSErr EnterMovies()
{
    return av_guess_format("mov", nullptr, nullptr) ? noErr : qtmlUninitialized;
}

void ExitMovies() {}

}  // namespace qt
