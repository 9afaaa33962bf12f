#include "library/storage/database_service.h"

#include "library/storage/storage_log.h"
#include "library/storage/thread_identity.h"

#include <QMutexLocker>

namespace {

template <class Table>
void CreateWithIndex(Table& table)
{
    table.createTable();
    table.createIndex();
}

}  // namespace

DatabaseService::DatabaseService() = default;

// Connections are not closed here: each belongs to its thread.
DatabaseService::~DatabaseService() = default;

std::vector<SQLiteDatabase*> DatabaseService::photoTablesInCreationOrder()
{
    return {&m_albumFileList,       &m_albumInfo,           &m_imageInfo,
            &m_imageThumbnailMini,  &m_imageThumbnailSmall, &m_imageThumbnailMedium,
            &m_imageThumbnailLarge, &m_imageFaceInfo,       &m_peopleFace,
            &m_peopleGroup,         &m_peopleGroupPeopleList, &m_peopleInfo,
            &m_addrList,            &m_tagList,             &m_onlineAlbumFileList,
            &m_onlineAlbumInfo,     &m_onlineImageInfo,     &m_onlineImageThumbnailMini,
            &m_onlineImageThumbnailSmall, &m_onlineImageThumbnailMedium, &m_onlineImageThumbnailLarge};
}

// The creation order, but with the tag and address tables last.
std::vector<SQLiteDatabase*> DatabaseService::photoTablesInOpeningOrder()
{
    return {&m_albumFileList,       &m_albumInfo,           &m_imageInfo,
            &m_imageThumbnailMini,  &m_imageThumbnailSmall, &m_imageThumbnailMedium,
            &m_imageThumbnailLarge, &m_imageFaceInfo,       &m_peopleFace,
            &m_peopleGroup,         &m_peopleGroupPeopleList, &m_peopleInfo,
            &m_onlineAlbumFileList, &m_onlineAlbumInfo,     &m_onlineImageInfo,
            &m_onlineImageThumbnailMini, &m_onlineImageThumbnailSmall, &m_onlineImageThumbnailMedium,
            &m_onlineImageThumbnailLarge, &m_addrList,      &m_tagList};
}

std::vector<SQLiteDatabase*> DatabaseService::videoTables()
{
    return {&m_videoInfo, &m_videoPlayList, &m_videoPlayListMapping};
}

void DatabaseService::createPhotoSide()
{
    m_albumFileList.createTable();
    m_albumInfo.createTable();
    CreateWithIndex(m_imageInfo);
    CreateWithIndex(m_imageThumbnailMini);
    CreateWithIndex(m_imageThumbnailSmall);
    CreateWithIndex(m_imageThumbnailMedium);
    CreateWithIndex(m_imageThumbnailLarge);
    m_imageFaceInfo.createTable();
    m_peopleFace.createTable();
    m_peopleGroup.createTable();
    m_peopleGroupPeopleList.createTable();
    m_peopleInfo.createTable();
    CreateWithIndex(m_addrList);
    CreateWithIndex(m_tagList);
    m_onlineAlbumFileList.createTable();
    m_onlineAlbumInfo.createTable();
    CreateWithIndex(m_onlineImageInfo);
    CreateWithIndex(m_onlineImageThumbnailMini);
    CreateWithIndex(m_onlineImageThumbnailSmall);
    CreateWithIndex(m_onlineImageThumbnailMedium);
    CreateWithIndex(m_onlineImageThumbnailLarge);
}

void DatabaseService::Initialize(bool photo)
{
    {
        QMutexLocker lock(&m_sidesMutex);
        m_openSides[storage::CurrentThread().serial].push_back(photo);
    }
    if (photo) {
        for (SQLiteDatabase* table : photoTablesInOpeningOrder()) table->openConnection();
        createPhotoSide();
    } else {
        for (SQLiteDatabase* table : videoTables()) table->openConnection();
        for (SQLiteDatabase* table : videoTables()) table->createTable();
    }
}

void DatabaseService::UnInitialize()
{
    bool photo = true;
    {
        QMutexLocker lock(&m_sidesMutex);
        auto found = m_openSides.find(storage::CurrentThread().serial);
        if (found == m_openSides.end()) {
            qCDebug(lcStorage) << "UnInitialize without an Initialize on this thread";
            return;
        }
        photo = found->second.back();
        found->second.pop_back();
        if (found->second.empty()) m_openSides.erase(found);
    }
    for (SQLiteDatabase* table : photo ? photoTablesInCreationOrder() : videoTables()) table->closeConnection();
}

namespace {
DatabaseService theService;
}

DatabaseService* getDatabaseService()
{
    return &theService;
}
