/*
 * Stores groups of people and their members in two tables linked by peopleGroupGUID. Both tables
 * have insert and delete, and both updates only report false.
 */
#include "library/storage/people_group_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool PeopleGroupDB::insertRecord(DBPeopleGroup* record)
{
    if (!record) return false;
    return execute(QStringLiteral("INSERT INTO PeopleGroup(name, description, createTime, thumbnail, "
                                  "peopleGroupGUID) VALUES(?, ?, ?, ?, ?)"),
                   {SqlValue(record->name), SqlValue(record->description), SqlValue(record->createTime),
                    SqlValue(record->thumbnail), SqlValue(record->peopleGroupGUID)});
}

bool PeopleGroupDB::updateRecord(DBPeopleGroup*)
{
    return false;
}

bool PeopleGroupDB::deleteRecord(QString& peopleGroupGUID)
{
    // Removing a group together with its members also takes PeopleGroupPeopleListDB::deleteRecord
    // with the same GUID, as no foreign key joins the tables.
    return execute(QStringLiteral("DELETE FROM PeopleGroup where peopleGroupGUID=?"), {SqlValue(peopleGroupGUID)});
}

bool PeopleGroupPeopleListDB::insertRecord(DBPeopleGroupPeopleList* record)
{
    if (!record) return false;
    // Nothing in the table keeps a pair unique: inserting the same member twice gives two rows,
    // and the delete by group removes both.
    return execute(QStringLiteral("INSERT INTO PeopleGroupPeopleList(peopleGroupGUID, peopleGUID) VALUES(?, ?)"),
                   {SqlValue(record->peopleGroupGUID), SqlValue(record->peopleGUID)});
}

bool PeopleGroupPeopleListDB::updateRecord(DBPeopleGroupPeopleList*)
{
    return false;
}

bool PeopleGroupPeopleListDB::deleteRecord(QString& peopleGroupGUID)
{
    return execute(QStringLiteral("DELETE FROM PeopleGroupPeopleList where peopleGroupGUID=?"),
                   {SqlValue(peopleGroupGUID)});
}
