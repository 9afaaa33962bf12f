// One read of a video through the video helper plug-in: its size, length, rates and aspect, a
// thumbnail that is not a black frame, and its performer from the media information library.
#pragma once

#include "platform/win/types.h"

#include <QByteArray>
#include <QString>

// The plug-in could not be loaded.
inline constexpr win::HRESULT CO_E_DLLNOTFOUND = static_cast<win::HRESULT>(0x800401F8u);

class MediaBasicInfo {
public:
    MediaBasicInfo() = default;
    void clear() { *this = MediaBasicInfo(); }

    // Reads the video with a thumbnail fitted into thumbWidth x thumbHeight. S_OK when a thumbnail
    // was made; otherwise the plug-in's code, E_FAIL, or CO_E_DLLNOTFOUND when the plug-in is
    // missing. The numbers are filled whenever the plug-in answered, also on failure.
    win::HRESULT ReadFileWithThumbnail(QString path, int thumbWidth, int thumbHeight);

    QByteArray thumbnail;  // the bytes of a BMP file
    int width = 0;
    int height = 0;
    int duration = 0;  // milliseconds
    int bitrate = 0;   // kilobits per second, picture and sound together
    int aspectX = 0;
    int aspectY = 0;
    int year = 0;  // not read: stays 0
    QString artist;
    QString genre;  // not read: stays empty
};
