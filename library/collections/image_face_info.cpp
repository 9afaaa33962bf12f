/*
 * Loads face rows into an owned list and writes single faces straight to the table. Both public
 * loads share one routine that replaces the list, while update and delete first look up the row's
 * id by path and rectangle. One non-recursive mutex covers the list and the database calls, and
 * findStoredFace expects its caller to hold it.
 */
#include "library/collections/image_face_info.h"

#include "library/collections/collection_factory.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

using collections::OnTable;
using collections::Select;

namespace {

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.imageFaceInfo = MakerOf<CQVXImageFaceInfo>(); });

ImageFaceInfoDB& FaceTable()
{
    return *getDatabaseService()->getImageFaceInfoDB();
}

}  // namespace

CQVXImageFaceInfo::CQVXImageFaceInfo(QObject* parent) : QObject(parent) {}

CQVXImageFaceInfo::~CQVXImageFaceInfo()
{
    clearImageFaceInfo();
}

// Takes no lock itself: load calls it with the mutex already held, which must not be locked again
// on that thread.
void CQVXImageFaceInfo::clearImageFaceInfo()
{
    qDeleteAll(m_faces);
    m_faces.clear();
}

void CQVXImageFaceInfo::load(const char* select, const QString& key)
{
    std::lock_guard lock(m_mutex);
    if (key.isEmpty()) return;
    // Pointers handed out earlier by getFaceInfo end here. The list is emptied before the query
    // runs, so a failed query leaves it empty.
    clearImageFaceInfo();
    ImageFaceInfoDB& faces = FaceTable();
    QSqlQuery rows = Select(faces, OnTable(faces, select), {key});
    while (rows.next()) {
        auto* face = new (std::nothrow) DBImageFaceInfo;
        // If a record cannot be allocated, the load ends early and keeps the faces read so far.
        if (!face) return;
        // The queries use select *, so values are read by position and these indexes must follow
        // the table's column order.
        face->id = rows.value(0).toInt();
        face->fullPath = rows.value(1).toString();
        face->fileID = rows.value(2).toInt();
        face->peopleGUID = rows.value(3).toString();
        face->left = rows.value(4).toInt();
        face->top = rows.value(5).toInt();
        face->right = rows.value(6).toInt();
        face->bottom = rows.value(7).toInt();
        face->nameType = rows.value(8).toInt();
        face->name = rows.value(9).toString();
        face->excludingName = rows.value(10).toString();
        face->QNTFaceFeature = rows.value(11).toByteArray();
        face->FaceThumbnail = rows.value(12).toByteArray();
        m_faces.append(face);
    }
}

void CQVXImageFaceInfo::loadImageFaceInfo(QString fullPath)
{
    load("select * from %1 where fullPath=?", fullPath);
}

void CQVXImageFaceInfo::loadImageFaceInfoByName(QString name)
{
    load("select * from %1 where name=?", name);
}

void CQVXImageFaceInfo::AddImageFaceInfo(QString, DBImageFaceInfo* rec)
{
    std::lock_guard lock(m_mutex);
    if (rec) FaceTable().insertRecord(rec);
}

std::optional<int> CQVXImageFaceInfo::findStoredFace(const QString& fullPath, const DBImageFaceInfo& rec)
{
    ImageFaceInfoDB& faces = FaceTable();
    QSqlQuery rows =
        Select(faces, OnTable(faces, "select id, left, top, right, bottom from %1 where fullPath=?"), {fullPath});
    while (rows.next()) {
        // All four edges must be equal: a stored 10, 20, 110, 140 does not match a record with 10,
        // 20, 111, 140.
        if (rows.value(1).toInt() == rec.left && rows.value(2).toInt() == rec.top &&
            rows.value(3).toInt() == rec.right && rows.value(4).toInt() == rec.bottom) {
            return rows.value(0).toInt();
        }
    }
    return std::nullopt;
}

void CQVXImageFaceInfo::UpdateImageFaceInfo(QString fullPath, DBImageFaceInfo* rec, int flags)
{
    std::lock_guard lock(m_mutex);
    if (!rec) return;
    if (const auto id = findStoredFace(fullPath, *rec)) {
        // Replaces whatever id the caller had set, since the row is chosen by path and rectangle
        // alone.
        rec->id = *id;
        FaceTable().updateRecord(rec, flags);
    }
}

void CQVXImageFaceInfo::deleteImageFaceInfo(QString fullPath, DBImageFaceInfo* rec)
{
    std::lock_guard lock(m_mutex);
    if (!rec) return;
    if (const auto id = findStoredFace(fullPath, *rec)) FaceTable().deleteRecord(*id);
}

int CQVXImageFaceInfo::getFaceCount()
{
    std::lock_guard lock(m_mutex);
    return m_faces.size();
}

DBImageFaceInfo* CQVXImageFaceInfo::getFaceInfo(int index)
{
    std::lock_guard lock(m_mutex);
    return index >= 0 && index < m_faces.size() ? m_faces[index] : nullptr;
}
