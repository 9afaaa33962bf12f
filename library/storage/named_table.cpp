/*
 * Resolves a table's side to its data folder: photo or video.
 */
#include "library/storage/named_table.h"

#include "shell/common/suite_folders.h"

QString DataFolderOf(DataSide side)
{
    return side == DataSide::Photo ? GetPhotoDataFolder() : GetVideoDataFolder();
}
