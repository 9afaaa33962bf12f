/*
 * Gives a video item its record and decodes its small picture from the thumbnail bytes held in
 * that record, without reading the database.
 */
#include "library/collections/video_file.h"

QVXVideoFile::~QVXVideoFile() = default;

void QVXVideoFile::setDBImageInfo(DBVideoInfo& info)
{
    videoInfo = info;
}

QPixmap QVXVideoFile::getPixmapSmall()
{
    QPixmap pixmap;
    // Empty bytes skip the decoder.
    if (!videoInfo.thumbnail.isEmpty()) pixmap.loadFromData(videoInfo.thumbnail, "BMP");
    return pixmap;
}

QPixmap QVXVideoFile::getPixmapMini()
{
    return {};
}

QPixmap QVXVideoFile::getPixmapMedium()
{
    return {};
}

QPixmap QVXVideoFile::getPixmapLarge()
{
    return {};
}
