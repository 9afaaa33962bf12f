// The operations shared by the member lists: the photos of an album or online album and the entries
// of a playlist, each row naming its album by albumGUID, its file by fullPath and its row id in the
// file's own table by fileID. A list class adds its names (NamedTable).
#pragma once

#include "library/storage/sqlite_database.h"

struct MemberListStatements {
    const char* insert;
    const char* updateFileId;
    const char* deleteByAlbum;
};

// IdOnInsert::GiveBack: a successful insert writes the new row's id into the record.
enum class IdOnInsert { Keep, GiveBack };

template <class Record, const MemberListStatements& statements, IdOnInsert idOnInsert>
class MemberListTable : public SQLiteDatabase {
public:
    bool insertRecord(Record* record);
    // Sets fileID of the row with the record's id; the other columns stay.
    bool updateRecord(Record* record);
    // Deletes every row of that album.
    bool deleteRecord(QString& albumGUID);
};
