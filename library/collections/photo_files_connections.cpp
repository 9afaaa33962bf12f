// Transactions, flushing and worker connections over "ImageInfo" and the four thumbnail tables.
#include "library/collections/photo_files.h"

#include "library/collections/photo_tables.h"
#include "library/collections/table_group.h"

#include <array>

namespace {

std::array<SQLiteDatabase*, 5> PhotoTables()
{
    const auto thumbnails = PhotoThumbnailTables();
    return {&ImageInfoTable(), thumbnails[0], thumbnails[1], thumbnails[2], thumbnails[3]};
}

}  // namespace

void QVXPhotoFiles::beginTransaction()
{
    collections::BeginTransactions(PhotoTables());
}

void QVXPhotoFiles::endTransaction()
{
    collections::CommitTransactions(PhotoTables());
}

void QVXPhotoFiles::synchronousOff()
{
    collections::SetSynchronous(PhotoTables(), 0);
}

void QVXPhotoFiles::synchronousOn()
{
    collections::SetSynchronous(PhotoTables(), 2);
}

void QVXPhotoFiles::threadOpenConnection()
{
    collections::OpenConnections(PhotoTables());
}

void QVXPhotoFiles::threadCloseConnection()
{
    collections::CloseConnections(PhotoTables());
}
