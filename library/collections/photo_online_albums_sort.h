// The sorted, selectable view of the online albums of the local catalogue: filled in one step from the service
// root's online album collection, then following its signals.
#pragma once

#include "library/collections/album_view_traits.h"
#include "library/collections/sorted_view_base.h"

#include <QObject>

enum OnlineAlbumsSortType {
    OnlineAlbumsSortNone = 0,
    OnlineAlbumsSortDateTime = 1,
    OnlineAlbumsSortFileName = 2,
    OnlineAlbumsSortDescription = 3,
    OnlineAlbumsSortRating = 4,
    OnlineAlbumsSortNumOfPhotos = 5,
};

class QVXPhotoOnlineAlbumsSort
    : public QObject,
      public SortedViewBase<AlbumViewTraits<QVXViewPhotoOnlineAlbum>, IEnumSelectedPhotoOnlineAlbums, IEnumViewPhotoOnlineAlbums> {
    Q_OBJECT

public:
    explicit QVXPhotoOnlineAlbumsSort(QObject* parent = nullptr);
    ~QVXPhotoOnlineAlbumsSort() override;

    // Takes every album of the service root's collection in its order, sorts by the key (skipped
    // when it is the current one) and follows the collection; nothing without a collection.
    // Filling again follows the collection once, not twice.
    void setupDataWithAllOnlineAlbums(OnlineAlbumsSortType type, Qt::SortOrder order);

    void sortBy(OnlineAlbumsSortType type, Qt::SortOrder order, bool force);
    OnlineAlbumsSortType getOnlineAlbumsSortType() const;
    Qt::SortOrder getOnlineAlbumsSortOrder() const;

    int getSelectedPhotoOnlineAlbumsCount() override;
    QVXPhotoOnlineAlbum* getNextSelectedPhotoOnlineAlbum() override;
    int photoOnlineAlbumsCount() override;
    QVXPhotoOnlineAlbum* getQVXPhotoOnlineAlbum(int index) override;
    QVXViewPhotoOnlineAlbum* getQVXViewPhotoOnlineAlbum(int index);

signals:
    void photoOnlineAlbumAdded(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void photoOnlineAlbumUpdated(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void photoOnlineAlbumDeleted(QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void resetModel();

public slots:
    void addPhotoOnlineAlbum(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void updatePhotoOnlineAlbum(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    // Removes the first item of that album (same record id); announced whether or not it was held.
    void deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);

private:
    // An album's photos changed: it is placed again by its new number of photos and announced.
    void albumContentsChanged();
};
