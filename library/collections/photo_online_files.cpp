/*
 * Gives the shared PhotoCollection its public names for online photos and supplies the parts
 * particular to them: turning a table row into a record and removing a photo's places in album
 * lists. A load builds its select from a pattern, and the column positions it yields are the ones
 * readRow counts on. Items are handed out as pointers, so callers see later changes to the same
 * photo.
 */
#include "library/collections/photo_online_files.h"

#include "library/collections/collection_factory.h"
#include "library/collections/photo_row_columns.h"

#include <QSqlQuery>

namespace {

// Registered when the library loads, before any signal can be queued.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoOnlineFile*>("QVXPhotoOnlineFile*");

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.photoOnlineFiles = MakerOf<QVXPhotoOnlineFiles>(); });

}  // namespace

PhotoOnlineFileKind::Record PhotoOnlineFileKind::readRow(const QSqlQuery& row)
{
    DBOnlineImageInfo info;
    collections::ReadPhotoLeadingColumns(row, info);
    // Columns are read by position, with the leading ones taken by the shared reader and the rest
    // starting at 14. A column inserted before these would shift them all: category would then
    // stand at 15 and be read as the image id's neighbour.
    info.category = row.value(14).toString();
    info.imageId = row.value(15).toString();
    info.syncUrl = row.value(16).toString();
    info.faceDetected = row.value(17).toBool();
    info.fIsDeleted = row.value(18).toBool();
    info.fIsEdited = row.value(19).toBool();
    info.originalPath = row.value(20).toString();
    info.fIsLocalLost = row.value(21).toBool();
    info.fRotateAngle = row.value(22).toInt();
    return info;
}

void PhotoOnlineFileKind::deleteMemberships(const Record& record)
{
    OnlineAlbumFileListDB& lists = *getDatabaseService()->getOnlineAlbumFileListDB();
    // Both tests are needed: a member row found by path may not carry the photo's id yet, and
    // matching by id alone would leave it behind. The values are bound to the question marks, so
    // quotes in a path do not disturb the statement.
    collections::Execute(lists, collections::OnTable(lists, "delete from %1 where fileID=? or fullPath=?"),
                         {QString::number(record.id), record.fullPath});
}

// The cast picks the QObject base. *this also converts to PhotoCollection, whose copy constructor
// would otherwise compete for the call.
QVXPhotoOnlineFiles::QVXPhotoOnlineFiles(QObject* parent) : QObject(parent), PhotoCollection(static_cast<QObject&>(*this)) {}

QVXPhotoOnlineFiles::~QVXPhotoOnlineFiles() = default;

// The folder scanner adds photos from its own thread, so the count may be outdated by the next
// call; walk a copy from copyBuffer instead of counting up to it.
int QVXPhotoOnlineFiles::photoOnlineFilesCount()
{
    return m_items.count();
}

QVXPhotoOnlineFile* QVXPhotoOnlineFiles::getPhotoOnlineFile(int index)
{
    return m_items.at(index);
}

QVXPhotoOnlineFile* QVXPhotoOnlineFiles::findPhotoOnlineFile(QString& fullPath)
{
    return m_items.findByPath(fullPath);
}

int QVXPhotoOnlineFiles::getPhotoOnlineFileIndex(QString& fullPath)
{
    return m_items.indexOfPath(fullPath);
}

QVXPhotoOnlineFile* QVXPhotoOnlineFiles::findPhotoOnlineFileByID(int id)
{
    return m_items.findById(id);
}

bool QVXPhotoOnlineFiles::addPhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile)
{
    return add(photoOnlineFile);
}

bool QVXPhotoOnlineFiles::updatePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile)
{
    return update(photoOnlineFile);
}

bool QVXPhotoOnlineFiles::deletePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile)
{
    return remove(photoOnlineFile);
}

void QVXPhotoOnlineFiles::lockBuffer()
{
    // The class name in front is essential: without it the method would call itself without end.
    PhotoCollection::lockBuffer();
}

void QVXPhotoOnlineFiles::unlockBuffer()
{
    PhotoCollection::unlockBuffer();
}

void QVXPhotoOnlineFiles::copyBuffer(QVector<QVXPhotoOnlineFile*>& buffer)
{
    PhotoCollection::copyBuffer(buffer);
}

void QVXPhotoOnlineFiles::copyBuffer(QList<QVXPhotoOnlineFile*>& buffer)
{
    PhotoCollection::copyBuffer(buffer);
}

void QVXPhotoOnlineFiles::loadOnlineImageInfoFromDatabase(CIsLoadCancled* cancel)
{
    // The select must stay "*", in the table's own column order, because readRow goes by position.
    // %1 takes the table's name.
    loadRows("select * from %1 where fIsDeleted=0 ", cancel, false);
}

void QVXPhotoOnlineFiles::loadDeletedOnlineImageInfoFromDatabase()
{
    // The same select for the other value of the mark, with no cancel object to ask.
    loadRows("select * from %1 where fIsDeleted=1 ", nullptr, false);
}

QStringList QVXPhotoOnlineFiles::getAllPhotoOnlineFilesTagList()
{
    return {};
}
