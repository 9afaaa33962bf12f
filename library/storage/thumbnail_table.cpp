/*
 * Implements the thumbnail operations once for all sizes: the SQL comes from the statement set
 * given as template argument, the values from the record's fields. Writes go through the base
 * class's execute, which keeps them prepared for reuse.
 */
#include "library/storage/thumbnail_table.h"

#include "library/storage/image_thumbnail_db.h"
#include "library/storage/online_image_db.h"
#include "library/storage/sql_value.h"

using storage::SqlValue;

template <class Record, const ThumbnailStatements& statements>
bool ThumbnailTable<Record, statements>::createIndex()
{
    // The result is dropped, so createIndex returns true even when the index already exists.
    executeIgnoringResults({statements.createIndex});
    return true;
}

template <class Record, const ThumbnailStatements& statements>
bool ThumbnailTable<Record, statements>::insertRecord(Record* record)
{
    if (!record) return false;
    return execute(QString::fromLatin1(statements.insert),
                   {SqlValue(record->fullPath), SqlValue(record->mediaModifyDate), SqlValue(record->thumbnail),
                    SqlValue(record->recordTimestamp)});
}

template <class Record, const ThumbnailStatements& statements>
bool ThumbnailTable<Record, statements>::updateRecord(Record* record)
{
    if (!record) return false;
    // Values are matched to placeholders by position: the path comes last here but first in
    // insertRecord.
    return execute(QString::fromLatin1(statements.update),
                   {SqlValue(record->mediaModifyDate), SqlValue(record->thumbnail), SqlValue(record->recordTimestamp),
                    SqlValue(record->fullPath)});
}

template <class Record, const ThumbnailStatements& statements>
bool ThumbnailTable<Record, statements>::deleteRecord(QString& fullPath)
{
    return execute(QString::fromLatin1(statements.deleteByPath), {SqlValue(fullPath)});
}

// The template bodies are visible only in this source file, so a new record type needs its own
// instantiation here or its callers fail to link.
template class ThumbnailTable<DBImageThumbnail, kImageThumbnailStatements>;
template class ThumbnailTable<DBOnlineImageThumbnail, kOnlineImageThumbnailStatements>;
