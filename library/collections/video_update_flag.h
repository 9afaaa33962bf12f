// Which columns of a video row one update writes: one bit per column (one for both clip marks,
// one for both sizes, one for both aspect terms).
#pragma once

#include <QtGlobal>

using QVFileUpdateFlag = quint32;

namespace VideoUpdate {
enum Column : quint32 {
    Name = 0x1,
    FileSize = 0x2,
    ModifyDate = 0x4,
    Rating = 0x8,
    Description = 0x10,
    Artist = 0x20,
    Genre = 0x40,
    Year = 0x80,
    LastPlayed = 0x100,
    MostPlayed = 0x200,
    IsDeleted = 0x400,
    IsEdited = 0x800,
    OriginalPath = 0x1000,
    Thumbnail = 0x2000,
    Duration = 0x4000,
    Marks = 0x8000,        // markIn and markOut
    Resolution = 0x10000,  // resolutionX and resolutionY
    AspectRatio = 0x20000, // aspectRatioX and aspectRatioY
    // Every column; bits that name no column write nothing.
    All = 0x00FFFFFF,
    // What a read through the video helper plug-in finds out about a video.
    ReadInformation = Resolution | AspectRatio | Duration | Artist | Genre | Year | Thumbnail,
};
}  // namespace VideoUpdate
