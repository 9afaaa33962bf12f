/*
 * Builds the insert, file id update and album delete of the member lists once, as template bodies
 * over a record type and its three SQL texts. Values reach the statements only as bound
 * parameters, in the order of their placeholders.
 */
#include "library/storage/member_list_table.h"

#include "library/storage/album_db.h"
#include "library/storage/online_album_db.h"
#include "library/storage/sql_value.h"
#include "library/storage/video_play_list_db.h"

using storage::SqlValue;

template <class Record, const MemberListStatements& statements, IdOnInsert idOnInsert>
bool MemberListTable<Record, statements, idOnInsert>::insertRecord(Record* record)
{
    if (!record) return false;
    const storage::SqlValues values{SqlValue(record->albumGUID), SqlValue(record->fullPath), SqlValue(record->fileID)};
    // With Keep, record->id is left as it was, so updateRecord needs an id that was read from the
    // table.
    if (idOnInsert == IdOnInsert::GiveBack) return insert(QString::fromLatin1(statements.insert), values, record->id);
    return execute(QString::fromLatin1(statements.insert), values);
}

template <class Record, const MemberListStatements& statements, IdOnInsert idOnInsert>
bool MemberListTable<Record, statements, idOnInsert>::updateRecord(Record* record)
{
    if (!record) return false;
    return execute(QString::fromLatin1(statements.updateFileId), {SqlValue(record->fileID), SqlValue(record->id)});
}

template <class Record, const MemberListStatements& statements, IdOnInsert idOnInsert>
bool MemberListTable<Record, statements, idOnInsert>::deleteRecord(QString& albumGUID)
{
    return execute(QString::fromLatin1(statements.deleteByAlbum), {SqlValue(albumGUID)});
}

// The bodies exist only in this source file, so a list type without its own instantiation here
// fails at link time.
template class MemberListTable<DBAlbumFileList, kAlbumFileListStatements, IdOnInsert::Keep>;
template class MemberListTable<DBOnlineAlbumFileList, kOnlineAlbumFileListStatements, IdOnInsert::Keep>;
template class MemberListTable<DBVideoPlayListMappingInfo, kVideoPlayListMappingStatements, IdOnInsert::GiveBack>;
