// The members of an album or playlist in their order: pointers to items that a collection owns, each
// entry with the id of its member row and its 1-based place at load (0 when it has none). An album
// lists its items here; the host orders them, the album writes them to its member rows. Guarded by
// one lock, as receivers on the album's thread and callers on others may touch it.
#pragma once

#include <QVector>

#include <algorithm>
#include <mutex>

template <class Item>
class AlbumMembers {
public:
    struct Entry {
        Item* item = nullptr;
        int id = 0;        // the member row's id
        int customId = 0;  // the place given at load
    };

    AlbumMembers() = default;
    AlbumMembers(const AlbumMembers&) = delete;

    // Empties this list and takes the other's entries, in its order (the same items).
    AlbumMembers& operator=(const AlbumMembers& other)
    {
        if (this == &other) return *this;
        const QVector<Entry> entries = other.entries();
        std::lock_guard lock(m_mutex);
        m_entries = entries;
        return *this;
    }

    int count() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

    // Null outside 0 to count - 1.
    Item* at(int index) const { return entryAt(index).item; }

    Entry entryAt(int index) const
    {
        std::lock_guard lock(m_mutex);
        return index >= 0 && index < m_entries.size() ? m_entries[index] : Entry{};
    }

    QVector<Entry> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

    QVector<Item*> items() const
    {
        QVector<Item*> items;
        for (const Entry& entry : entries()) items.append(entry.item);
        return items;
    }

    void append(Item* item, int id = 0, int customId = 0)
    {
        if (!item) return;
        std::lock_guard lock(m_mutex);
        m_entries.append({item, id, customId});
    }

    void setId(int index, int id)
    {
        std::lock_guard lock(m_mutex);
        if (index >= 0 && index < m_entries.size()) m_entries[index].id = id;
    }

    // Moves the entry at `from` to `to` (the host's reordering).
    void move(int from, int to)
    {
        std::lock_guard lock(m_mutex);
        if (from < 0 || to < 0 || from >= m_entries.size() || to >= m_entries.size()) return;
        m_entries.move(from, to);
    }

    void removeAt(int index)
    {
        std::lock_guard lock(m_mutex);
        if (index >= 0 && index < m_entries.size()) m_entries.remove(index);
    }

    // Takes out every entry of an item that `sameItem` matches (a video listed twice goes twice).
    template <class Match>
    void removeItems(Match&& sameItem)
    {
        std::lock_guard lock(m_mutex);
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& entry) { return sameItem(*entry.item); }),
                        m_entries.end());
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    QVector<Entry> m_entries;
};
