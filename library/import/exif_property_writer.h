// Puts EXIF properties on a picture just before it is saved: the time, the pixel size, the camera
// fields and the GPS position of an EXIF record, the orientation and a thumbnail.
#pragma once

#include "library/import/exif_information.h"
#include "platform/imaging/qor_heap.h"
#include "platform/imaging/qor_picture.h"

#include <QDateTime>
#include <QString>

class CExifPropertyWriter {
public:
    CExifPropertyWriter() = default;
    // Frees nothing: the thumbnail descriptor travels with the picture it was set on.
    virtual ~CExifPropertyWriter() = default;
    CExifPropertyWriter(const CExifPropertyWriter&) = default;
    CExifPropertyWriter& operator=(const CExifPropertyWriter&) = default;

    // DateTime: the local time now. Returns 1.
    static int SetExifTime(Canvora::QorPicture* picture);
    // PixelXDimension and PixelYDimension from the picture's canvas. Returns 1.
    static int SetNormalExifInfo(Canvora::QorPicture* picture);
    // Orientation (as SetExifOrientation) and Make from the record, then a resolution of 180 dots per
    // inch. 0 when either argument is null.
    static int SetExifCamera(Canvora::QorPicture* picture, const _EXIF_INFORMATION* info);
    // Orientation; a value outside 1 to 8 writes 1, the upright picture. 0 for a null picture.
    static int SetExifOrientation(Canvora::QorPicture* picture, std::uint16_t orientation);
    static int SetExifExtend(Canvora::QorPicture* picture);

    // The record's GPS position (references, coordinates, altitude); a record without a position
    // writes nothing. 0 when either argument is null.
    int SetExifGPSInfo(Canvora::QorPicture* picture, const _EXIF_INFORMATION* info);
    // A new picture of layer 1 scaled to fit the box (the longer side reaches it), or null.
    Canvora::QorPicture* CreateThumbnailImage(Canvora::QorPicture* picture, int maxWidth, int maxHeight);
    // Sets the thumbnail's pixels on the picture (PropertyId::Thumbnail); 0 when its pixel block
    // could not be made.
    int SetExifThumbnailImage(Canvora::QorPicture* picture, Canvora::QorPicture* thumbnail);
    // Whole degrees, whole minutes and seconds in thousandths of the absolute value.
    static void TransFloat2Degree(double value, Canvora::_QORDIV& degrees, Canvora::_QORDIV& minutes,
                                  Canvora::_QORDIV& seconds);
    // Frees the thumbnail's blocks. Returns 1.
    int FreeCache();

    // The EXIF text of a date and time, "YYYY:MM:DD HH:MM:SS".
    static QString ExifDateTimeText(const QDateTime& time);

private:
    Canvora::QorHandle m_thumbnailDescriptor = nullptr;
    Canvora::QorHandle m_thumbnailPixels = nullptr;
};
