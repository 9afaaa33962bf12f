/*
 * Stores, changes and deletes the rows of found faces. An insert writes the whole record except
 * its id, while an update writes only the columns picked by a bit mask and finds its row by id.
 * Both refuse a null record with false before any statement runs.
 */
#include "library/storage/image_face_info_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool ImageFaceInfoDB::createIndex()
{
    return true;
}

bool ImageFaceInfoDB::insertRecord(DBImageFaceInfo* record)
{
    if (!record) return false;
    const DBImageFaceInfo& r = *record;
    return execute(QStringLiteral("INSERT INTO ImageFaceInfo(fullPath, fileID, peopleGUID, left, top, right, bottom, "
                                  "nameType, name, excludingName, QNTFaceFeature, FaceThumbnail) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {SqlValue(r.fullPath), SqlValue(r.fileID), SqlValue(r.peopleGUID), SqlValue(r.left),
                    SqlValue(r.top), SqlValue(r.right), SqlValue(r.bottom), SqlValue(r.nameType), SqlValue(r.name),
                    SqlValue(r.excludingName), SqlValue(r.QNTFaceFeature), SqlValue(r.FaceThumbnail)});
}

bool ImageFaceInfoDB::updateRecord(DBImageFaceInfo* record, int fields)
{
    if (!record) return false;
    // Pairs each bit with its column and value. A further updatable field needs a bit in Field and
    // a row here.
    const struct {
        Field bit;
        const char* column;
        QVariant value;
    } choices[] = {
        {FileIdField, "fileID", SqlValue(record->fileID)},
        {NameTypeField, "nameType", SqlValue(record->nameType)},
        {NameField, "name", SqlValue(record->name)},
        {ExcludingNameField, "excludingName", SqlValue(record->excludingName)},
    };
    QStringList assignments;
    storage::SqlValues values;
    for (const auto& choice : choices) {
        // With fields = 5 (1 + 4) the text becomes "update ImageFaceInfo set fileID=?,name=? where
        // id=?", and the values are fileID, name and id.
        if (!(fields & choice.bit)) continue;
        assignments.append(QLatin1String(choice.column) + QLatin1String("=?"));
        values.append(choice.value);
    }
    // Without this return the set clause would be empty, which is not valid SQL.
    if (assignments.isEmpty()) return true;
    // The id goes last because its mark stands after all the assignments.
    values.append(SqlValue(record->id));
    // One of fifteen fixed texts, so the prepared statement is kept.
    return execute(QStringLiteral("update ImageFaceInfo set %1 where id=?").arg(assignments.join(QLatin1Char(','))),
                   values);
}

bool ImageFaceInfoDB::deleteRecord(int id)
{
    return execute(QStringLiteral("DELETE FROM ImageFaceInfo where id=?"), {SqlValue(id)});
}
