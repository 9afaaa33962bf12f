// The sorted, selectable view of the library's photo albums: filled in one step from the service
// root's album collection, then following its signals.
#pragma once

#include "library/collections/album_view_traits.h"
#include "library/collections/sorted_view_base.h"

#include <QObject>

enum AlbumsSortType {
    AlbumsSortNone = 0,
    AlbumsSortDateTime = 1,
    AlbumsSortFileName = 2,
    AlbumsSortDescription = 3,
    AlbumsSortRating = 4,
    AlbumsSortNumOfPhotos = 5,
};

class QVXPhotoAlbumsSort
    : public QObject,
      public SortedViewBase<AlbumViewTraits<QVXViewPhotoAlbum>, IEnumSelectedPhotoAlbums, IEnumViewPhotoAlbums> {
    Q_OBJECT

public:
    explicit QVXPhotoAlbumsSort(QObject* parent = nullptr);
    ~QVXPhotoAlbumsSort() override;

    // Takes every album of the service root's collection in its order, sorts by the key (skipped
    // when it is the current one) and follows the collection; nothing without a collection.
    // Filling again follows the collection once, not twice.
    void setupDataWithAllAlbums(AlbumsSortType type, Qt::SortOrder order);

    void sortBy(AlbumsSortType type, Qt::SortOrder order, bool force);
    AlbumsSortType getAlbumsSortType() const;
    Qt::SortOrder getAlbumsSortOrder() const;

    int getSelectedPhotoAlbumsCount() override;
    QVXPhotoAlbum* getNextSelectedPhotoAlbum() override;
    int photoAlbumsCount() override;
    QVXPhotoAlbum* getQVXPhotoAlbum(int index) override;
    QVXViewPhotoAlbum* getQVXViewPhotoAlbum(int index);

signals:
    void photoAlbumAdded(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void photoAlbumUpdated(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void photoAlbumDeleted(QVXPhotoAlbum* pPhotoAlbum);
    void resetModel();

public slots:
    void addPhotoAlbum(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    // The album is placed again by its keys read anew and announced (with the slot's index).
    void updatePhotoAlbum(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    // Removes the first item of that album (same record id); announced whether or not it was held.
    void deletePhotoAlbum(QVXPhotoAlbum* pPhotoAlbum);

private:
    // An album's photos changed: it is placed again by its new number of photos and announced.
    void albumContentsChanged();
};
