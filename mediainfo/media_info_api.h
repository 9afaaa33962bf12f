// The behaviour behind the exported functions, for the library's own wrappers, tests and tools.
#pragma once

#include "mediainfo/media_file_parser.h"
#include "mediainfo/mfi_stream.h"

namespace probelet {

// Paths of this many characters or more do not fit the system's records and are refused.
inline constexpr std::size_t kMaxPath = 260;

MediaFileParser* OpenFile(const char16_t* path);
MediaFileParser* OpenStream(IMfiStream* stream, int mediaType);
win::HRESULT GetFileInfo(void* handle, tagSTREAM_INFORMATION* info);
win::HRESULT GetProperty(void* handle, int id, int* type, void** data, int* size);
win::HRESULT Close(void* handle);

}  // namespace probelet
