// What the machine offers the media objects: platform versions, the processor's speed, the MP3 codec.
#include "engine/import_library.h"
#include "engine/lorvanta.h"
#include "pixelmap/rastrum.h"
#include "platform/mp3codec/mp3_codec.h"

namespace {

// Splits a version word (major << 16) | minor into the pointers given.
win::HRESULT splitVersion(win::DWORD version, win::DWORD* major, win::DWORD* minor)
{
    // Either pointer may be null, so a caller can ask for one half alone. A version word of
    // 0x00090003 gives major 9 and minor 3.
    if (major) *major = version >> 16;
    if (minor) *minor = version & 0xFFFF;
    return win::S_OK;
}

}  // namespace

extern "C" {

win::HRESULT MIGetDirectXVersion(win::DWORD* major, win::DWORD* minor)
{
    if (!major && !minor) return win::E_FAIL;
    win::DWORD version = 0;
    // The query's own failure code is not passed on. The outputs are written only after it
    // succeeded, so a failing call leaves them as they were.
    if (win::Failed(Importer().directXVersion(&version, nullptr, 0))) return win::E_FAIL;
    return splitVersion(version, major, minor);
}

win::HRESULT MIGetQuickTimeVersion(win::DWORD* major, win::DWORD* minor)
{
    if (!major && !minor) return win::E_FAIL;
    QuickTimeInit();
    win::DWORD version = 0;
    if (win::Failed(Importer().quickTimeVersion(&version))) return win::E_FAIL;
    return splitVersion(version, major, minor);
}

win::HRESULT MIGetWMVCoreVersion(win::DWORD* version, win::DWORD* build)
{
    if (!version && !build) return win::E_FAIL;
    // Unlike the two queries above, the values are handed over unsplit, and a null for one of the
    // two pointers goes on to the import entry as it is.
    return win::Failed(Importer().windowsMediaVersion(version, build)) ? win::E_FAIL : win::S_OK;
}

win::HRESULT MIGetCPUSpeedM(win::DWORD* mhz)
{
    if (!mhz) return win::E_FAIL;
    *mhz = Importer().cpuSpeed();
    return win::S_OK;
}

win::HRESULT MPCanOutputWMPMP3()
{
    return mp3codec::CanEncodeCdAudio() ? win::S_OK : win::E_FAIL;
}

}  // extern "C"
