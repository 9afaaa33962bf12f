// The operations shared by the thumbnail tables: one table per thumbnail size, each in a file of its
// own, with the same columns and statements. A size class adds its names (NamedTable).
#pragma once

#include "library/storage/sqlite_database.h"

struct ThumbnailStatements {
    const char* insert;
    const char* update;
    const char* deleteByPath;
    const char* createIndex;
};

template <class Record, const ThumbnailStatements& statements>
class ThumbnailTable : public SQLiteDatabase {
public:
    bool createIndex();
    bool insertRecord(Record* record);
    // Rewrites mediaModifyDate, thumbnail and recordTimestamp of every row with the record's path.
    bool updateRecord(Record* record);
    // Deletes every row with that path.
    bool deleteRecord(QString& fullPath);
};
