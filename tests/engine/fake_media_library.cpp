// A stand-in for the outside RealMedia or SAMI playback library: every entry the binding looks up,
// built with the prefix given at compile time. The core version answers E_HANDLE for a null first
// value and writes 0x00060000 into it otherwise. Built without FAKE_ALL_ENTRIES, the last entry is
// missing.
#include <cstdint>

#define EXPORTED extern "C" __attribute__((visibility("default")))
#define JOIN(prefix, name) prefix##name
#define NAME(prefix, name) JOIN(prefix, name)
#define EXPAND(prefix, name) \
    EXPORTED int NAME(prefix, name)(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) { return 0; }

EXPORTED int NAME(FAKE_PREFIX, GetCoreVersion)(std::intptr_t a, std::intptr_t, std::intptr_t)
{
    if (!a) return int(0x80070006u);
    *reinterpret_cast<std::uint32_t*>(a) = 0x00060000;
    return 0;
}

EXPAND(FAKE_PREFIX, IsRmaFile)
EXPAND(FAKE_PREFIX, IsSamiFile)
EXPAND(FAKE_PREFIX, OpenMediaObject)
EXPAND(FAKE_PREFIX, CloseMediaObject)
EXPAND(FAKE_PREFIX, GetProperties)
EXPAND(FAKE_PREFIX, GetStreamState)
EXPAND(FAKE_PREFIX, GetPosition)
EXPAND(FAKE_PREFIX, SetPosition)
EXPAND(FAKE_PREFIX, SetWindow)
EXPAND(FAKE_PREFIX, Run)
EXPAND(FAKE_PREFIX, Pause)
EXPAND(FAKE_PREFIX, Stop)
EXPAND(FAKE_PREFIX, GetDuration)
EXPAND(FAKE_PREFIX, Paint)
EXPAND(FAKE_PREFIX, SetVolume)
EXPAND(FAKE_PREFIX, SetStartTime)
EXPAND(FAKE_PREFIX, SetEndTime)
#ifdef FAKE_ALL_ENTRIES
EXPAND(FAKE_PREFIX, GetFrameData)
#endif
EXPAND(FAKE_PREFIX, HandleEvent)
