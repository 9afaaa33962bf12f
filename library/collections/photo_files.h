// The library's photos in memory: QVXPhotoFile items loaded from "ImageInfo", kept in step with it,
// every addition, update and removal announced by a signal. The service root holds two: the library
// and the trash can. Workers (the folder scanner, the import threads) call it from their own threads:
// a change of a held item is handed to the collection's thread and made and announced there, since
// the views read the items there; additions and removals are announced on the calling thread and
// reach receivers on other threads queued. Signals are emitted with the buffer lock released, so a
// receiver may call back into the collection.
#pragma once

#include "library/collections/photo_collection.h"
#include "library/collections/photo_kinds.h"
#include "library/collections/photo_update_flag.h"
#include "library/storage/image_thumbnail_db.h"

#include <QList>
#include <QObject>
#include <QVector>

class QVXPhotoFiles : public QObject, private PhotoCollection<PhotoFileKind> {
    Q_OBJECT

public:
    explicit QVXPhotoFiles(QObject* parent = nullptr);
    ~QVXPhotoFiles() override;

    // Contents. Items stay the collection's: a removed item stays readable until the notices queued
    // to the collection's thread before its removal have been delivered there.
    int photoFilesCount();
    QVXPhotoFile* getPhotoFile(int index);  // null outside 0 to count - 1
    // The first item with that exact (case-sensitive) path, its index, the first with that id.
    QVXPhotoFile* findPhotoFile(QString& fullPath);
    int getPhotoFileIndex(QString& fullPath);
    QVXPhotoFile* findPhotoFileByID(int id);

    // Stores a copy of the item (record only) and announces it; false when it cannot be allocated.
    bool addPhotoFile(QVXPhotoFile* photoFile);
    // Copies the item's record into the first stored item with its id; announces the index and the
    // stored item, or -1 and null when none has the id, on the collection's thread. Always true.
    bool updatePhotoFile(QVXPhotoFile* photoFile);
    // Takes the first stored item with the item's id out of the list and announces the argument.
    bool deletePhotoFile(QVXPhotoFile* photoFile);
    bool updatePhotoFile4FaceDetected(QVXPhotoFile* photoFile);

    // For a caller that reads many items in one go: copyBuffer takes no lock of its own, so the
    // caller holds lockBuffer around it and calls nothing else of the collection meanwhile.
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXPhotoFile*>& buffer);
    void copyBuffer(QList<QVXPhotoFile*>& buffer);

    // Append the rows outside the trash can (asking `cancel` after each row), or those in it.
    void loadImageInfoFromDatabase(CIsLoadCancled* cancel);
    void loadDeletedImageInfoFromDatabase();

    QStringList getAllPhotoFilesTagList();
    QStringList getAllPhotoFilesPlaceList();

    // Storing a photo: the decision by path between new, changed, unchanged and in the trash can.
    // Both leave the stored row's id in the record's id. A new photo's row and thumbnail rows are
    // written all or nothing; false when they were not.
    bool addPhotoFileToDB(DBImageInfo& info, DBImageThumbnail& mini, DBImageThumbnail& small,
                          DBImageThumbnail& medium, DBImageThumbnail& large);
    bool _savePhotoFileToDB(DBImageInfo& info, DBImageThumbnail& mini, DBImageThumbnail& small,
                            DBImageThumbnail& medium, DBImageThumbnail& large);
    // Writes the four thumbnail rows (replacing those of the same path); true when all four were written.
    bool saveThumbnail(DBImageThumbnail& mini, DBImageThumbnail& small, DBImageThumbnail& medium,
                       DBImageThumbnail& large);

    // Writing chosen columns of a stored photo (PhotoUpdate bits).
    bool updatePhotoFileToDB(QVXPhotoFile* photoFile, QPhotoUpdateFlag flags);
    bool updatePhotoFileToDB(DBImageInfo& info, QPhotoUpdateFlag flags);
    bool saveRotateAngle(QVXPhotoFile* photoFile, QPhotoUpdateFlag flags);

    // Trash can, restore and removal.
    bool sendPhotoFileToTrashcan(QVXPhotoFile* photoFile);
    bool restorePhotoFileToLib(QVXPhotoFile* photoFile);
    bool deletePhotoFileFromDB(QVXPhotoFile* photoFile);
    bool restoreDBImageInfo4LostImageFile(QVXPhotoFile* photoFile, DBImageThumbnail& mini, DBImageThumbnail& small,
                                          DBImageThumbnail& medium, DBImageThumbnail& large, QPhotoUpdateFlag flags);

    // The photo roll (the camera's captures) and edited photos.
    void loadPhotoRoll();
    bool isPhotoRoll(QString& fullPath);
    int getLatestPhotoRollID();
    bool saveModifiedPhoto(QVXPhotoFile* photoFile, QString& newPath, bool isOriginal, DBImageThumbnail& mini,
                           DBImageThumbnail& small, DBImageThumbnail& medium, DBImageThumbnail& large);
    bool HasTitle(QString& title);

    // Over the calling thread's connections of "ImageInfo" and the four thumbnail tables.
    void beginTransaction();
    void endTransaction();
    void synchronousOff();
    void synchronousOn();
    void threadOpenConnection();
    void threadCloseConnection();

signals:
    void photoFileAdded(int iIndex, QVXPhotoFile* pPhotoFile);
    void photoFileUpdated(int iIndex, QVXPhotoFile* pPhotoFile);
    void photoFileDeleted(QVXPhotoFile* pPhotoFile);
    void isLoadDatabaseCanceled(bool& bCanceled);
    void sgnSelPhotoFile(QVXPhotoFile* pPhotoFile, bool bSelected);

private:
    void announceAdded(int index, QVXPhotoFile* item) override { emit photoFileAdded(index, item); }
    void announceUpdated(int index, QVXPhotoFile* item) override { emit photoFileUpdated(index, item); }
    void announceDeleted(QVXPhotoFile* item) override { emit photoFileDeleted(item); }

    // Announces the held item of that id as selected.
    void selectStored(int id);
    // Adds an item of the record and announces it as selected.
    void addAndSelect(const DBImageInfo& info);
};
