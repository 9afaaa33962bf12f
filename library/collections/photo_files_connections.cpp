// Transactions, flushing and worker connections over "ImageInfo" and the four thumbnail tables.
#include "library/collections/photo_files.h"

void QVXPhotoFiles::beginTransaction()
{
    collections::BeginTransactions(tables());
}

void QVXPhotoFiles::endTransaction()
{
    collections::CommitTransactions(tables());
}

void QVXPhotoFiles::synchronousOff()
{
    collections::SetSynchronous(tables(), 0);
}

void QVXPhotoFiles::synchronousOn()
{
    collections::SetSynchronous(tables(), 2);
}

void QVXPhotoFiles::threadOpenConnection()
{
    collections::OpenConnections(tables());
}

void QVXPhotoFiles::threadCloseConnection()
{
    collections::CloseConnections(tables());
}
