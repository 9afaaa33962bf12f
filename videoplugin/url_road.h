// The road of network streams: information and a thumbnail of a stream given by address.
#pragma once

#include "platform/win/export.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"
#include "videoplugin/vidassist_api.h"

struct tagSTREAM_INFORMATION;

namespace vidassist {

// The caller's record from the stream information.
void FillVideoInfo(const tagSTREAM_INFORMATION& record, QVXVideoInfo& info);

}  // namespace vidassist

extern "C" {

// The stream's information into `info` (may be null) and a snapshot at positionMs fitted into
// thumbWidth x thumbHeight by the stream's pixel shape; null when none could be taken. *hr
// receives the outcome.
QZ_EXPORT win::HGLOBAL MPGetMediaInfo2(const char16_t* url, QVXVideoInfo* info, int thumbWidth, int thumbHeight,
                                       win::HRESULT* hr, int positionMs);

}  // extern "C"
