// The face records of one photo, or of one name, from "ImageFaceInfo", and the writes of new,
// changed and removed faces. A stored face is known by its photo's path and its rectangle. The
// writes do not change the loaded list; the next load shows them.
#pragma once

#include "library/storage/image_face_info_db.h"

#include <QObject>
#include <QVector>

#include <mutex>
#include <optional>

class CQVXImageFaceInfo : public QObject {
    Q_OBJECT

public:
    explicit CQVXImageFaceInfo(QObject* parent = nullptr);
    ~CQVXImageFaceInfo() override;

    // Replace the list by the faces of that photo, or of that name; an empty argument keeps the list.
    void loadImageFaceInfo(QString fullPath);
    void loadImageFaceInfoByName(QString name);
    // Stores the record as a new row; the record carries its own path.
    void AddImageFaceInfo(QString fullPath, DBImageFaceInfo* rec);
    // For the stored face of the path and the record's rectangle: gives the record the row's id and
    // writes the columns that `flags` choose (ImageFaceInfoDB::Field bits).
    void UpdateImageFaceInfo(QString fullPath, DBImageFaceInfo* rec, int flags);
    // Removes the stored face of the path and the record's rectangle; nothing when none matches.
    void deleteImageFaceInfo(QString fullPath, DBImageFaceInfo* rec);
    int getFaceCount();
    DBImageFaceInfo* getFaceInfo(int index);  // null outside 0 to count - 1; the collection keeps it

private:
    void clearImageFaceInfo();
    void load(const char* select, const QString& key);
    // The id of the first stored face of `fullPath` with the record's rectangle.
    std::optional<int> findStoredFace(const QString& fullPath, const DBImageFaceInfo& rec);

    std::mutex m_mutex;
    QVector<DBImageFaceInfo*> m_faces;
};
