// The Windows Media helper that the engine's older interface loads from its own folder: it reports
// the version of the Windows Media core, which here is the media import library's answer (the
// Windows Media decoders of FFmpeg).
#include "platform/ingestor/ingestor.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

extern "C" QZ_EXPORT win::HRESULT WintrelGetWMCoreVersion(win::DWORD* version, win::DWORD* build)
{
    if (!version || !build) return win::E_POINTER;
    return GetWMVCoreVersion(version, build);
}
