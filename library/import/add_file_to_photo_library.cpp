#include "library/import/add_file_to_photo_library.h"

#include "library/collections/photo_files.h"
#include "library/collections/stored_photo.h"
#include "library/collections/table_group.h"
#include "library/import/import_log.h"
#include "library/import/import_records.h"
#include "library/import/photo_exif_fields.h"
#include "library/storage/database_service.h"

#include <array>

namespace {

// The thumbnail boxes, Mini to Large, in the order their rows are made and stored.
constexpr std::array<int, 4> kThumbnailBoxes = {64, 128, 256, 384};

}  // namespace

AddFileToPhotoLibrary::AddFileToPhotoLibrary() = default;

AddFileToPhotoLibrary::~AddFileToPhotoLibrary()
{
    wait();
}

bool AddFileToPhotoLibrary::Start(QString path)
{
    QList<QString> batch{path};
    return Start2(batch);
}

bool AddFileToPhotoLibrary::Start2(QList<QString>& paths)
{
    wait();  // the batch is the running thread's until it ends
    m_files = paths;
    m_stop = false;
    start(QThread::IdlePriority);
    return true;
}

bool AddFileToPhotoLibrary::Stop()
{
    m_stop = true;
    wait();
    return true;
}

void AddFileToPhotoLibrary::LoadPhotoGPSInfo(QString path, QString& latitude, QString& longitude, QString& altitude)
{
    ::LoadPhotoGPSInfo(path, latitude, longitude, altitude);
}

void AddFileToPhotoLibrary::run()
{
    addPhotoFiles(m_files);
}

bool AddFileToPhotoLibrary::addPhotoFiles(QList<QString>& files)
{
    DatabaseService* service = getDatabaseService();
    if (!service) return false;
    service->Initialize(true);
    const std::array<SQLiteDatabase*, 5> tables = {service->getImageInfoDB(), service->getImageThumbnailMiniDB(),
                                                   service->getImageThumbnailSmallDB(), service->getImageThumbnailMediumDB(),
                                                   service->getImageThumbnailLargeDB()};
    for (SQLiteDatabase* table : tables) {
        if (!table) {
            service->UnInitialize();
            return false;
        }
    }
    collections::OpenConnections(tables);
    // The rows are made from the files and can be made again: a commit need not wait for the disk.
    collections::SetSynchronous(tables, collections::kSynchronousNormal);
    for (const QString& path : files) addPhotoFile(QFileInfo(path));
    collections::CloseConnections(tables);
    service->UnInitialize();
    return true;
}

void AddFileToPhotoLibrary::addPhotoFile(const QFileInfo& file)
{
    if (!file.isFile()) {
        qCDebug(lcImport) << "not imported, no such file:" << file.filePath();
        return;
    }
    DBImageInfo info;
    getDBImageInfoFromImageFile(file, info);
    info.fIsPhotoRoll = true;
    // A picture whose row already has the file's time and size is stored: nothing to make.
    const collections::StoredPhoto stored = collections::FindStoredPhoto(*getDatabaseService()->getImageInfoDB(), info.fullPath);
    if (stored.found && !collections::PhotoChanged(stored, info)) return;

    const std::vector<QByteArray> bmps = PictureThumbnails(info.fullPath, kThumbnailBoxes);
    if (bmps.front().isEmpty()) {
        qCDebug(lcImport) << "not imported, not a picture that can be read:" << file.filePath();
        return;
    }
    std::array<DBImageThumbnail, 4> thumbnails;
    for (std::size_t size = 0; size < thumbnails.size(); ++size)
        getDBImageThumbnailFromImageFile(file, thumbnails[size], bmps[size]);
    QVXPhotoFiles writer;
    writer._savePhotoFileToDB(info, thumbnails[0], thumbnails[1], thumbnails[2], thumbnails[3]);
    // A changed picture's row is updated in place; its thumbnails are those of the new file.
    if (stored.found) writer.saveThumbnail(thumbnails[0], thumbnails[1], thumbnails[2], thumbnails[3]);
}

void AddFileToPhotoLibrary::getDBImageInfoFromImageFile(const QFileInfo& file, DBImageInfo& info)
{
    FillPictureFileFields(file, info);
    info.mediaRating = 0;
    ReadPhotoExifFields(info.fullPath, info);
}

void AddFileToPhotoLibrary::getDBImageThumbnailFromImageFile(const QFileInfo& file, DBImageThumbnail& thumbnail,
                                                             const QByteArray& bmp)
{
    FillThumbnailRecord(file, thumbnail, bmp);
}
