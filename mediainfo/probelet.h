// Probelet: what is in a media file. Open a file (or a stream of your own), read its properties or the
// whole stream information record, close the handle. A handle holds only properties, never an open file;
// property data stays valid until the handle is closed.
#pragma once

#include "mediainfo/mfi_stream.h"
#include "mediainfo/property_ids.h"
#include "mediainfo/stream_information.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

using MFI_HANDLE = void*;

extern "C" {

// A handle, or null: for a null path, a path of 260 characters or more, a file name without an
// extension, a file that cannot be opened, or data that no parser recognises.
QZ_EXPORT MFI_HANDLE MFI_OpenFile(const char16_t* path);
// As MFI_OpenFile over the caller's stream, with the caller's media type code as the first guess.
// The stream is neither closed nor released.
QZ_EXPORT MFI_HANDLE MFI_OpenStream(IMfiStream* stream, int mediaType);
// 0, or E_FAIL for an unknown handle.
QZ_EXPORT win::HRESULT MFI_GetFileInfo(MFI_HANDLE handle, tagSTREAM_INFORMATION* info);
// 0, or E_FAIL for an unknown handle or an id the handle does not hold.
QZ_EXPORT win::HRESULT MFI_GetProperty(MFI_HANDLE handle, int id, int* type, void** data, int* size);
// Always 0; an unknown handle (for example one closed before) is ignored.
QZ_EXPORT win::HRESULT MFI_Close(MFI_HANDLE handle);

}
