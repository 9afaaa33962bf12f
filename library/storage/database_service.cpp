/*
 * Opens, creates and closes the library's tables, one side (photo or video) at a time for the
 * calling thread. Initialize pushes the side onto a per-thread stack, opens the tables of that
 * side, then creates them and gathers the files that failed. UnInitialize pops the latest side and
 * closes its tables, so the two calls must be paired on the same thread. The mutex guards only the
 * stacks and is released before database work starts.
 */
#include "library/storage/database_service.h"

#include "library/storage/storage_log.h"
#include "library/storage/thread_identity.h"

#include <QMutexLocker>

namespace {

// Being a template, it reaches the createIndex of the concrete table type. The indexes are tried
// even when createTable fails, and only the result of createTable is reported.
template <class Table>
bool CreateWithIndex(Table& table)
{
    const bool created = table.createTable();
    table.createIndex();
    return created;
}

// The files of the tables that could not be opened or created, each once.
class FailedFiles {
public:
    void note(const SQLiteDatabase& table, bool succeeded)
    {
        if (succeeded) return;
        const QString path = table.getDatabasePath();
        // A table without a path is listed under its database name, so the failure still shows up.
        const QString file = path.isEmpty() ? table.getDatabaseName() : path;
        // Tables can share a file: if AlbumInfo and AlbumFileList both fail, PhotoAlbumInfo.db is
        // listed once.
        if (!m_files.contains(file)) m_files.append(file);
    }
    const QStringList& files() const { return m_files; }

private:
    QStringList m_files;
};

}  // namespace

DatabaseService::DatabaseService() = default;

// Connections are not closed here: each belongs to its thread.
DatabaseService::~DatabaseService() = default;

// UnInitialize closes by this list while Initialize opens by the one below, so both must hold the
// same tables. A new photo table also needs a place in one of the create calls in Initialize.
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

QStringList DatabaseService::Initialize(bool photo)
{
    {
        QMutexLocker lock(&m_sidesMutex);
        // Recorded before anything is opened, so a side with failed tables can still be undone.
        // The first call of a thread creates its stack here.
        m_openSides[storage::CurrentThread().serial].push_back(photo);
    }
    FailedFiles failed;
    if (photo) {
        for (SQLiteDatabase* table : photoTablesInOpeningOrder()) failed.note(*table, table->openConnection());
        // In creation order: a table, or a table followed at once by its indexes.
        const auto create = [&](auto&... tables) { (failed.note(tables, tables.createTable()), ...); };
        // The comma fold runs left to right, so the order of the arguments is the order of
        // creation, and a failed table does not stop those after it.
        const auto createIndexed = [&](auto&... tables) { (failed.note(tables, CreateWithIndex(tables)), ...); };
        create(m_albumFileList, m_albumInfo);
        createIndexed(m_imageInfo, m_imageThumbnailMini, m_imageThumbnailSmall, m_imageThumbnailMedium,
                      m_imageThumbnailLarge);
        create(m_imageFaceInfo, m_peopleFace, m_peopleGroup, m_peopleGroupPeopleList, m_peopleInfo);
        createIndexed(m_addrList, m_tagList);
        create(m_onlineAlbumFileList, m_onlineAlbumInfo);
        createIndexed(m_onlineImageInfo, m_onlineImageThumbnailMini, m_onlineImageThumbnailSmall,
                      m_onlineImageThumbnailMedium, m_onlineImageThumbnailLarge);
    } else {
        for (SQLiteDatabase* table : videoTables()) failed.note(*table, table->openConnection());
        for (SQLiteDatabase* table : videoTables()) failed.note(*table, table->createTable());
    }
    if (!failed.files().isEmpty())
        qCWarning(lcStorage).noquote() << "the library cannot use" << failed.files().join(QStringLiteral(", "))
                                       << "(damaged, unreadable or not writable); the files are left as they are";
    return failed.files();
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
        // After Initialize(true) and Initialize(false) the stack is {true, false}: the first
        // UnInitialize closes the video tables, the second the photo tables.
        photo = found->second.back();
        found->second.pop_back();
        // Removing an emptied stack keeps every stored one non-empty, which the call to back()
        // above relies on.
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
