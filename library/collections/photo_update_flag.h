// Which columns of a photo row one update writes: one bit per column. The online photos use the
// same bits for the same columns of their own table.
#pragma once

#include <QtGlobal>

using QPhotoUpdateFlag = quint32;

namespace PhotoUpdate {
enum Column : quint32 {
    Name = 0x1,
    FileSize = 0x2,
    MediaModifyDate = 0x4,
    MediaRating = 0x8,
    MediaTag = 0x10,
    MediaComment = 0x20,
    ExifDate = 0x40,
    Orientation = 0x80,
    Latitude = 0x100,
    Longitude = 0x200,
    Altitude = 0x400,
    Address = 0x800,
    FaceDetected = 0x1000,
    IsDeleted = 0x2000,
    IsEdited = 0x4000,
    OriginalPath = 0x8000,
    // 0x10000 to 0x80000 name no column.
    IsLocalLost = 0x100000,
    RotateAngle = 0x200000,
    // Every column; bits that name no column write nothing.
    All = 0x0FFFFFFF,
};
}  // namespace PhotoUpdate
