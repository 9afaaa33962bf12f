// The album list of an album collection: owned albums in the order they were added under one
// non-recursive buffer lock. A removed album stays allocated until the list goes, so that a pointer
// a queued signal still carries stays valid. Albums copy with a non-const operator= (they copy
// their photo view); IdOf gives an album's record id, by which updates and removals find it.
#pragma once

#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

template <class Album, int (*IdOf)(const Album&)>
class HeldAlbums {
public:
    struct Placed {
        int index = -1;
        Album* album = nullptr;
    };

    std::mutex& mutex() { return m_mutex; }
    // The list; the caller holds the lock.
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

    Placed append(std::unique_ptr<Album> album)
    {
        std::lock_guard lock(m_mutex);
        m_albums.append(album.release());
        return {int(m_albums.size() - 1), m_albums.last()};
    }

    // Copies `source` into the first held album with its id.
    Placed assignTo(Album& source)
    {
        std::lock_guard lock(m_mutex);
        const int index = indexOf(IdOf(source));
        if (index < 0) return {};
        *m_albums[index] = source;
        return {index, m_albums[index]};
    }

    // Takes the first held album with that id out of the list; false when none has it.
    bool removeFirstWithId(int id)
    {
        std::lock_guard lock(m_mutex);
        const int index = indexOf(id);
        if (index < 0) return false;
        m_removed.emplace_back(m_albums.takeAt(index));
        return true;
    }

    ~HeldAlbums()
    {
        for (Album* album : m_albums) delete album;
    }

private:
    int indexOf(int id) const
    {
        for (int i = 0; i < m_albums.size(); ++i)
            if (IdOf(*m_albums[i]) == id) return i;
        return -1;
    }

    std::mutex m_mutex;
    QVector<Album*> m_albums;
    std::vector<std::unique_ptr<Album>> m_removed;
};
