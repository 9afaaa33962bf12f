// The exports of the video helper plug-in Vidassist: a video's basic information and a thumbnail
// that is not a black frame, a snapshot-to-file export and small machine queries. Paths are UTF-16;
// thumbnails are 24-bit packed DIBs in global memory that the caller frees with MIFreeRawImage.
#pragma once

#include "platform/ingestor/stream_source.h"
#include "platform/win/export.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"
#include "videoplugin/vidassist_api.h"

#include <cstddef>
#include <cstdint>

// The longer form of the information record: a caller that sets cbSize to its size hands the URL
// road a start position.
struct QVXVideoInfoWithStart {
    QVXVideoInfo info{sizeof(QVXVideoInfoWithStart)};
    std::int32_t startPos = 0;  // milliseconds
};
static_assert(sizeof(QVXVideoInfoWithStart) == 32);
static_assert(offsetof(QVXVideoInfoWithStart, startPos) == 28);

extern "C" {

// Starts the media engine and takes a reference of the plug-in; the references now held.
QZ_EXPORT int VideoPlugin_Initialize();
// Stops the media engine and drops a reference; the references left.
QZ_EXPORT int VideoPlugin_UnInitialize();

// The video's information into `info` (may be null) and its thumbnail fitted into
// thumbWidth x thumbHeight, searched from startPosMs; null when no thumbnail could be made. *hr
// receives the outcome. A path holding "http://" goes to MPGetMediaInfo2.
QZ_EXPORT win::HGLOBAL MIGetMediaObjectBasicInfo2(const char16_t* path, QVXVideoInfo* info, int thumbWidth,
                                                  int thumbHeight, win::HRESULT* hr, int startPosMs);
// The older form: the thumbnail is drawn into the whole box; the duration in seconds.
QZ_EXPORT win::HGLOBAL MIGetMediaObjectBasicInfo(const char16_t* path, int* width, int* height, int* durationSec,
                                                 int* bitrateKbps, int thumbWidth, int thumbHeight,
                                                 win::HRESULT* hr);
// Frees a thumbnail; null is ignored.
QZ_EXPORT void MIFreeRawImage(win::HGLOBAL image);

}  // extern "C"
