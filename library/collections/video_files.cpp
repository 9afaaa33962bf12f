/*
 * Holds the library's videos in memory and lets missing details be read later. The loads turn
 * selected rows into items and pass them to addPhotoFile, which keeps a copy and, if the thumbnail
 * is missing, marks it incomplete and restarts the worker. CompleteNextToDo takes a copy of one
 * incomplete item, has it read, and stores the result or just marks the item complete.
 * GetNextFileToDO searches the shared list under its mutex.
 */
#include "library/collections/video_files.h"

#include "library/collections/collection_factory.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"
#include "library/storage/sql_value.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <memory>
#include <mutex>

namespace {

// Registered when the library loads, before any signal can be queued.
[[maybe_unused]] const int registered = qRegisterMetaType<QVXVideoFile*>("QVXVideoFile*");

const CollectionRegistration registration(
    [](CollectionFactory& factory) { factory.videoFiles = MakerOf<QVXVideoFiles>(); });

// A static inside the function is built on first use, so a maker can be set even during the
// start-up of another source file. It is empty until then.
VideoToDoWorkerMaker& WorkerMaker()
{
    static VideoToDoWorkerMaker maker;
    return maker;
}

// The select lists of the loads: the roll leaves out fIsCaptured (all its rows are captured).
constexpr const char* kLibrarySelect =
    "select id,name,description,fullPath,fileSize,format,createDate,accessDate,modifyDate,rating,resolutionX,"
    "resolutionY,duration,aspectRatioX,aspectRatioY,artist,genre,thumbnail,year,lastPlayed,mostPlayed,fIsEdited,"
    "originalPath,fIsDeleted,fIsCaptured,markIn,markOut from %1 where fIsDeleted=0 ";
constexpr const char* kRollSelect =
    "select id,name,description,fullPath,fileSize,format,createDate,accessDate,modifyDate,rating,resolutionX,"
    "resolutionY,duration,aspectRatioX,aspectRatioY,artist,genre,thumbnail,year,lastPlayed,mostPlayed,fIsEdited,"
    "originalPath,fIsDeleted,markIn,markOut from %1 where fIsCaptured=1 and fIsDeleted=0 ";
constexpr const char* kTrashSelect =
    "select id,name,description,fullPath,fileSize,format,createDate,accessDate,modifyDate,rating,resolutionX,"
    "resolutionY,duration,aspectRatioX,aspectRatioY,artist,genre,thumbnail,year,lastPlayed,mostPlayed,fIsEdited,"
    "originalPath,fIsDeleted,fIsCaptured,markIn,markOut from %1 where fIsDeleted=1";

// Columns are read by position, so the order of these calls must match the select lists. With
// capturedColumn false, markIn is column 24 instead of 25; reading fIsCaptured there would shift
// both marks by one.
void ReadRow(const QSqlQuery& row, bool capturedColumn, DBVideoInfo& v)
{
    using storage::DateTimeFromSql;
    int c = 0;
    auto next = [&] { return row.value(c++); };
    v.id = next().toInt();
    v.name = next().toString();
    v.description = next().toString();
    v.fullPath = next().toString();
    v.fileSize = qint64(next().toULongLong());
    v.format = next().toString();
    v.createDate = DateTimeFromSql(next());
    v.accessDate = DateTimeFromSql(next());
    v.modifyDate = DateTimeFromSql(next());
    v.rating = next().toInt();
    v.resolutionX = next().toInt();
    v.resolutionY = next().toInt();
    v.duration = next().toInt();
    v.aspectRatioX = next().toInt();
    v.aspectRatioY = next().toInt();
    v.artist = next().toString();
    v.genre = next().toString();
    v.thumbnail = next().toByteArray();
    v.year = next().toInt();
    v.lastPlayed = DateTimeFromSql(next());
    v.mostPlayed = next().toInt();
    v.fIsEdited = next().toInt() != 0;
    v.originalPath = next().toString();
    v.fIsDeleted = next().toInt() != 0;
    v.fIsCaptured = capturedColumn ? next().toInt() != 0 : true;
    v.markIn = next().toInt();
    v.markOut = next().toInt();
}

}  // namespace

void SetVideoToDoWorkerMaker(VideoToDoWorkerMaker maker)
{
    WorkerMaker() = std::move(maker);
}

QVXVideoFiles::QVXVideoFiles(QObject* parent) : QObject(parent)
{
    // The maker is looked up only here: one set later gives existing collections no worker, and
    // restartWorker then does nothing for them.
    if (WorkerMaker()) m_worker = WorkerMaker()(this);
}

QVXVideoFiles::~QVXVideoFiles()
{
    // The worker works on this collection until its thread has ended.
    m_worker.reset();
}

int QVXVideoFiles::photoFilesCount()
{
    return m_items.count();
}

QVXVideoFile* QVXVideoFiles::getPhotoFile(int index)
{
    return m_items.at(index);
}

QVXVideoFile* QVXVideoFiles::findPhotoFile(QString& fullPath)
{
    return m_items.findByPath(fullPath);
}

int QVXVideoFiles::getPhotoFileIndex(QString& fullPath)
{
    return m_items.indexOfPath(fullPath);
}

QVXVideoFile* QVXVideoFiles::findPhotoFileByID(int id)
{
    return m_items.findById(id);
}

