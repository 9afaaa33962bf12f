// The exports of the pixel-map toolkit Rastrum. A map is named by four values, always in this
// order: its object, its MapKind, a parameter and a rectangle (null for the whole map); operations
// on two maps take the destination's four values first. Map and record operations answer 1 for
// success and 0 for failure; the DirectDraw and QuickTime functions answer HRESULTs.
//
// Most exports have C names; CreateDIB, DDCreateSurface, IsQuickTimeInit, RotateYV12Dib and the two
// BGRAtoARGBMap overloads have C++ names.
#pragma once

#include "pixelmap/map_types.h"
#include "platform/ddraw/ddraw.h"
#include "platform/win/export.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <cstdint>

using RastrumRect = win::RECT;

extern "C" {

// --- resizing and conversion ----------------------------------------------------------------------
// Draws the source area into the destination area, converting the pixel format and scaling with the
// scaler's mode (callers pass 1).
QZ_EXPORT int ResizeMap(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect, void* srcObject,
                        MapKind srcKind, int srcParam, RastrumRect* srcRect, int mode);
// Resizes one record's map into another's, fitted to the display aspect and with field orders kept.
QZ_EXPORT int ResizeMapDib(MapDib dst, MapDib src, int mode);
// As ResizeMapDib with mode 1, from the source rectangle into the destination rectangle (null: whole).
QZ_EXPORT int ResizeMapDibWithRect(MapDib dst, RastrumRect* dstRect, MapDib src, RastrumRect* srcRect);
// The scaler's entry with its arguments unchanged.
QZ_EXPORT void ResizeBuffer(void* dst, int dstWidth, int dstHeight, int dstPitch, int dstFormat, void* src,
                            int srcWidth, int srcHeight, int srcPitch, int srcFormat, double offsetX, double scaleX,
                            double offsetY, double scaleY, int mode, std::uint32_t* option);
// field 1 copies each even row over the odd row below it, field 2 each odd row over the even row above.
QZ_EXPORT int InterLaceMap(void* object, MapKind kind, int field);
// Moves the picture up one row, turning the field order over.
QZ_EXPORT int FileldChangeMap(void* object, MapKind kind);
// Rotates the source about its centre into the destination (whole degrees, counter-clockwise).
QZ_EXPORT int RotateMap(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect, void* srcObject,
                        MapKind srcKind, int srcParam, RastrumRect* srcRect, int angleDegrees);
// The affine engine on raw buffers: angle in radians, scales in source pixels per destination pixel,
// and the source position the destination's middle maps to.
QZ_EXPORT void ChangeTwoBuffer(void* dstFirstRow, int dstWidth, int dstHeight, int dstRowStep, int dstFormat,
                               void* srcFirstRow, int srcWidth, int srcHeight, int srcRowStep, int srcFormat,
                               double angleRadians, double scaleX, double scaleY, double centreX, double centreY);
QZ_EXPORT int FillColorToMap(void* object, MapKind kind, int param, RastrumRect* rect, std::uint32_t colour);
QZ_EXPORT int FillColorToMapDib(MapDib record, RastrumRect* rect, std::uint32_t colour);

// --- YV12 -----------------------------------------------------------------------------------------
// Converts an RGB24, RGB32, UYVY or YUY2 source area (srcLayout) into a YV12 picture, or an I420 one
// when srcParam has bit 0x10000; the destination may be no larger than the source.
QZ_EXPORT int NotYV12toYV12Map(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect,
                               void* srcObject, MapKind srcKind, int srcParam, RastrumRect* srcRect, int srcLayout);
// Resamples a YV12 picture (or a rectangle of it) into another, or into a rectangle of another that is
// framed in black; two whole pictures of one size are copied.
QZ_EXPORT int YV12ResizetoYV12Map(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect,
                                  void* srcObject, MapKind srcKind, int srcParam, RastrumRect* srcRect, int mode);
// An RGB24 surface of width x ((height + 1) / 2) that holds a YV12 picture of width x height.
QZ_EXPORT ddraw::IDirectDrawSurface* DDCreateYv12Surface(int width, int height, int systemMemory);

// --- records --------------------------------------------------------------------------------------
QZ_EXPORT MapDib* CreateNewMapDib();
QZ_EXPORT void FreeMapDib(MapDib* record, int freeData);
QZ_EXPORT void ClearMapDibData(MapDib* record);
QZ_EXPORT int FillMapDibWithNewMap(MapDib* record, MapKind kind, int width, int height, int bitsPerPixel,
                                   int aspectX, int aspectY);
// A new record holding a new map of the source's kind with a copy of its pixels (YV12 records as
// YV12, others at their view's depth), progressive; null when the copy cannot be made.
QZ_EXPORT MapDib* CloneMapDib(const MapDib* source);

// --- colour mix -----------------------------------------------------------------------------------
// Blends overlay into base row by row: out = base + floor((overlay - base) * weight / 256) per byte.
// mode 2: one weight byte; mode 3: a weight plane with its own pitch.
QZ_EXPORT void ColorMixLineBuffer(void* out, int outPitch, int outSize, void* base, int basePitch, int inSize,
                                  void* overlay, int overlayPitch, std::uint8_t* weight, int weightPitch,
                                  unsigned width, unsigned height, int mode);

// --- DirectDraw -----------------------------------------------------------------------------------
QZ_EXPORT win::HRESULT DDrawInit(ddraw::HWND window, int exclusive);
QZ_EXPORT win::HRESULT DDrawReInit(ddraw::HWND window, int exclusive);
QZ_EXPORT win::HRESULT DDrawEnd();
QZ_EXPORT win::HRESULT DDGetDDraw(ddraw::IDirectDraw** out);
QZ_EXPORT ddraw::IDirectDraw7* GetGlobalDirectDrawPtr7();
QZ_EXPORT win::HRESULT DDrawGetBitCount(ddraw::IDirectDraw* object, win::DWORD* bits);
QZ_EXPORT win::HRESULT DDGetSurfaceDimension(ddraw::IDirectDrawSurface* surface, win::DWORD* width,
                                             win::DWORD* height, win::DWORD* bits);
QZ_EXPORT win::HRESULT DDFillSurfaceByColor(ddraw::IDirectDrawSurface* surface, win::DWORD colour,
                                            RastrumRect* rect);
QZ_EXPORT win::HRESULT DDFillSurface7ByColor(ddraw::IDirectDrawSurface7* surface, win::DWORD colour,
                                             RastrumRect* rect);

// --- QuickTime ------------------------------------------------------------------------------------
QZ_EXPORT win::HRESULT QuickTimeInit();
QZ_EXPORT win::HRESULT QuickTimeEnd();

}  // extern "C"

// An off-screen surface of 1, 2, 4, 8, 15, 16, 24 or 32 bits per pixel on the shared DirectDraw object.
QZ_EXPORT win::HRESULT DDCreateSurface(int width, int height, int bitsPerPixel, int systemMemory,
                                       ddraw::IDirectDrawSurface** out);
// A zero-filled packed DIB of 12 (YV12 planes), 16, 24 or 32 bits per pixel; null for other depths.
QZ_EXPORT win::HGLOBAL CreateDIB(int width, int height, int bitsPerPixel);
QZ_EXPORT int IsQuickTimeInit();
// Rotates the YV12 planes behind the 40-byte headers of two blocks by 90, 180 or 270 degrees clockwise.
QZ_EXPORT win::HRESULT RotateYV12Dib(win::HGLOBAL dst, win::HGLOBAL src, int width, int height, unsigned long angle);
// Each 4-byte pixel (b0, b1, b2, b3) becomes (b3, b2, b1, 0xFF), in place or from source to destination.
QZ_EXPORT int BGRAtoARGBMap(void* object, MapKind kind, int param, RastrumRect* rect);
QZ_EXPORT int BGRAtoARGBMap(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect, void* srcObject,
                            MapKind srcKind, int srcParam, RastrumRect* srcRect);
