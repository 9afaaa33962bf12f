#include "library/collections/photo_files.h"

#include "library/collections/collection_factory.h"
#include "library/collections/photo_row_columns.h"
#include "library/collections/photo_tables.h"
#include "library/collections/table_sql.h"

#include <QSqlQuery>

#include <mutex>

using collections::OnTable;
using collections::Select;

namespace {

// Registered when the library loads, before any signal can be queued.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoFile*>("QVXPhotoFile*");

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.photoFiles = MakerOf<QVXPhotoFiles>(); });

// An "ImageInfo" row read by column position, in the table's column order.
DBImageInfo ImageInfoFromRow(const QSqlQuery& row)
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

}  // namespace

QVXPhotoFiles::QVXPhotoFiles(QObject* parent) : QObject(parent) {}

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

void QVXPhotoFiles::add(std::unique_ptr<QVXPhotoFile> item)
{
    const Items::Placed placed = m_items.append(std::move(item));
    emit photoFileAdded(placed.index, placed.item);
}

bool QVXPhotoFiles::addPhotoFile(QVXPhotoFile* photoFile)
{
    if (!photoFile) return false;
    auto copy = std::unique_ptr<QVXPhotoFile>(new (std::nothrow) QVXPhotoFile);
    if (!copy) return false;
    *copy = *photoFile;
    add(std::move(copy));
    return true;
}

bool QVXPhotoFiles::updatePhotoFile(QVXPhotoFile* photoFile)
{
    const Items::Placed placed = photoFile ? m_items.assignTo(*photoFile) : Items::Placed{};
    emit photoFileUpdated(placed.index, placed.item);
    return true;
}

bool QVXPhotoFiles::deletePhotoFile(QVXPhotoFile* photoFile)
{
    if (photoFile) m_items.removeFirstWithId(photoFile->dbImageInfo.id);
    emit photoFileDeleted(photoFile);
    return true;
}

bool QVXPhotoFiles::updatePhotoFile4FaceDetected(QVXPhotoFile*)
{
    return true;
}

void QVXPhotoFiles::lockBuffer()
{
    m_items.mutex().lock();
}

void QVXPhotoFiles::unlockBuffer()
{
    m_items.mutex().unlock();
}

void QVXPhotoFiles::copyBuffer(QVector<QVXPhotoFile*>& buffer)
{
    buffer = m_items.itemsUnlocked();
}

void QVXPhotoFiles::copyBuffer(QList<QVXPhotoFile*>& buffer)
{
    const QVector<QVXPhotoFile*>& items = m_items.itemsUnlocked();
    buffer = QList<QVXPhotoFile*>(items.begin(), items.end());
}

void QVXPhotoFiles::loadRows(const char* select, CIsLoadCancled* cancel, bool skipHeldIds)
{
    ImageInfoDB& infos = ImageInfoTable();
    QSqlQuery rows = Select(infos, OnTable(infos, select));
    bool cancelled = false;
    while (!cancelled && rows.next()) {
        if (skipHeldIds && m_items.findById(rows.value(0).toInt())) continue;
        auto item = std::unique_ptr<QVXPhotoFile>(new (std::nothrow) QVXPhotoFile);
        if (!item) return;
        item->dbImageInfo = ImageInfoFromRow(rows);
        add(std::move(item));
        if (cancel) cancelled = cancel->isLoadCancled();
    }
}

void QVXPhotoFiles::loadImageInfoFromDatabase(CIsLoadCancled* cancel)
{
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
