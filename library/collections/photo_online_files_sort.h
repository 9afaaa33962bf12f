// The sorted, selectable view of online photo files: the photo file view over the online catalogue
// (an online album keeps one of its photos), with the same keys and without a filter.
#pragma once

#include "library/collections/photo_online_file.h"
#include "library/collections/photo_view_keys.h"
#include "library/collections/sorted_view_base.h"
#include "library/collections/view_items.h"

#include <QObject>

// The keys of the online photo view; the same values as those of the photo view.
enum OnlinePhotosSortType {
    OnlinePhotosSortNone = 0,
    OnlinePhotosSortDateTime = 1,
    OnlinePhotosSortFileName = 2,
    OnlinePhotosSortWho = 3,
    OnlinePhotosSortWhere = 4,
    OnlinePhotosSortTags = 5,
    OnlinePhotosSortRating = 6,
};

struct PhotoOnlineFileViewTraits : MarkFocusViewRules {
    using ViewItem = QVXViewPhotoOnlineFile;
    static NewItemPlace newItemPlace(int type);
    static bool sorts(int type);
    static SortKeySource key(const ViewItem& item, int type);
    static void release(ViewItem& item);
    static photoviews::PhotoSortScope sortScope(int type) { return photoviews::PhotoSortScope(type); }
    static void* selectedObject(ViewItem* item) { return TargetOf(item); }
    static int idOf(const QVXPhotoOnlineFile& file) { return file.dbOnlineImageInfo.id; }
};

class QVXPhotoOnlineFilesSort
    : public QObject,
      public SortedViewBase<PhotoOnlineFileViewTraits, IEnumViewPhotoOnlineFiles, IEnumSelectedPhotoOnlineFiles> {
    Q_OBJECT

public:
    explicit QVXPhotoOnlineFilesSort(QObject* parent = nullptr);
    ~QVXPhotoOnlineFilesSort() override;

    void sortBy(OnlinePhotosSortType type, Qt::SortOrder order, bool force);
    OnlinePhotosSortType getOnlinePhotosSortType() const;
    Qt::SortOrder getOnlinePhotosSortOrder() const;

    int photoOnlineFilesCount() override;
    QVXPhotoOnlineFile* getQVXPhotoOnlineFile(int index) override;
    QVXViewPhotoOnlineFile* getQVXViewPhotoOnlineFile(int index);
    int getSelectedPhotoOnlineFilesCount() override;
    QVXPhotoOnlineFile* getNextSelectedPhotoOnlineFile() override;

    // Empties this view (announcing each removal) and adds the other view's files in its order.
    QVXPhotoOnlineFilesSort& operator=(QVXPhotoOnlineFilesSort& other);

signals:
    void photoOnlineFileAdded(QVXPhotoOnlineFile* pPhotoOnlineFile);
    void photoOnlineFileUpdated(QVXPhotoOnlineFile* pPhotoOnlineFile);
    void photoOnlineFileDeleted();
    void resetModel();

public slots:
    void addPhotoOnlineFile(int iIndex, QVXPhotoOnlineFile* pPhotoOnlineFile);
    void updatePhotoOnlineFile(int iIndex, QVXPhotoOnlineFile* pPhotoOnlineFile);
    // Removes the first item of the same photo (same record id).
    void deletePhotoOnlineFile(QVXPhotoOnlineFile* pPhotoOnlineFile);
    void deletePhotoOnlineFileByIndex(int iIndex);
};
