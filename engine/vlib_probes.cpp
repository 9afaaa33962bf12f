// Start-up, system probes and the Windows Media objects of the older interface.
#include "engine/older_entry_points.h"

#include "engine/import_library.h"
#include "engine/lorvanta.h"
#include "mediainfo/stream_information.h"
#include "platform/modules/modules.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace {

// The process's Windows Media audio object and Windows Media file object.
std::mutex g_objectsLock;
// Each slot owns its object and is read or changed only under g_objectsLock. The two are
// independent, so opening a file in one leaves the other open.
CStreamSource* g_wmaObject = nullptr;
CStreamSource* g_wmfObject = nullptr;

// The new object is opened before the slot is touched, so a failed open answers 0 and keeps the
// previous object in use.
int openInto(CStreamSource*& slot, const char16_t* path)
{
    win::HRESULT result = win::E_FAIL;
    CStreamSource* object = MICreateMediaObject(path, 0, 0, 0, &result);
    if (win::Failed(result) || !object) {
        if (object) MIReleaseMediaObject(object);
        return 0;
    }
    CStreamSource* previous = nullptr;
    {
        std::lock_guard lock(g_objectsLock);
        previous = slot;
        slot = object;
    }
    // Released outside the lock, so other callers do not wait for it. No reader can still be using
    // the object, because readers hold the lock for their whole call and the slot already points
    // elsewhere.
    if (previous) MIReleaseMediaObject(previous);
    return 1;
}

// The slot is emptied under the lock and the object released after it. An empty slot counts as
// success, so closing twice answers 1 both times.
int closeSlot(CStreamSource*& slot)
{
    CStreamSource* object = nullptr;
    {
        std::lock_guard lock(g_objectsLock);
        object = slot;
        slot = nullptr;
    }
    return !object || win::Succeeded(MIReleaseMediaObject(object)) ? 1 : 0;
}

// 1 when the media at `path` is of one of `types`.
int mediaTypeIn(const char16_t* path, std::initializer_list<int> types)
{
    win::HRESULT result = win::E_FAIL;
    CStreamSource* object = MICreateMediaObject(path, 0, 0, 0, &result);
    if (!object) return 0;
    int type = 0;
    // The type is asked for only when creation succeeded, but the object is released in either
    // case. Media that cannot be opened or typed answers 0, the same as media of another type.
    const bool known = win::Succeeded(result) && win::Succeeded(MIGetMediaType(object, &type, 0));
    MIReleaseMediaObject(object);
    return known && std::find(types.begin(), types.end(), type) != types.end() ? 1 : 0;
}

}  // namespace

