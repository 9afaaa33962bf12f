// The fields of the library's records that the import threads and the folder scanner take from a
// file, and from a read through the video helper plug-in.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>

#include <span>
#include <vector>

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

// BMP file bytes of the picture turned upright and fitted into each box x box, in the order of
// `boxes`, all made from one read of the file at the size of the largest box; all empty when the
// picture cannot be read.
std::vector<QByteArray> PictureThumbnails(const QString& path, std::span<const int> boxes);

// A thumbnail record of the picture (library or online): its path and time, now as the record's
// time, and its BMP bytes.
template <class Record>
void FillThumbnailRecord(const QFileInfo& file, Record& thumbnail, const QByteArray& bmp)
{
    thumbnail.fullPath = file.absoluteFilePath();
    thumbnail.mediaModifyDate = file.lastModified();
    thumbnail.recordTimestamp = QDateTime::currentDateTime();
    thumbnail.thumbnail = bmp;
}

// fullPath, fileSize, createDate, accessDate, modifyDate and format (the extension without its dot)
// of a video record.
void FillVideoFileFields(const QFileInfo& file, DBVideoInfo& info);
// The size, length, aspect, performer, genre, year and thumbnail that the plug-in read.
void TakeReadInformation(const MediaBasicInfo& read, DBVideoInfo& info);
