// The mixed photo view: photo files, photo albums, online photo files and online albums in one list,
// in the order in which they arrive; it never sorts. A page connects the four collections to it. It
// hands out its view items, which tell the kind of each entry.
#pragma once

#include "library/collections/sorted_view_base.h"
#include "library/collections/view_items.h"

#include <QMetaType>
#include <QObject>

struct PhotoObjectViewTraits : MarkFocusViewRules {
    using ViewItem = QVXViewPhotoObject;
    // A window of 50 items, up to 400 looked at a step.
    static constexpr int cacheCount = 50;
    static constexpr int checkCount = 400;
    static NewItemPlace newItemPlace(int) { return NewItemPlace::End; }
    static bool sorts(int) { return false; }
    static SortKeySource key(const ViewItem&, int) { return {}; }
    static void release(ViewItem& item);
    static void* selectedObject(ViewItem* item) { return item; }
};

class QVXPhotoObjectsSort
    : public QObject,
      public SortedViewBase<PhotoObjectViewTraits, IEnumSelectedPhotoObjects, IEnumViewPhotoObjects> {
    Q_OBJECT

public:
    explicit QVXPhotoObjectsSort(QObject* parent = nullptr);
    ~QVXPhotoObjectsSort() override;

    int getSelectedPhotoObjectsCount() override;
    QVXViewPhotoObject* getNextSelectedPhotoObject() override;
    int photoObjectsCount() override;
    QVXViewPhotoObject* getQVXViewPhotoObject(int index) override;

signals:
    void photoObjectAdded(QVXViewPhotoObject* pPhotoObject);
    void photoObjectUpdated(QVXViewPhotoObject* pPhotoObject);
    void photoObjectDeleted();
    void resetModel();

public slots:
    // Each kind: adding appends an entry; an update is announced with the first entry of that item
    // (same kind and record id); removing takes out every such entry, the last first.
    void addPhotoFile(int iIndex, QVXPhotoFile* pPhotoFile);
    void updatePhotoFile(int iIndex, QVXPhotoFile* pPhotoFile);
    void deletePhotoFile(QVXPhotoFile* pPhotoFile);
    void addPhotoAlbum(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void updatePhotoAlbum(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void deletePhotoAlbum(QVXPhotoAlbum* pPhotoAlbum);
    void addPhotoOnlineFile(int iIndex, QVXPhotoOnlineFile* pPhotoOnlineFile);
    void updatePhotoOnlineFile(int iIndex, QVXPhotoOnlineFile* pPhotoOnlineFile);
    void deletePhotoOnlineFile(QVXPhotoOnlineFile* pPhotoOnlineFile);
    void addPhotoOnlineAlbum(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void updatePhotoOnlineAlbum(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void deletePhotoObjectByIndex(int iIndex);

private:
    template <class Item>
    void addObject(Item* item);
    template <class Item>
    void updateObject(Item* item);
    template <class Item>
    void deleteObjects(Item* item);
    // Destroys every entry; announces nothing.
    void clearPhotoObjects();
};

// Entries cross threads in queued signals.
Q_DECLARE_METATYPE(QVXViewPhotoObject*)
