// The photos of the local catalogue of online albums in memory: QVXPhotoOnlineFile items loaded from
// "OnlineImageInfo", kept in step with it and its four thumbnail tables, every addition, update and
// removal announced by a signal. The folder scanner adds new photos from its own thread. As in the
// photo collection, a change of a held item is made and announced on the collection's thread;
// signals are emitted with the buffer lock released and reach receivers on other threads queued.
#pragma once

#include "library/collections/photo_collection.h"
#include "library/collections/photo_kinds.h"
#include "library/collections/photo_update_flag.h"

#include <QList>
#include <QObject>
#include <QVector>

// The same bits as QPhotoUpdateFlag, for the same columns of "OnlineImageInfo".
using QOnlinePhotoUpdateFlag = QPhotoUpdateFlag;

class QVXPhotoOnlineFiles : public QObject, private PhotoCollection<PhotoOnlineFileKind> {
    Q_OBJECT

public:
    explicit QVXPhotoOnlineFiles(QObject* parent = nullptr);
    ~QVXPhotoOnlineFiles() override;

    // The list, its lookups, its changes and its buffer access work as those of QVXPhotoFiles
    // (photo_collection.h serves both).
    int photoOnlineFilesCount();
    QVXPhotoOnlineFile* getPhotoOnlineFile(int index);
    QVXPhotoOnlineFile* findPhotoOnlineFile(QString& fullPath);
    int getPhotoOnlineFileIndex(QString& fullPath);
    QVXPhotoOnlineFile* findPhotoOnlineFileByID(int id);
    bool addPhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile);
    bool updatePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile);
    bool deletePhotoOnlineFile(QVXPhotoOnlineFile* photoOnlineFile);
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXPhotoOnlineFile*>& buffer);
    void copyBuffer(QList<QVXPhotoOnlineFile*>& buffer);

    // Append the rows outside the trash can (asking `cancel` after each row), or those in it.
    void loadOnlineImageInfoFromDatabase(CIsLoadCancled* cancel);
    void loadDeletedOnlineImageInfoFromDatabase();

    // The catalogue keeps no tag list: always empty.
    QStringList getAllPhotoOnlineFilesTagList();

    // Storing a photo by its path: a new one with its four thumbnails (added to the collection; all
    // or nothing, false when they were not written), a changed one (other time to the second, or
    // other size) rewritten in every writable column, an unchanged one left alone. The record
    // leaves with the id of its row.
    bool addPhotoOnlineFileToDB(DBOnlineImageInfo& info, DBOnlineImageThumbnail& mini, DBOnlineImageThumbnail& small,
                                DBOnlineImageThumbnail& medium, DBOnlineImageThumbnail& large);
    // Writes the flagged columns of the item's record to its row; once stored, the held item of that
    // id takes the item's record and is announced. Whether it was stored.
    bool updatePhotoOnlineFileToDB(QVXPhotoOnlineFile* photoOnlineFile, QOnlinePhotoUpdateFlag flags);

    // Trash can, restore and removal (rows, thumbnails and places in the online albums' lists); each
    // takes the item out of this collection.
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
    void announceAdded(int index, QVXPhotoOnlineFile* item) override { emit photoOnlineFileAdded(index, item); }
    void announceUpdated(int index, QVXPhotoOnlineFile* item) override { emit photoOnlineFileUpdated(index, item); }
    void announceDeleted(QVXPhotoOnlineFile* item) override { emit photoOnlineFileDeleted(item); }
};
