// What the photo album and online album collections share: their list of stored copies, the loads,
// the first save, the update, the trash can and the removal for good. The collection class derives
// from QObject and from this, and emits its signals in the three announce functions. Album has
// `Record& record()`, `int recordId() const`, the view that Kind::viewOf names, operator= and a
// constructor from Kind::Items*.
#pragma once

#include "library/collections/album_list.h"
#include "library/collections/album_rows.h"
#include "library/collections/moved_to_main_thread.h"
#include "library/collections/table_group.h"

#include <array>

template <class Kind, class Album>
class AlbumCollection {
public:
    using Items = typename Kind::Items;

protected:
    // `self` is the collection object, on whose thread removed albums are freed.
    AlbumCollection(QObject& self, Items* photos) : m_albums(self), m_photos(photos) {}
    virtual ~AlbumCollection() = default;

    virtual void announceAdded(int index, Album* album) = 0;
    virtual void announceUpdated(int index, Album* album) = 0;
    virtual void announceDeleted(Album* album) = 0;

    // A copy of the album on the main thread, stored and announced with the lock held.
    bool add(Album* album)
    {
        if (!album) return false;
        auto copy = std::unique_ptr<Album>(new (std::nothrow) Album(m_photos));
        if (!copy) return false;
        *copy = *album;
        collections::MoveToMainThread(*copy);
        m_albums.append(std::move(copy), [this](auto placed) { announceAdded(placed.index, placed.album); });
        return true;
    }

    bool update(Album* album)
    {
        if (!album) return false;
        const auto placed = m_albums.assignTo(*album);
        announceUpdated(placed.index, m_albums.at(placed.index));
        return true;
    }

    bool remove(Album* album)
    {
        if (!album) return false;
        m_albums.removeFirstWithId(album->recordId(), [&](bool) { announceDeleted(album); });
        return true;
    }

    // Makes an album of each row of the library (false) or the trash can (true), fills its list
    // with `loadMembers` (the album, its member rows), and stores those that hold a photo; `cancel`
    // is asked after each stored one. The rows are read before any album is made.
    template <class LoadMembers>
    void loadAlbums(bool inTrash, CIsLoadCancled* cancel, LoadMembers&& loadMembers)
    {
        const QVector<typename Kind::Record> records = collections::AlbumRecords<Kind>(inTrash);
        const collections::MemberRowsByAlbum members = collections::ReadAllMemberRows<Kind>();
        for (const auto& record : records) {
            auto album = std::unique_ptr<Album>(new (std::nothrow) Album(m_photos));
            if (!album) break;
            album->record() = record;
            loadMembers(*album, members.value(record.albumGUID));
            if (Kind::viewOf(*album).targets().isEmpty()) continue;
            add(album.get());
            if (cancel && cancel->isLoadCancled()) break;
        }
    }

    // The first save (all rows or none), the new id read back into the caller's record, and a
    // stored copy; false, with nothing stored, when the rows were not written.
    bool addToDB(Album* album)
    {
        if (!collections::SaveNewAlbum<Kind>(album->record(), Kind::viewOf(*album).targets())) return false;
        const int id = collections::AlbumIdOf<Kind>(album->record().albumGUID);
        if (id) album->record().id = id;
        return add(album);
    }

    bool setTrashMark(Album* album, bool inTrash)
    {
        return album && collections::SetAlbumTrashMark<Kind>(album->record(), inTrash) && remove(album);
    }

    bool deleteFromDB(Album* album)
    {
        return album && collections::DeleteAlbumRows<Kind>(album->record()) && remove(album);
    }

    static std::array<SQLiteDatabase*, 2> tables() { return {&Kind::infoTable(), &Kind::listTable()}; }

    AlbumList<Album> m_albums;
    Items* m_photos;
    bool m_isLoaded = false;
};
