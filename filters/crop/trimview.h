// The crop-and-zoom filter's class id and interfaces, for programs that add it to a graph.
//
// The filter cuts a rectangle out of every uncompressed video frame (RGB24, RGB32, YV12, YUY2,
// YUYV, I420) and scales it back to the whole frame: a digital zoom. While the rectangle is the
// whole frame, frames pass unchanged.
#pragma once

#include "platform/dshow/media.h"

namespace trimview {

inline constexpr dshow::CLSID CLSID_CropScaleFilter = dshow::Guid("E92C04D8-9B5E-4F56-843E-05F82D930BA6");

// The rectangle, in picture rows counted from the top and columns from the left.
struct ICropScale : dshow::IUnknown {
    static constexpr dshow::IID iid = dshow::Guid("DB116F99-94A8-4CB9-8DD4-AF6DA5B23F3E");
    using BaseInterface = dshow::IUnknown;
    // Clamps the rectangle to the frame; S_FALSE, keeping the old one, when nothing is left.
    virtual dshow::HRESULT SetCropRect(dshow::LONG left, dshow::LONG top, dshow::LONG right, dshow::LONG bottom) = 0;
    // Any pointer may be null.
    virtual dshow::HRESULT GetCropRect(dshow::LONG* left, dshow::LONG* top, dshow::LONG* right, dshow::LONG* bottom) = 0;
};

// Raw copies of every input and output frame, appended to two files (a null or empty path: none).
struct ICropScaleDump : dshow::IUnknown {
    static constexpr dshow::IID iid = dshow::Guid("3E9C8DDA-61A5-4F93-918C-2438B17737A1");
    using BaseInterface = dshow::IUnknown;
    virtual dshow::HRESULT SetDumpFiles(const char* inputPath, const char* outputPath) = 0;
};

}  // namespace trimview
