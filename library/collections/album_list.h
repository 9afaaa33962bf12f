// The list of a collection of albums or playlists: the collection's own copies in the order they
// were added, guarded by one non-recursive lock. An album is known by its record's id (Album has
// `int recordId() const`); lookups give the first in list order. An album taken out of the list
// stays allocated until the notices queued to the collection's thread before its removal, which
// may carry its pointer, have been delivered there; then it is freed.
#pragma once

#include "library/collections/owner_thread.h"

#include <QVector>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

template <class Album>
class AlbumList {
public:
    struct Placed {
        int index = -1;
        Album* album = nullptr;
    };

    explicit AlbumList(QObject& owner) : m_owner(owner) {}
    ~AlbumList()
    {
        for (Album* album : m_albums) delete album;
        collections::FreeRetired(m_retired.takeAll());
    }
    AlbumList(const AlbumList&) = delete;
    AlbumList& operator=(const AlbumList&) = delete;

    std::mutex& mutex() { return m_mutex; }
    const QVector<Album*>& albumsUnlocked() const { return m_albums; }

    int count()
    {
        std::lock_guard lock(m_mutex);
        return m_albums.size();
    }

    Album* at(int index)
    {
        std::lock_guard lock(m_mutex);
        return index >= 0 && index < m_albums.size() ? m_albums[index] : nullptr;
    }

    Album* findById(int id)
    {
        return findFirst([id](const Album& album) { return album.recordId() == id; });
    }

    template <class Match>
    Album* findFirst(Match&& match)
    {
        std::lock_guard lock(m_mutex);
        for (Album* album : m_albums)
            if (match(*album)) return album;
        return nullptr;
    }

    // Appends `album` and, with the lock still held, hands its place to `announce`.
    template <class Announce>
    void append(std::unique_ptr<Album> album, Announce&& announce)
    {
        std::lock_guard lock(m_mutex);
        m_albums.append(album.release());
        announce(Placed{int(m_albums.size() - 1), m_albums.last()});
    }

    // Assigns `source` to the first held album with its id; -1 and null when none has it.
    Placed assignTo(Album& source)
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < m_albums.size(); ++i) {
            if (m_albums[i]->recordId() != source.recordId()) continue;
            *m_albums[i] = source;
            return {i, m_albums[i]};
        }
        return {};
    }

    // Takes the first held album with that id out of the list, then runs `announce` with whether
    // one was taken, without the lock; false when none has the id.
    template <class Announce>
    bool removeFirstWithId(int id, Announce&& announce)
    {
        quint64 retired = 0;
        {
            std::lock_guard lock(m_mutex);
            const auto found = std::find_if(m_albums.begin(), m_albums.end(),
                                            [id](const Album* album) { return album->recordId() == id; });
            if (found != m_albums.end()) {
                retired = m_retired.retire(std::unique_ptr<Album>(*found));
                m_albums.erase(found);
            }
        }
        announce(retired != 0);
        if (!retired) return false;
        // Queued behind the notices of this removal and of everything before it.
        collections::QueueOnThreadOf(m_owner, [this, retired] {
            std::vector<std::unique_ptr<Album>> freed;
            {
                std::lock_guard lock(m_mutex);
                freed = m_retired.takeUpTo(retired);
            }
            collections::FreeRetired(std::move(freed));
        });
        return true;
    }

private:
    QObject& m_owner;
    std::mutex m_mutex;
    QVector<Album*> m_albums;
    collections::RetiredItems<Album> m_retired;
};
