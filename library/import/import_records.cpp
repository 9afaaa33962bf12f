#include "library/import/import_records.h"

#include "library/import/media_basic_info.h"
#include "library/storage/video_info_db.h"
#include "shell/common/system_helpers.h"

void FillVideoFileFields(const QFileInfo& file, DBVideoInfo& info)
{
    info.fullPath = file.absoluteFilePath();
    info.fileSize = file.size();
    // Where the file system keeps no creation time, the last change of the file's entry stands in.
    info.createDate = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
    info.accessDate = file.lastRead();
    info.modifyDate = file.lastModified();
    info.format = GetFileExtension(info.fullPath).mid(1);
}

void TakeReadInformation(const MediaBasicInfo& read, DBVideoInfo& info)
{
    info.resolutionX = read.width;
    info.resolutionY = read.height;
    info.duration = read.duration;
    info.aspectRatioX = read.aspectX;
    info.aspectRatioY = read.aspectY;
    info.artist = read.artist;
    info.genre = read.genre;
    info.year = read.year;
    info.thumbnail = read.thumbnail;
}
