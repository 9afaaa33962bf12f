// The sorted, selectable views over the UPnP file collection and the server collection: each keeps
// its own list of view items in the order of a requested key, follows the collection's signals
// through its slots, and lets the host walk it, its selection and its focus.
#pragma once

#include "library/collections/sorted_view_base.h"
#include "library/collections/view_items.h"
#include "library/import/upnp_file.h"
#include "library/import/upnp_servers.h"

#include <QObject>

enum UPnPFilesSortType {
    UPnPFilesSortNone = 0,
    UPnPFilesSortDateTime = 1,
    UPnPFilesSortFileName = 2,
    UPnPFilesSortWho = 3,  // no such value in the record: every item has the same key
    UPnPFilesSortWhere = 4,
    UPnPFilesSortTags = 5,
    UPnPFilesSortRating = 6,
    UPnPFilesSortAlbum = 7,  // the first album; items without one go first in ascending order
    UPnPFilesSortArtist = 8,
    UPnPFilesSortGenre = 9,  // the first genre, as albums
    UPnPFilesSortDuration = 10,
    UPnPFilesSortFormat = 11,
};

enum ServersSortType {
    ServersSortNone = 0,
    ServersSortDateTime = 1,  // no such value in the record
    ServersSortFileName = 2,
    ServersSortRating = 3,  // no such value in the record
};

// Focus on the mark alone; a forced request for the current key is only announced.
struct UPnPViewRules : MarkFocusViewRules {
    static constexpr bool resortWhenForced = false;
};

struct UPnPFileViewTraits : UPnPViewRules {
    using ViewItem = QVXViewUPnPFile;
    static constexpr int lastKey = UPnPFilesSortFormat;
    static NewItemPlace newItemPlace(int type);
    static bool sorts(int type) { return type >= 1 && type <= lastKey; }
    static SortKeySource key(const ViewItem& item, int type);
    static void release(ViewItem& item);
    static void* selectedObject(ViewItem* item) { return TargetOf(item); }
};

struct UPnPServerViewTraits : UPnPViewRules {
    using ViewItem = QVXViewUPnPServer;
    static constexpr int lastKey = ServersSortRating;
    static NewItemPlace newItemPlace(int type);
    static bool sorts(int type) { return type >= 1 && type <= lastKey; }
    static SortKeySource key(const ViewItem& item, int type);
    static void release(ViewItem& item);
    static void* selectedObject(ViewItem* item) { return TargetOf(item); }
};

// The reading operations that both UPnP views offer under the same names.
template <class Traits, class FirstInterface, class SecondInterface>
class UPnPSortedView : public SortedViewBase<Traits, FirstInterface, SecondInterface> {
public:
    using ViewItem = typename Traits::ViewItem;
    using Item = typename ViewItem::Target;

    int photoFilesCount() override { return this->m_view.count(); }
    Item* getQVXPhotoFile(int index) override { return TargetOf(this->m_view.at(index)); }
    // The view item at the index (null outside the list), through which the host marks it.
    ViewItem* getQVXViewPhotoFile(int index) { return this->m_view.at(index); }
    int getSelectedPhotoFilesCount() override { return this->m_view.selectedCount(); }
    Item* getNextSelectedPhotoFile() override { return TargetOf(this->m_view.nextSelected()); }

protected:
    // The index of the first view item whose item is the same as `item` by `same`, or -1.
    template <class Same>
    int indexOfSame(const Item* item, Same same) const
    {
        return this->m_view.indexOfFirst([&](const ViewItem& v) { return v.target() && same(*v.target(), *item); });
    }
};

// A view holds the items it lists (QVXUPnPFile::hold) until it drops them.
class QVXUPnPFilesSort : public QObject,
                         public UPnPSortedView<UPnPFileViewTraits, IEnumViewUPnPFiles, IEnumSelectedUPnPFiles> {
    Q_OBJECT

public:
    explicit QVXUPnPFilesSort(QObject* parent = nullptr);
    ~QVXUPnPFilesSort() override;

    void sortBy(int type, Qt::SortOrder order, bool force);

    // Adds the other view's items in its order, as addPhotoFile does; this view is not emptied first.
    QVXUPnPFilesSort& operator=(QVXUPnPFilesSort& other);

signals:
    void photoFileAdded(QVXUPnPFile* pPhotoFile);
    void photoFileUpdated(QVXUPnPFile* pPhotoFile);
    void photoFileDeleted();
    void resetModel();

public slots:
    void addPhotoFile(int iIndex, QVXUPnPFile* pPhotoFile);
    void updatePhotoFile(int iIndex, QVXUPnPFile* pPhotoFile);
    // Removes the first view item of an item with the same id and server.
    void deletePhotoFile(QVXUPnPFile* pPhotoFile);
    void deletePhotoFileByIndex(int iIndex);
    // Lets go of every item (the collection's cleared items are freed with it) and starts afresh.
    void slot_clear();

private:
    void letGoOfAll();
};

class QVXUPnPServersSort
    : public QObject,
      public UPnPSortedView<UPnPServerViewTraits, IEnumViewUPnPServers, IEnumSelectedUPnPServers> {
    Q_OBJECT

public:
    explicit QVXUPnPServersSort(QObject* parent = nullptr);
    ~QVXUPnPServersSort() override;

    void sortBy(int type, Qt::SortOrder order, bool force);

    QVXUPnPServersSort& operator=(QVXUPnPServersSort& other);

signals:
    void photoFileAdded(QVXUPnPServer* pPhotoFile);
    void photoFileUpdated(QVXUPnPServer* pPhotoFile);
    void photoFileDeleted();
    void resetModel();

public slots:
    void addPhotoFile(int iIndex, QVXUPnPServer* pPhotoFile);
    void updatePhotoFile(int iIndex, QVXUPnPServer* pPhotoFile);
    // Removes the first view item of a server with the same handle.
    void deletePhotoFile(QVXUPnPServer* pPhotoFile);
    void deletePhotoFileByIndex(int iIndex);
};
