/*
 * Keeps the rows for people and their faces. A person is deleted by name, while a face is renamed
 * or deleted by picture path plus rectangle, or deleted by id. Statements with numbers written
 * into their text go through executeOnce, the fixed ones through execute.
 */
#include "library/storage/people_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

namespace {

// The rectangle goes into the statement text as decimal numbers, the path is bound.
QString WithRectangle(const char* statement, const PEOPLE_FACE& face)
{
    // A face with left 10, top 20, right 110 and bottom 140 turns the markers into left=10,
    // top=20, right=110 and bottom=140. The markers must keep that order in each statement passed
    // in.
    return QString::fromLatin1(statement)
        .arg(QString::number(face.left), QString::number(face.top), QString::number(face.right),
             QString::number(face.bottom));
}

}  // namespace

bool PeopleInfoDB::insertRecord(PEOPLE_INFO* record)
{
    if (!record) return false;
    return execute(QStringLiteral("INSERT INTO PeopleInfo(name, email, description, peopleGUID) VALUES(?, ?, ?, ?)"),
                   {SqlValue(record->name), SqlValue(record->email), SqlValue(record->description),
                    SqlValue(record->peopleGUID)});
}

bool PeopleInfoDB::updateRecord(PEOPLE_INFO*)
{
    return false;
}

bool PeopleInfoDB::deleteRecord(QString& name)
{
    // Touches PeopleInfo only; face rows with the person's peopleGUID stay.
    return execute(QStringLiteral("DELETE FROM PeopleInfo where name=?"), {SqlValue(name)});
}

bool PeopleFaceDB::createIndex()
{
    return true;
}

bool PeopleFaceDB::insertRecord(PEOPLE_FACE* record)
{
    if (!record) return false;
    const PEOPLE_FACE& r = *record;
    return execute(QStringLiteral("INSERT INTO PeopleFace(fullPath, fileID, peopleGUID, left, top, right, bottom, "
                                  "name, FaceThumbnail) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {SqlValue(r.fullPath), SqlValue(r.fileID), SqlValue(r.peopleGUID), SqlValue(r.left),
                    SqlValue(r.top), SqlValue(r.right), SqlValue(r.bottom), SqlValue(r.name),
                    SqlValue(r.FaceThumbnail)});
}

bool PeopleFaceDB::updateRecord(PEOPLE_FACE* record)
{
    if (!record) return false;
    // All four edges must match exactly, so a rectangle one pixel off finds no row. Only the name
    // changes, peopleGUID stays; the name is bound first because its placeholder comes first.
    return executeOnce(WithRectangle("update PeopleFace set name=? where fullPath=? and left=%1 and top=%2 and "
                                     "right=%3 and bottom=%4",
                                     *record),
                       {SqlValue(record->name), SqlValue(record->fullPath)});
}

bool PeopleFaceDB::deleteRecord(int id)
{
    // The id is the primary key, so at most one row goes.
    return executeOnce(QStringLiteral("DELETE FROM PeopleFace where id=%1").arg(id));
}

bool PeopleFaceDB::deleteRecord(PEOPLE_FACE record)
{
    return executeOnce(
        WithRectangle("DELETE FROM PeopleFace where fullPath=? and left=%1 and top=%2 and right=%3 and bottom=%4",
                      record),
        {SqlValue(record.fullPath)});
}
