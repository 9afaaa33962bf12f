// The fields of the library's records that the import threads and the folder scanner take from a
// file, and from a read through the video helper plug-in.
#pragma once

#include "library/import/qorlib_helper.h"

#include <QDateTime>
#include <QFileInfo>

class DBVideoInfo;
class MediaBasicInfo;

// name (the name without its last extension), fullPath and originalPath (absolute), fileSize and
// mediaModifyDate of a picture record (library or online).
template <class Record>
void FillPictureFileFields(const QFileInfo& file, Record& info)
{
    info.name = file.completeBaseName();
    info.fullPath = file.absoluteFilePath();
    info.originalPath = info.fullPath;
    info.fileSize = file.size();
    info.mediaModifyDate = file.lastModified();
}

// A thumbnail record of the picture (library or online): its path and time, now as the record's
// time, and the BMP bytes of the picture turned upright and fitted into box x box (empty when it
// cannot be read).
template <class Record>
void FillThumbnailRecord(const QFileInfo& file, Record& thumbnail, int box)
{
    thumbnail.fullPath = file.absoluteFilePath();
    thumbnail.mediaModifyDate = file.lastModified();
    thumbnail.recordTimestamp = QDateTime::currentDateTime();
    int reachedWidth = 0;
    int reachedHeight = 0;
    thumbnail.thumbnail = QorlibHelper().GetThumbnailUseQorLib(reinterpret_cast<const char16_t*>(thumbnail.fullPath.utf16()),
                                                               box, box, &reachedWidth, &reachedHeight, true, 0);
}

// fullPath, fileSize, createDate, accessDate, modifyDate and format (the extension without its dot)
// of a video record.
void FillVideoFileFields(const QFileInfo& file, DBVideoInfo& info);
// The size, length, aspect, performer, genre, year and thumbnail that the plug-in read.
void TakeReadInformation(const MediaBasicInfo& read, DBVideoInfo& info);
