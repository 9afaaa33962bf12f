// What the two album views share: their keys (1 date and time of creation, 2 name, 3 description,
// 4 rating, 5 number of photos; 0 keeps arrival order), their focus (the mark alone) and their
// release pass, over photo albums and online albums alike; and how they, and the playlist view,
// follow what their containers hold.
#pragma once

#include "library/collections/photo_online_album.h"
#include "library/collections/photo_album.h"
#include "library/collections/video_playlist.h"
#include "library/collections/sorted_view.h"
#include "library/collections/view_items.h"

#include <QMetaObject>
#include <QObject>
#include <QVector>

namespace albumviews {

constexpr int kLastAlbumSortType = 5;

inline const DBAlbumInfo& RecordOf(const QVXPhotoAlbum& album)
{
    return album.dbAlbumInfo;
}

inline const DBOnlineAlbumInfo& RecordOf(const QVXPhotoOnlineAlbum& album)
{
    return album.dbOnlineAlbumInfo;
}

inline int PhotoCountOf(QVXPhotoAlbum& album)
{
    return album.getPhotoFilesCount();
}

inline int PhotoCountOf(QVXPhotoOnlineAlbum& album)
{
    return album.getPhotoOnlineFilesCount();
}

// The container's own view of what it holds.
inline const QObject* ContentsOf(QVXPhotoAlbum& album)
{
    return album.getQVXPhotoFilesSort();
}

inline const QObject* ContentsOf(QVXPhotoOnlineAlbum& album)
{
    return album.getQVXPhotoOnlineFilesSort();
}

inline const QObject* ContentsOf(QVXVideoPlaylist& playlist)
{
    return playlist.getQVXPhotoFilesSort();
}

// Makes `changed` of the view run whenever the container's contents gain or lose an item, once
// however often it is asked.
template <class View>
void FollowContents(View* view, QVXPhotoAlbum* album, void (View::*changed)())
{
    QVXPhotoFilesSort* contents = album->getQVXPhotoFilesSort();
    QObject::connect(contents, &QVXPhotoFilesSort::photoFileAdded, view, changed, Qt::UniqueConnection);
    QObject::connect(contents, &QVXPhotoFilesSort::photoFileDeleted, view, changed, Qt::UniqueConnection);
}

template <class View>
void FollowContents(View* view, QVXPhotoOnlineAlbum* album, void (View::*changed)())
{
    QVXPhotoOnlineFilesSort* contents = album->getQVXPhotoOnlineFilesSort();
    QObject::connect(contents, &QVXPhotoOnlineFilesSort::photoOnlineFileAdded, view, changed, Qt::UniqueConnection);
    QObject::connect(contents, &QVXPhotoOnlineFilesSort::photoOnlineFileDeleted, view, changed, Qt::UniqueConnection);
}

template <class View>
void FollowContents(View* view, QVXVideoPlaylist* playlist, void (View::*changed)())
{
    QVXVideoFilesSort* contents = playlist->getQVXPhotoFilesSort();
    QObject::connect(contents, &QVXVideoFilesSort::photoFileAdded, view, changed, Qt::UniqueConnection);
    QObject::connect(contents, &QVXVideoFilesSort::photoFileDeleted, view, changed, Qt::UniqueConnection);
}

// Stops following the container once the view holds it no more.
template <class View, class Container>
void UnfollowContents(View* view, Container* container)
{
    if (container && view->holdsTarget(container)) return;
    if (container) QObject::disconnect(ContentsOf(*container), nullptr, view, nullptr);
}

}  // namespace albumviews

template <class Item>
struct AlbumViewTraits : MarkFocusViewRules {
    using ViewItem = Item;

    static NewItemPlace newItemPlace(int type) { return type == 0 ? NewItemPlace::End : NewItemPlace::Sorted; }
    static bool sorts(int type) { return type > 0 && type <= albumviews::kLastAlbumSortType; }

    static SortKeySource key(const ViewItem& item, int type)
    {
        auto* album = item.target();
        if (!album) return SortKeySource::Missing();
        const auto& record = albumviews::RecordOf(*album);
        switch (type) {
        case 1: return SortKeySource::Date(record.createTime);
        case 2: return SortKeySource::Text(record.name);
        case 3: return SortKeySource::Text(record.description);
        case 4: return SortKeySource::Number(record.albumRating);
        case 5: return SortKeySource::Number(albumviews::PhotoCountOf(*album));
        default: return {};
        }
    }

    static void release(ViewItem& item)
    {
        if (auto* album = item.target()) album->saveMemory();
    }

    template <class Album>
    static const QObject* contentsOf(Album& album)
    {
        return albumviews::ContentsOf(album);
    }

    static void* selectedObject(ViewItem* item) { return TargetOf(item); }
    template <class Album>
    static int idOf(const Album& album)
    {
        return albumviews::RecordOf(album).id;
    }
};

namespace albumviews {

// Fills the view with the collection's albums in the collection's order, under the collection's
// buffer lock; view items that existed keep their marks at their places. `thenUnderLock` runs
// before the lock goes (the sort and the connections).
template <class Collection, class Album, class Traits, class ThenUnderLock>
void FillFrom(Collection& collection, SortedView<Traits>& view, ThenUnderLock thenUnderLock)
{
    collection.lockBuffer();
    QVector<Album*> albums;
    collection.copyBuffer(albums);
    while (view.count() > albums.size()) view.takeAt(view.count() - 1);
    while (view.count() < albums.size()) view.insertAt(view.count(), std::make_unique<typename Traits::ViewItem>());
    for (int i = 0; i < albums.size(); ++i) view.peek(i)->setTarget(albums[i]);
    view.keysChanged();
    thenUnderLock();
    collection.unlockBuffer();
}

}  // namespace albumviews
