/*
 * Turns table rows into what a photo item shows. LoadThumbnail decodes one stored picture; the two
 * name readers go from face rows to people by peopleGUID, one with a select per face, the other by
 * joining both tables in memory.
 */
#include "library/collections/thumbnail_pixmap.h"

#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

#include <QSqlQuery>

namespace collections {

QPixmap LoadThumbnail(SQLiteDatabase& table, const QString& fullPath)
{
    QSqlQuery stored = Select(table, OnTable(table, "select thumbnail from %1 where fullPath=?"), {fullPath});
    QPixmap pixmap;
    // Undecodable bytes leave the pixmap null, the same result as no row.
    if (stored.next()) pixmap.loadFromData(stored.value(0).toByteArray(), "BMP");
    return pixmap;
}

QStringList PeopleNamesOf(const QString& fullPath)
{
    ImageFaceInfoDB& faces = *getDatabaseService()->getImageFaceInfoDB();
    PeopleInfoDB& people = *getDatabaseService()->getPeopleInfoDB();
    QSqlQuery faceRows = Select(faces, OnTable(faces, "select peopleGUID from %1 where fullPath=?"), {fullPath});
    const QString nameOf = OnTable(people, "select name from %1 where peopleGUID=?");
    QStringList names;
    while (faceRows.next()) {
        QSqlQuery person = Select(people, nameOf, {faceRows.value(0).toString()});
        // A missing person still adds an entry, so the names stay in step with the face rows.
        names.append(person.next() ? person.value(0).toString() : QString());
    }
    return names;
}

QHash<QString, QStringList> PeopleNamesOfAllPhotos()
{
    ImageFaceInfoDB& faces = *getDatabaseService()->getImageFaceInfoDB();
    PeopleInfoDB& people = *getDatabaseService()->getPeopleInfoDB();
    QHash<QString, QString> nameOf;
    QSqlQuery person = Select(people, OnTable(people, "select peopleGUID, name from %1 order by id"));
    while (person.next()) {
        const QString guid = person.value(0).toString();
        // The lowest id wins for a repeated peopleGUID: rows 1 "A" and 2 "B" give "A", where a
        // plain insert would leave "B".
        if (!nameOf.contains(guid)) nameOf.insert(guid, person.value(1).toString());
    }
    QHash<QString, QStringList> names;
    QSqlQuery face = Select(faces, OnTable(faces, "select fullPath, peopleGUID from %1 order by id"));
    while (face.next()) names[face.value(0).toString()].append(nameOf.value(face.value(1).toString()));
    return names;
}

}  // namespace collections
