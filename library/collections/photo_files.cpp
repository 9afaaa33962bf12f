/*
 * Gives the photo collection its public methods: those for items and buffers hand over to the
 * PhotoCollection base, which holds the items and calls the announce functions that emit the
 * signals. Decided here are which rows a load takes and how a row becomes a record.
 */
#include "library/collections/photo_files.h"

#include "library/collections/collection_factory.h"
#include "library/collections/photo_row_columns.h"

#include <QSqlQuery>

namespace {

// Registered when the library loads, before any signal can be queued.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoFile*>("QVXPhotoFile*");

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.photoFiles = MakerOf<QVXPhotoFiles>(); });

}  // namespace

// Columns are read by position and the loads use "select *", so this must match the table's column
// order: a column inserted at 15 would shift fIsDeleted and everything after it.
PhotoFileKind::Record PhotoFileKind::readRow(const QSqlQuery& row)
{
    DBImageInfo info;
    collections::ReadPhotoLeadingColumns(row, info);
    info.faceDetected = row.value(14).toBool();
    info.fIsDeleted = row.value(15).toBool();
    info.fIsEdited = row.value(16).toBool();
    info.originalPath = row.value(17).toString();
    info.fIsPhotoRoll = row.value(18).toBool();
    info.fIsLocalLost = row.value(19).toBool();
    info.fRotateAngle = row.value(20).toInt();
    return info;
}

// QObject is the first base and so already built when PhotoCollection takes the reference; with
// the bases swapped it would not be.
QVXPhotoFiles::QVXPhotoFiles(QObject* parent) : QObject(parent), PhotoCollection(static_cast<QObject&>(*this)) {}

QVXPhotoFiles::~QVXPhotoFiles() = default;

int QVXPhotoFiles::photoFilesCount()
{
    return m_items.count();
}

QVXPhotoFile* QVXPhotoFiles::getPhotoFile(int index)
{
    return m_items.at(index);
}

QVXPhotoFile* QVXPhotoFiles::findPhotoFile(QString& fullPath)
{
    return m_items.findByPath(fullPath);
}

int QVXPhotoFiles::getPhotoFileIndex(QString& fullPath)
{
    return m_items.indexOfPath(fullPath);
}

QVXPhotoFile* QVXPhotoFiles::findPhotoFileByID(int id)
{
    return m_items.findById(id);
}

bool QVXPhotoFiles::addPhotoFile(QVXPhotoFile* photoFile)
{
    return add(photoFile);
}

bool QVXPhotoFiles::updatePhotoFile(QVXPhotoFile* photoFile)
{
    return update(photoFile);
}

bool QVXPhotoFiles::deletePhotoFile(QVXPhotoFile* photoFile)
{
    return remove(photoFile);
}

bool QVXPhotoFiles::updatePhotoFile4FaceDetected(QVXPhotoFile*)
{
    return true;
}

void QVXPhotoFiles::lockBuffer()
{
    // The base must be named: this method hides the base's, and an unqualified call would call
    // itself without end.
    PhotoCollection::lockBuffer();
}

void QVXPhotoFiles::unlockBuffer()
{
    PhotoCollection::unlockBuffer();
}

void QVXPhotoFiles::copyBuffer(QVector<QVXPhotoFile*>& buffer)
{
    PhotoCollection::copyBuffer(buffer);
}

void QVXPhotoFiles::copyBuffer(QList<QVXPhotoFile*>& buffer)
{
    PhotoCollection::copyBuffer(buffer);
}

void QVXPhotoFiles::loadImageInfoFromDatabase(CIsLoadCancled* cancel)
{
    // Held ids are not checked, so a second call appends the same rows again; loadPhotoRoll passes
    // true to skip them.
    loadRows("select * from %1 where fIsDeleted=0", cancel, false);
}

void QVXPhotoFiles::loadDeletedImageInfoFromDatabase()
{
    loadRows("select * from %1 where fIsDeleted=1 ", nullptr, false);
}

QStringList QVXPhotoFiles::getAllPhotoFilesTagList()
{
    return {};
}

QStringList QVXPhotoFiles::getAllPhotoFilesPlaceList()
{
    return {};
}
