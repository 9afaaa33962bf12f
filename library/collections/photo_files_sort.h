// The sorted, selectable view of photo files that a page shows over the photo collection (and that
// a photo album keeps of its photos): it follows the collection's signals through its slots,
// keeps its items in the order of one key, and re-announces each change to the page.
#pragma once

#include "library/collections/photo_file.h"
#include "library/collections/photo_view_keys.h"
#include "library/collections/sorted_view_base.h"
#include "library/collections/view_items.h"

#include <QObject>

enum PhotosSortType {
    PhotosSortNone = 0,
    PhotosSortDateTime = 1,
    PhotosSortFileName = 2,
    PhotosSortWho = 3,
    PhotosSortWhere = 4,
    PhotosSortTags = 5,
    PhotosSortRating = 6,
};

// Which photo files a view takes: every one, those of the photo roll, or those outside it.
enum PhotosFilterType { PhotosFilterAll = 0, PhotosFilterPhotoRoll = 1, PhotosFilterNotPhotoRoll = 2 };

struct PhotoFileViewTraits : PhotoViewRules {
    using ViewItem = QVXViewPhotoFile;
    static NewItemPlace newItemPlace(int type);
    static bool sorts(int type);
    static SortKeySource key(const ViewItem& item, int type);
    static void release(ViewItem& item);
    static photoviews::PhotoSortScope sortScope(int type) { return photoviews::PhotoSortScope(type); }
    static void* selectedObject(ViewItem* item) { return TargetOf(item); }
    static int idOf(const QVXPhotoFile& file) { return file.dbImageInfo.id; }
};

class QVXPhotoFilesSort : public QObject,
                          public SortedViewBase<PhotoFileViewTraits, IEnumViewPhotoFiles, IEnumSelectedPhotoFiles> {
    Q_OBJECT

public:
    explicit QVXPhotoFilesSort(PhotosFilterType filter = PhotosFilterAll, QObject* parent = nullptr);
    ~QVXPhotoFilesSort() override;

    // Orders the items by the key; a request equal to the current one is skipped unless forced.
    void sortBy(PhotosSortType type, Qt::SortOrder order, bool force);
    PhotosSortType getPhotosSortType() const;
    Qt::SortOrder getPhotosSortOrder() const;

    int photoFilesCount() override;
    QVXPhotoFile* getQVXPhotoFile(int index) override;
    QVXViewPhotoFile* getQVXViewPhotoFile(int index);
    int getSelectedPhotoFilesCount() override;
    QVXPhotoFile* getNextSelectedPhotoFile() override;

    // Empties this view (announcing each removal) and adds the other view's files in its order
    // under this view's filter and key.
    QVXPhotoFilesSort& operator=(QVXPhotoFilesSort& other);

signals:
    void photoFileAdded(QVXPhotoFile* pPhotoFile);
    void photoFileUpdated(QVXPhotoFile* pPhotoFile);
    void photoFileDeleted();
    void resetModel();

public slots:
    void addPhotoFile(int iIndex, QVXPhotoFile* pPhotoFile);
    void updatePhotoFile(int iIndex, QVXPhotoFile* pPhotoFile);
    // Removes the first item of the same photo (same record id).
    void deletePhotoFile(QVXPhotoFile* pPhotoFile);
    void deletePhotoFileByIndex(int iIndex);
    // Sets the selected mark of the items of that photo: the same object, the same record id, or
    // the same full path.
    void selectPhotoFile(QVXPhotoFile* pPhotoFile, bool bSelected);

private:
    bool accepts(QVXPhotoFile* file) const;

    PhotosFilterType m_filter;
};