extern "C" {

int VLibInitialize(int)
{
    win::DWORD major = 0;
    // The version query decides the answer: when it fails, the engine is not initialised. The
    // result of MIInitialize is not looked at.
    if (win::Failed(MIGetDirectXVersion(&major, nullptr))) return 0;
    MI_INIT_INFO zeros;
    zeros.cbSize = 0;
    MIInitialize(&zeros);
    return 1;
}

int VLibUninitialize()
{
    MIUnInitialize();
    return 1;
}

int VLibGetDXVersion(win::DWORD* major)
{
    // A null pointer answers 0, because MIGetDirectXVersion fails when both of its pointers are
    // null.
    return win::Succeeded(MIGetDirectXVersion(major, nullptr)) ? 1 : 0;
}

int VLibCheckQT4FullInstalled()
{
    win::DWORD major = 0, minor = 0;
    return win::Succeeded(MIGetQuickTimeVersion(&major, &minor)) && major > 4 ? 1 : 0;
}

int VLibGetQuickTimeVersionNO(win::DWORD* major, win::DWORD* minor)
{
    return win::Succeeded(MIGetQuickTimeVersion(major, minor)) ? 1 : 0;
}

int VLibGetWMPVersion(win::DWORD* version, win::DWORD* build)
{
    // The helper is looked for in the folder of the library that holds this function, and is
    // loaded and closed again within each call.
    modules::Library helper = modules::LoadFromFolder(
        modules::ModuleFolder(reinterpret_cast<const void*>(&VLibGetWMPVersion)), QStringLiteral("libWintrel.so"));
    if (!helper) return 0;
    using Query = win::HRESULT (*)(win::DWORD*, win::DWORD*);
    const Query query = helper.function<Query>("WintrelGetWMCoreVersion");
    // The query must run before the close, since its address lies in the helper. A helper without
    // the entry answers 0.
    const int answered = query && win::Succeeded(query(version, build)) ? 1 : 0;
    helper.close();
    return answered;
}

// The Windows Media core is present when media objects read Windows Media files.
int VLibIsMediaPlay7Installed()
{
    win::DWORD version = 0, build = 0;
    // The two values are thrown away. They are passed because MIGetWMVCoreVersion fails when it is
    // given no pointer at all.
    return win::Succeeded(MIGetWMVCoreVersion(&version, &build)) ? 1 : 0;
}

int VLibDSoundTest()
{
    const auto test = Importer().dsoundTest;
    // A missing test entry gives E_FAIL, which is different from all four answers of the switch.
    if (!test) return win::E_FAIL;
    // The result is compared as unsigned, because the codes below with the top bit set do not fit
    // a signed 32-bit value.
    switch (static_cast<std::uint32_t>(test())) {
    case 0: case 0x80040110u: return 1;
    case 0x8878000Au: return 0;
    case 0x88780078u: return -1;
    default: return -2;
    }
}

int VLibGetLastError() { return 0; }
int VLibVideoPlayStart() { return 0; }
int VLibAudioPlayStart() { return 0; }
int VLibSetAFSWriterFullPath() { return 0; }
int VLibVideoPlayStart2() { return 0; }
int VLibAudioPlayStart2() { return 0; }
// This call and the four below change nothing, so their order relative to opening and closing the
// objects does not matter.
int VLibInitWMA() { return 1; }
int VLibUnInitWMA() { return 1; }
int VLibInitProfile() { return 1; }
int VLibFreeProfile() { return 1; }
int VLibSetWMFFastFB() { return 1; }

int VLibCreateWMAStream(const char16_t* path) { return openInto(g_wmaObject, path); }
int VLibOpenWMFFile(const char16_t* path) { return openInto(g_wmfObject, path); }
int VLibCloseWMAStream() { return closeSlot(g_wmaObject); }
int VLibCloseWMFFile() { return closeSlot(g_wmfObject); }

win::HRESULT VLibLocateWMAAudioBuffer(int start, int end, void** data, win::DWORD* length)
{
    // The lock is held through the read, so a close or a new open on another thread cannot release
    // the object meanwhile. Those calls wait until the read is done.
    std::lock_guard lock(g_objectsLock);
    return g_wmaObject ? MIGetAudioData(g_wmaObject, start, end, data, length, nullptr) : win::E_FAIL;
}

int VLibGetWMFInfo(VLIB_WMF_INFO* out)
{
    std::lock_guard lock(g_objectsLock);
    tagSTREAM_INFORMATION info;
    info.cbSize = sizeof info;
    // Any failure returns before the first assignment, so the caller's record is then left
    // unchanged.
    if (!out || !g_wmfObject || win::Failed(MIGetMediaObjectInfo(g_wmfObject, &info))) return 0;
    // A stream counts as present when its duration is above 0, so one that reports a duration of 0
    // is taken as absent.
    out->hasAudio = info.audioDuration > 0;
    out->hasVideo = info.videoDuration > 0;
    out->width = info.width;
    out->height = info.height;
    out->durationMs = std::max(info.videoDuration, info.audioDuration);
    out->bitsPerPixel = info.bitsPerPixel;
    out->aspectX = info.aspectX;
    out->aspectY = info.aspectY;
    out->frameRate = info.frameRate;
    // The count is the size of the destination, so waveFormat must be at least that large and
    // begin with the same layout.
    std::memcpy(&out->audioFormat, &info.waveFormat, sizeof out->audioFormat);
    return 1;
}

// Type 263 is in both lists, so a file that answers 1 here also answers 1 to VLibIsWMF, but not
// the reverse. Each call opens the media anew.
int VLibIsMP4ASF(const char16_t* path) { return mediaTypeIn(path, {263}); }
int VLibIsWMF(const char16_t* path) { return mediaTypeIn(path, {263, 258, 3}); }

}  // extern "C"
