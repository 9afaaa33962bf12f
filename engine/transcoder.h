// The engine's transcoder exports and interlaced frame pairs. The transcoder library is an outside
// library bound by name from our library folder; every export answers its failure value when the
// library or the entry is missing, and passes the entry's result through otherwise.
#pragma once

#include "platform/ingestor/stream_source.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

#include <cstdint>

struct MapDib;

// The transcoder library's file in our library folder.
inline constexpr char kTranscoderLibrary[] = "libJNX.so";

// Values the transcoder entries take and give; their meaning lies with the library.
using TranscoderValue = std::intptr_t;

extern "C" {

// 1 when the library is bound with all five entries (at once when it already is), else 0.
QZ_EXPORT int JNXInitialize();
// 1 when a bound library was let go, 0 when none was bound; every entry is cleared.
QZ_EXPORT int JNXUnInitialize();
// -1 when the entry is missing.
QZ_EXPORT int JNXNewTranscoder(TranscoderValue a, TranscoderValue b, TranscoderValue c, TranscoderValue d);
// 0 when the entry is missing.
QZ_EXPORT int JNXTranscode(TranscoderValue transcoder);
QZ_EXPORT int JNXPreview(TranscoderValue a, TranscoderValue b, TranscoderValue c, TranscoderValue d,
                         TranscoderValue e, TranscoderValue f, TranscoderValue g);
QZ_EXPORT int JNXCloseTranscoder(TranscoderValue transcoder);
QZ_EXPORT int JNXStopTranscode(TranscoderValue transcoder);

// Two frames of a media object as one interlaced YV12 picture of width x height: the second frame
// gives the odd rows of luma and chroma. The picture is written into a surface that the engine
// keeps and hands out in `target` (which does not own it): it stays valid until a call with
// another size, and each call overwrites it. 0, or E_FAIL.
QZ_EXPORT win::HRESULT MIGetVideoFrameData60To30New(CStreamSource* object, MapDib* target, win::DWORD firstMs,
                                                    win::DWORD secondMs, int width, int height, int aspectX,
                                                    int aspectY);

}  // extern "C"