bool QVXVideoFiles::addPhotoFile(QVXVideoFile* photoFile)
{
    if (!photoFile) return false;
    auto copy = std::unique_ptr<QVXVideoFile>(new (std::nothrow) QVXVideoFile);
    if (!copy) return false;
    // The copy is filled inside the function given to copyOf; the 0 is only there to return
    // something.
    m_items.copyOf(*photoFile, [&](const QVXVideoFile& item) {
        *copy = item;
        return 0;
    });
    copy->fileExists = QFileInfo::exists(copy->videoInfo.fullPath);
    // A null thumbnail marks a video whose information is still to be read. Videos in the trash
    // are left out.
    const bool toDo = copy->videoInfo.thumbnail.isNull() && !copy->videoInfo.fIsDeleted;
    // The flag is set before the item joins the list, where GetNextFileToDO can find it from
    // another thread.
    if (toDo) copy->infoComplete = false;
    const Items::Placed placed = m_items.append(std::move(copy));
    // This comes after the append, so that the restarted worker can find the new item.
    if (toDo) restartWorker();
    emit photoFileAdded(placed.index, placed.item);
    return true;
}

bool QVXVideoFiles::updatePhotoFile(QVXVideoFile* photoFile)
{
    if (!photoFile) return true;
    // The function below shares ownership of this copy, so it does not depend on photoFile staying
    // alive.
    const auto source =
        std::make_shared<QVXVideoFile>(m_items.copyOf(*photoFile, [](const QVXVideoFile& item) { return item; }));
    changeHeld(source->videoInfo.id, source->infoComplete, [source](QVXVideoFile& held) { held = *source; });
    return true;
}

bool QVXVideoFiles::deletePhotoFile(QVXVideoFile* photoFile)
{
    // The match goes by id, so photoFile may be a copy of the held item. The signal carries the
    // caller's pointer, and is sent only when something was removed.
    return photoFile && m_items.removeFirstWithId(photoFile->videoInfo.id, [&](bool removed) {
        if (removed) emit photoFileDeleted(photoFile);
    });
}

void QVXVideoFiles::lockBuffer()
{
    m_items.mutex().lock();
}

void QVXVideoFiles::unlockBuffer()
{
    m_items.mutex().unlock();
}

void QVXVideoFiles::copyBuffer(QVector<QVXVideoFile*>& buffer)
{
    // Takes no lock itself: call it between lockBuffer and unlockBuffer. Only the pointers are
    // copied, not the videos.
    buffer = m_items.itemsUnlocked();
}

void QVXVideoFiles::copyBuffer(QList<QVXVideoFile*>& buffer)
{
    buffer = m_items.itemsUnlocked().toList();
}

void QVXVideoFiles::loadRows(const char* select, bool capturedColumn, bool skipHeldIds)
{
    VideoInfoDB& videos = *getDatabaseService()->getVideoInfoDB();
    QSqlQuery rows = collections::Select(videos, collections::OnTable(videos, select));
    // A captured video outside the trash matches both the library and the roll select, so loading
    // the roll after the library must skip it. The ids are collected once, before the first row is
    // added.
    const QSet<int> held = skipHeldIds ? m_items.heldIds() : QSet<int>();
    while (rows.next()) {
        if (held.contains(rows.value(0).toInt())) continue;
        QVXVideoFile item;
        ReadRow(rows, capturedColumn, item.videoInfo);
        // The local item can be reused per row because addPhotoFile keeps its own copy. It fails
        // here only when memory runs out, which ends the load.
        if (!addPhotoFile(&item)) break;
    }
}

void QVXVideoFiles::loadImageInfoFromDatabase()
{
    // Held ids are not checked here, unlike in the two loads below.
    loadRows(kLibrarySelect, true, false);
}

void QVXVideoFiles::loadVideoRoll()
{
    loadRows(kRollSelect, false, true);
}

void QVXVideoFiles::loadTrashCan()
{
    loadRows(kTrashSelect, true, true);
}

// Hands out a copy that the caller must delete, or null when nothing is left to do, so the reading
// can go on without holding the mutex.
QVXVideoFile* QVXVideoFiles::GetNextFileToDO()
{
    std::lock_guard lock(m_items.mutex());
    for (QVXVideoFile* item : m_items.itemsUnlocked()) {
        // Ids in m_completing are passed over even though their held item still counts as
        // incomplete.
        if (!item || item->infoComplete || m_completing.contains(item->videoInfo.id)) continue;
        auto* copy = new (std::nothrow) QVXVideoFile(*item);
        // Each video handed out asks for another turn, which reaches the next one; a turn that
        // finds none asks for no more.
        if (copy) restartWorker();
        return copy;
    }
    return nullptr;
}

void QVXVideoFiles::completeToDo(QVXVideoFile* photoFile)
{
    if (!photoFile) return;
    changeHeld(photoFile->videoInfo.id, true, [](QVXVideoFile& held) { held.infoComplete = true; });
}

void QVXVideoFiles::restartWorker()
{
    if (m_worker) m_worker->Restart();
}

// Handles one video per call. True means that one was taken, even if reading it failed; false
// means that none was waiting.
bool CompleteNextToDo(QVXVideoFiles& videos, const std::function<bool(QVXVideoFile&)>& read)
{
    const std::unique_ptr<QVXVideoFile> video(videos.GetNextFileToDO());
    if (!video) return false;
    // Set before the reading and writing, so the copy that is stored no longer counts as waiting.
    // If either fails, completeToDo marks the held item instead; otherwise an unreadable video
    // would be handed out again and again.
    video->infoComplete = true;
    // Only what was read is written, so a change made to the video meanwhile stays.
    if (!read(*video) || !videos.updatePhotoFileToDB(video.get(), VideoUpdate::ReadInformation))
        videos.completeToDo(video.get());
    return true;
}
