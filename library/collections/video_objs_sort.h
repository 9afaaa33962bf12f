// The mixed video view: video files and playlists in one list, sorted together by name (2) or format
// (12), the playlists apart from the files (first when ascending); any other key keeps arrival
// order. It hands out its view items, which tell the kind of each entry.
#pragma once

#include "library/collections/sorted_view_base.h"
#include "library/collections/view_items.h"

#include <QMetaType>
#include <QObject>

struct VideoObjViewTraits : VideoViewRules {
    using ViewItem = QVXViewVideoObj;
    // The focus is on the mark alone.
    static constexpr FocusRule focusRule = FocusRule::MarkOnly;
    static NewItemPlace newItemPlace(int type);
    static bool sorts(int type);
    static SortKeySource key(const ViewItem& item, int type);
    static void release(ViewItem& item);
    static void* selectedObject(ViewItem* item) { return item; }
};

class QVXVideoObjsSort : public QObject,
                         public SortedViewBase<VideoObjViewTraits, IEnumViewVideoObjs, IEnumSelectedVideoObjs> {
    Q_OBJECT

public:
    // The user data is the owner's; the view only keeps it.
    explicit QVXVideoObjsSort(QObject* parent = nullptr, int userData = 0);
    ~QVXVideoObjsSort() override;

    int getUserData() const { return m_userData; }

    void sortBy(int type, Qt::SortOrder order, bool force);
    // Destroys every entry; announces nothing.
    void clearPhotoFiles();
    // Empties this view without announcing it and adds the other view's videos and playlists in
    // its order, under this view's key.
    QVXVideoObjsSort& operator=(QVXVideoObjsSort& other);

    int photoFilesCount() override;
    QVXViewVideoObj* getQVXPhotoFile(int index) override;
    QVXViewVideoObj* getQVXViewPhotoFile(int index);
    int getSelectedPhotoFilesCount() override;
    QVXViewVideoObj* getNextSelectedPhotoFile() override;

signals:
    void photoFileAdded(QVXViewVideoObj* pVideoObj);
    void photoFileUpdated(QVXViewVideoObj* pVideoObj);
    void photoFileDeleted();
    void resetModel();

public slots:
    // Each kind: adding places an entry by the key; an update is announced with the first entry of
    // that item (same kind and record id); removing takes out every such entry, the last first.
    void addPhotoFile(int iIndex, QVXVideoFile* pPhotoFile);
    void updatePhotoFile(int iIndex, QVXVideoFile* pPhotoFile);
    void deletePhotoFile(QVXVideoFile* pPhotoFile);
    void deletePhotoFileByIndex(int iIndex);
    void addPhotoAlbum(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    void updatePhotoAlbum(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    void deletePhotoAlbum(QVXVideoPlaylist* pPhotoAlbum);

private:
    template <class Item>
    void addObject(Item* item);
    template <class Item>
    void updateObject(Item* item);
    template <class Item>
    void deleteObjects(Item* item);

    int m_userData;
};

// Entries cross threads in queued signals.
Q_DECLARE_METATYPE(QVXViewVideoObj*)
