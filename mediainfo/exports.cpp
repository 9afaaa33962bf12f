// The library's five exported functions.
#include "mediainfo/media_info_api.h"
#include "mediainfo/probelet.h"

extern "C" {

// C linkage exports these names unmangled, so a host can look them up by name. The functions hold
// no logic: arguments and results pass unchanged to and from the probelet namespace.
MFI_HANDLE MFI_OpenFile(const char16_t* path) { return probelet::OpenFile(path); }

MFI_HANDLE MFI_OpenStream(IMfiStream* stream, int mediaType) { return probelet::OpenStream(stream, mediaType); }

win::HRESULT MFI_GetFileInfo(MFI_HANDLE handle, tagSTREAM_INFORMATION* info)
{
    return probelet::GetFileInfo(handle, info);
}

win::HRESULT MFI_GetProperty(MFI_HANDLE handle, int id, int* type, void** data, int* size)
{
    return probelet::GetProperty(handle, id, type, data, size);
}

win::HRESULT MFI_Close(MFI_HANDLE handle) { return probelet::Close(handle); }

}
