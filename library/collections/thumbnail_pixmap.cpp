#include "library/collections/thumbnail_pixmap.h"

#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

#include <QSqlQuery>

namespace collections {

QPixmap LoadThumbnail(SQLiteDatabase& table, const QString& fullPath)
{
    QSqlQuery stored = Select(table, OnTable(table, "select thumbnail from %1 where fullPath=?"), {fullPath});
    QPixmap pixmap;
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
        names.append(person.next() ? person.value(0).toString() : QString());
    }
    return names;
}

}  // namespace collections
