// The faces found in the library's pictures: table "ImageFaceInfo" in a file of its own,
// "ImageFaceInfo.db". Readers take whole rows by column position, so the column order is binding.
#pragma once

#include "library/storage/named_table.h"

#include <QByteArray>
#include <QString>

class DBImageFaceInfo {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString fullPath;
    int fileID = 0;
    QString peopleGUID;
    int left = 0;  // the face's rectangle in picture pixels
    int top = 0;
    int right = 0;
    int bottom = 0;
    int nameType = 0;  // how the name was given, the caller's code
    QString name;
    QString excludingName;      // names ruled out for this face, as the caller writes them
    QByteArray QNTFaceFeature;  // the face engine's feature data
    QByteArray FaceThumbnail;
};

inline constexpr TableNames kImageFaceInfoNames{
    "ImageFaceInfo", "ImageFaceInfo.db", "ImageFaceInfo", DataSide::Photo,
    "CREATE TABLE [ImageFaceInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,[fileID] INTEGER NULL,"
    "[peopleGUID] TEXT NULL,[left] INTEGER NULL,[top] INTEGER NULL,[right] INTEGER NULL,[bottom] INTEGER NULL,"
    "[nameType] INTEGER NULL,[name] TEXT NULL,[excludingName] TEXT NULL,[QNTFaceFeature] BLOB NULL,"
    "[FaceThumbnail] BLOB NULL)"};

class ImageFaceInfoDB : public NamedTable<kImageFaceInfoNames> {
public:
    // The fields that updateRecord writes, as bits of its `fields`.
    enum Field { FileIdField = 1, NameTypeField = 2, NameField = 4, ExcludingNameField = 8 };

    // The table has no index: true, nothing done.
    bool createIndex();
    bool insertRecord(DBImageFaceInfo* record);
    // Writes the chosen fields of the record into the row with the record's id, in one statement.
    // With no field chosen nothing runs and the result is true.
    bool updateRecord(DBImageFaceInfo* record, int fields);
    bool deleteRecord(int id);
};
