// The photos of the local catalogue of online albums in memory: QVXPhotoOnlineFile items loaded from
// "OnlineImageInfo", kept in step with it and its four thumbnail tables, every addition, update and
// removal announced by a signal. The folder scanner adds new photos from its own thread; signals are
// emitted with the buffer lock released and reach receivers on other threads queued.
#pragma once

#include "library/collections/load_cancel.h"
#include "library/collections/owned_item_list.h"
#include "library/collections/photo_online_file.h"
#include "library/collections/photo_update_flag.h"

#include <QList>
#include <QObject>
#include <QVector>

// The same bits as QPhotoUpdateFlag, for the same columns of "OnlineImageInfo".
using QOnlinePhotoUpdateFlag = QPhotoUpdateFlag;

struct PhotoOnlineFileKeys {
    static int id(const QVXPhotoOnlineFile& item) { return item.dbOnlineImageInfo.id; }
    static QString path(const QVXPhotoOnlineFile& item) { return item.dbOnlineImageInfo.fullPath; }
};

class QVXPhotoOnlineFiles : public QObject {
    Q_OBJECT

public:
    explicit QVXPhotoOnlineFiles(QObject* parent = nullptr);
    ~QVXPhotoOnlineFiles() override;

    // Contents. Items stay the collection's: a removed item stays readable until the collection goes.
    int photoOnlineFilesCount();
    QVXPhotoOnlineFile* getPhotoOnlineFile(int index);  // null outside 0 to count - 1
    // The first item with that exact (case-sensitive) path, its index, the first with that id.
    QVXPhotoOnlineFile* findPhotoOnlineFile(QString& fullPath);
    int getPhotoOnlineFileIndex(QString& fullPath);
    QVXPhotoOnlineFile* findPhotoOnlineFileByID(int id);

    // Stores a copy of the item (record only) and announces it; false when it cannot be allocated.
    bool addPhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile);
    // Copies the item's record into the first stored item with its id; announces the index and the
    // stored item, or -1 and null when none has the id. Always true.
    bool updatePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile);
    // Takes the first stored item with the item's id out of the list and announces the argument.
    bool deletePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile);

    // For a caller that reads many items in one go: copyBuffer takes no lock of its own, so the
    // caller holds lockBuffer around it and calls nothing else of the collection meanwhile.
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXPhotoOnlineFile*>& buffer);
    void copyBuffer(QList<QVXPhotoOnlineFile*>& buffer);

    // Append the rows outside the trash can (asking `cancel` after each row), or those in it.
    void loadOnlineImageInfoFromDatabase(CIsLoadCancled* cancel);
    void loadDeletedOnlineImageInfoFromDatabase();

    // The catalogue keeps no tag list: always empty.
    QStringList getAllPhotoOnlineFilesTagList();

    // Storing a photo by its path: a new one with its four thumbnails (added to the collection), a
    // changed one (other time to the second, or other size) rewritten in every writable column, an
    // unchanged one left alone. The record leaves with the id of its row.
    bool addPhotoOnlineFileToDB(DBOnlineImageInfo& info, DBOnlineImageThumbnail& mini, DBOnlineImageThumbnail& small,
                                DBOnlineImageThumbnail& medium, DBOnlineImageThumbnail& large);
    // Writes the flagged columns of the item's record to its row; once stored, the held item of that
    // id takes the item's record and is announced. Whether it was stored.
    bool updatePhotoOnlineFileToDB(QVXPhotoOnlineFile* photoOnlineFile, QOnlinePhotoUpdateFlag flags);

    // Trash can, restore and removal (rows and thumbnails); each takes the item out of this collection.
    bool sendPhotoOnlineFileToTrashcan(QVXPhotoOnlineFile* photoOnlineFile);
    bool restorePhotoOnlineFileToLib(QVXPhotoOnlineFile* photoOnlineFile);
    bool deletePhotoOnlineFileFromDB(QVXPhotoOnlineFile* photoOnlineFile);
    // Writes the four thumbnails of a photo whose local file was lost and, once all four are
    // written, drops the item's cached pictures and writes the flagged columns.
    bool restoreDBImageInfo4LostOnlineFile(QVXPhotoOnlineFile* photoOnlineFile, DBOnlineImageThumbnail& mini,
                                           DBOnlineImageThumbnail& small, DBOnlineImageThumbnail& medium,
                                           DBOnlineImageThumbnail& large, QOnlinePhotoUpdateFlag flags);

    // Over the calling thread's connections of "OnlineImageInfo" and the four thumbnail tables.
    void beginTransaction();
    void endTransaction();
    void synchronousOff();
    void synchronousOn();
    void threadOpenConnection();
    void threadCloseConnection();

signals:
    void photoOnlineFileAdded(int iIndex, QVXPhotoOnlineFile* pPhotoOnlineFile);
    void photoOnlineFileUpdated(int iIndex, QVXPhotoOnlineFile* pPhotoOnlineFile);
    void photoOnlineFileDeleted(QVXPhotoOnlineFile* pPhotoOnlineFile);
    void isLoadDatabaseCanceled(bool& bCanceled);

private:
    using Items = OwnedItemList<QVXPhotoOnlineFile, PhotoOnlineFileKeys>;

    // Appends every row of `select`; asks `cancel` after each row.
    void loadRows(const char* select, CIsLoadCancled* cancel);
    // The four thumbnail rows, each replacing the row of its path; whether all four were written.
    bool saveThumbnails(DBOnlineImageThumbnail& mini, DBOnlineImageThumbnail& small, DBOnlineImageThumbnail& medium,
                        DBOnlineImageThumbnail& large);
    bool setTrashMark(QVXPhotoOnlineFile* photoOnlineFile, bool inTrash);

    Items m_items;
};
