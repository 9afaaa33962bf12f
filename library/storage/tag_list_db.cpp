/*
 * Keeps the tag vocabulary through fixed SQL texts with bound values, so the base class can reuse
 * the prepared writes and a tag containing quotes needs no escaping.
 */
#include "library/storage/tag_list_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool TagListDB::createIndex()
{
    executeIgnoringResults({"CREATE INDEX [IDX_TagList_tag] ON [TagList] ([tag] ASC);"});
    return true;
}

bool TagListDB::insertRecord(QString& tag)
{
    // The NULL id makes SQLite assign the next AUTOINCREMENT value.
    return execute(QStringLiteral("INSERT INTO TagList(id, tag, count) VALUES(NULL, ?, 1)"), {SqlValue(tag)});
}

bool TagListDB::updateRecord(QString& oldTag, QString& newTag)
{
    return execute(QStringLiteral("update TagList set tag=? where tag=?"), {SqlValue(newTag), SqlValue(oldTag)});
}

bool TagListDB::deleteRecord(QString& tag)
{
    return execute(QStringLiteral("DELETE FROM TagList where tag=?"), {SqlValue(tag)});
}

QStringList TagListDB::queryRecord()
{
    return querySortedTexts(QStringLiteral("SELECT tag FROM TagList"));
}
