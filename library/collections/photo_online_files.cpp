#include "library/collections/photo_online_files.h"

#include "library/collections/collection_factory.h"
#include "library/collections/photo_row_columns.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

#include <QSqlQuery>

#include <mutex>

using collections::OnTable;
using collections::Select;

namespace {

// Registered when the library loads, before any signal can be queued.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoOnlineFile*>("QVXPhotoOnlineFile*");

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.photoOnlineFiles = MakerOf<QVXPhotoOnlineFiles>(); });

// An "OnlineImageInfo" row read by column position, in the table's column order.
DBOnlineImageInfo OnlineImageInfoFromRow(const QSqlQuery& row)
{
    DBOnlineImageInfo info;
    collections::ReadPhotoLeadingColumns(row, info);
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

}  // namespace

QVXPhotoOnlineFiles::QVXPhotoOnlineFiles(QObject* parent) : QObject(parent) {}

QVXPhotoOnlineFiles::~QVXPhotoOnlineFiles() = default;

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
    if (!photoOnlineFile) return false;
    auto copy = std::unique_ptr<QVXPhotoOnlineFile>(new (std::nothrow) QVXPhotoOnlineFile);
    if (!copy) return false;
    *copy = *photoOnlineFile;
    const Items::Placed placed = m_items.append(std::move(copy));
    emit photoOnlineFileAdded(placed.index, placed.item);
    return true;
}

bool QVXPhotoOnlineFiles::updatePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile)
{
    const Items::Placed placed = photoOnlineFile ? m_items.assignTo(*photoOnlineFile) : Items::Placed{};
    emit photoOnlineFileUpdated(placed.index, placed.item);
    return true;
}

bool QVXPhotoOnlineFiles::deletePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile)
{
    if (photoOnlineFile) m_items.removeFirstWithId(photoOnlineFile->dbOnlineImageInfo.id);
    emit photoOnlineFileDeleted(photoOnlineFile);
    return true;
}

void QVXPhotoOnlineFiles::lockBuffer()
{
    m_items.mutex().lock();
}

void QVXPhotoOnlineFiles::unlockBuffer()
{
    m_items.mutex().unlock();
}

void QVXPhotoOnlineFiles::copyBuffer(QVector<QVXPhotoOnlineFile*>& buffer)
{
    buffer = m_items.itemsUnlocked();
}

void QVXPhotoOnlineFiles::copyBuffer(QList<QVXPhotoOnlineFile*>& buffer)
{
    const QVector<QVXPhotoOnlineFile*>& items = m_items.itemsUnlocked();
    buffer = QList<QVXPhotoOnlineFile*>(items.begin(), items.end());
}

void QVXPhotoOnlineFiles::loadRows(const char* select, CIsLoadCancled* cancel)
{
    OnlineImageInfoDB& infos = *getDatabaseService()->getOnlineImageInfoDB();
    QSqlQuery rows = Select(infos, OnTable(infos, select));
    bool cancelled = false;
    while (!cancelled && rows.next()) {
        auto item = std::unique_ptr<QVXPhotoOnlineFile>(new (std::nothrow) QVXPhotoOnlineFile);
        if (!item) return;
        item->dbOnlineImageInfo = OnlineImageInfoFromRow(rows);
        const Items::Placed placed = m_items.append(std::move(item));
        emit photoOnlineFileAdded(placed.index, placed.item);
        if (cancel) cancelled = cancel->isLoadCancled();
    }
}

void QVXPhotoOnlineFiles::loadOnlineImageInfoFromDatabase(CIsLoadCancled* cancel)
{
    loadRows("select * from %1 where fIsDeleted=0 ", cancel);
}

void QVXPhotoOnlineFiles::loadDeletedOnlineImageInfoFromDatabase()
{
    loadRows("select * from %1 where fIsDeleted=1 ", nullptr);
}

QStringList QVXPhotoOnlineFiles::getAllPhotoOnlineFilesTagList()
{
    return {};
}
