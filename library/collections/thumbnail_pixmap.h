// Reading what the items show from the library's tables: a stored thumbnail as a picture, and the
// names of the people found in a photo.
#pragma once

#include "library/storage/sqlite_database.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace collections {

// The thumbnail row of the path in `table` decoded as a BMP file; null when there is no row or its
// bytes are no BMP. Pixmaps belong on the GUI thread.
QPixmap LoadThumbnail(SQLiteDatabase& table, const QString& fullPath);

// The names of the people of the photo's face rows ("ImageFaceInfo"), one per face in the order of
// the rows; an empty name for a face whose person has no "PeopleInfo" row.
QStringList PeopleNamesOf(const QString& fullPath);

// The same for every photo that has face rows, by path, read in one pass over each table.
QHash<QString, QStringList> PeopleNamesOfAllPhotos();

}  // namespace collections
