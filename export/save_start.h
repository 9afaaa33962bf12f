// The records a saving session is started with and the list of files it wrote.
#pragma once

#include "export/save_setting.h"
#include "pixelmap/map_types.h"
#include "platform/framevat/framevat.h"

#include <cstdint>

extern "C" {

// Pull callbacks. Times are ms on the session's time line; progress is a percentage.
using SaveVideoFrameProc = OmbrImage* (*)(std::uint32_t timeMs, int progress, void* user);
// buffer and bytes start as the writer's own buffer; the callback may fill it or replace both with a
// block of its own from GlobalAlloc (passed as an HGLOBAL), which the session frees after the write.
using SaveAudioProc = int (*)(std::uint32_t timeMs, std::uint32_t lengthMs, void** buffer, std::uint32_t* bytes,
                              int progress, void* user);
using SaveStateProc = void (*)(int endCode, void* user);
using SaveMapDibProc = int (*)(std::uint32_t timeMs, MapDib* frame, int progress, void* user);

struct tagSAVE_START_INFO {
    std::uint32_t cbSize;
    tagSAVE_SETTING_EX* pSaveSetting;
    SaveVideoFrameProc pfnVideoFrame;
    SaveAudioProc pfnAudio;
    SaveStateProc pfnState;
    void* user;
    SaveMapDibProc pfnMapDib;
};

// The older start record: the same callbacks after a pointer to the older setting body.
struct tagSAVE_START_INFO_LEGACY {
    tagSAVE_SETTING* pSaveSetting;
    SaveVideoFrameProc pfnVideoFrame;
    SaveAudioProc pfnAudio;
    SaveStateProc pfnState;
    void* user;
    SaveMapDibProc pfnMapDib;
};

struct tagSAVED_FILE_INFO {
    char16_t path[260];
    std::uint32_t start;  // ms on the clock of the writer that wrote the part
    std::uint32_t stop;
    tagSAVED_FILE_INFO* next;
};
static_assert(offsetof(tagSAVED_FILE_INFO, start) == 520);
static_assert(offsetof(tagSAVED_FILE_INFO, next) == 528);

}  // extern "C"

// How a saving session ended.
enum SaveEndCode : int {
    SaveFinished = 0,
    SaveStopped = 1,
    SaveDiskFull = -1,
    SaveAudioMissing = -2,
    SaveVideoMissing = -3,
    SaveNoWriter = -4,
};

// Which sample a writer needs next.
enum SampleNeed : int { NeedNothing = 0, NeedAudio = 1, NeedVideo = 2 };
