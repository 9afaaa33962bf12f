// The picture helper: turns DIBs into pictures and saves them as photos with their EXIF block,
// reads picture files whole or reduced, turns pictures into BMP file bytes, turns and flips them.
// It holds no state; pictures it returns belong to the caller, who releases them.
#pragma once

#include "library/import/exif_information.h"
#include "platform/imaging/qor_picture.h"
#include "platform/win/dib.h"
#include "platform/win/types.h"

#include <QByteArray>

#include <cstddef>

class QorlibHelper {
public:
    QorlibHelper() = default;
    virtual ~QorlibHelper() = default;
    QorlibHelper(const QorlibHelper&) = default;
    QorlibHelper& operator=(const QorlibHelper&) = default;

    // Saves the packed DIB of `dibBytes` bytes as a photo: resampled to width x height when both are
    // nonzero, enhanced when asked, written in the format of the path's extension with the record's
    // camera fields and position (the record may be null). 1 when the file was written.
    int SaveBitmaptoFile(const unsigned char* dib, std::size_t dibBytes, const char16_t* path,
                         const _EXIF_INFORMATION* exif, int width, int height, int autoEnhance);
    // Stamps the picture's EXIF (pixel size, time, camera fields, position) and writes it. 1 when written.
    int SaveImgFile(Canvora::QorPicture* picture, const char16_t* path, const _EXIF_INFORMATION* exif);

    // The picture reduced to fit width x height, turned upright and by `angle` degrees clockwise, as
    // BMP file bytes; the size reached goes to outWidth and outHeight. Empty when it cannot be read.
    QByteArray GetThumbnailUseQorLib(const char16_t* path, int width, int height, int* outWidth, int* outHeight,
                                     bool autoRotate, int angle);
    // The whole picture, upright, as BMP file bytes.
    QByteArray GetPicture(const char16_t* path);
    // The whole picture as BMP-style bytes whose rows are top row first.
    QByteArray GetPictureNotFlipLayer(const char16_t* path, bool autoRotate, int angle);
    // The size of a picture file from its header; 0 x 0 when it cannot be read.
    win::SIZE GetPictureSize(const char16_t* path);
    // The whole picture, turned upright by its EXIF orientation when asked and then `angle` degrees
    // clockwise; null when it cannot be read.
    Canvora::QorPicture* ReadPicture(const char16_t* path, bool autoRotate, int angle);
    // The picture read reduced to fit width x height, or null.
    Canvora::QorPicture* ReadQorPictureThumbnail(const char16_t* path, long width, long height);
    // BMP file bytes of the canvas (24 bits, rows bottom row first). Layer 1 is left flipped upside
    // down, as the photo editor expects. The size goes to outWidth and outHeight when given.
    QByteArray QorPicture2Bitmap(Canvora::QorPicture* picture, int* outWidth, int* outHeight);
    // The same header with the rows top row first; layer 1 is not flipped. Empty for an empty layer 1.
    QByteArray QorPicture2BitmapNotFlipLayer(Canvora::QorPicture* picture, int* outWidth, int* outHeight);
    Canvora::QorPicture* CreateQorPicture(int width, int height);
    // A picture of the packed DIB of `dibBytes` bytes, or null when the DIB is malformed or does
    // not fit its buffer.
    Canvora::QorPicture* DibDataToPicture(const unsigned char* dib, std::size_t dibBytes);
    // Turns every layer `angle` degrees counter-clockwise (0 is a full turn). 1 when done.
    int RotatePicture(Canvora::QorPicture* picture, int angle);
    // Turns layer 1 upside down.
    void FlipQorPicture(Canvora::QorPicture* picture);

private:
    Canvora::QorPicture* ResamplePicture(Canvora::QorPicture* picture, long width, long height, int keepAspect);
    Canvora::QorPicture* DibDataToPicture(const win::DibLayout& dib);
    int DibPictureCtrlSetBits(Canvora::QorPicture* picture, const Canvora::QorRect& area, const win::DibLayout& dib,
                              int sourceX, int sourceY);
    int DoAutoEnhance(Canvora::QorPicture* picture);
    int FindPaintLyr(Canvora::QorPicture* picture);
    QByteArray BitmapBytes(Canvora::QorPicture* picture, int* outWidth, int* outHeight, bool bottomUp);
};
