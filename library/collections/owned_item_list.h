// The item list of a collection: owned items in the order they were added, guarded by one
// non-recursive lock, with hash indexes by id and by full path beside the list.
//
// Lookups give the first item in list order that has the key, as a scan from the start would.
// An item leaves the list by remove (it stays allocated until the list goes, so a pointer that a
// queued signal still carries stays valid) or with the list. The keys of a held item change through
// assignTo, which re-reads them afterwards; a stale key found on lookup is re-read as well.
//
// Keys is a type with `static int id(const Item&)` and `static QString path(const Item&)`.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

template <class Item, class Keys>
class OwnedItemList {
public:
    // Where an item stands: its index in the list and the held item; -1 and null for none.
    struct Placed {
        int index = -1;
        Item* item = nullptr;
    };

    OwnedItemList() = default;
    ~OwnedItemList() { clear(); }
    OwnedItemList(const OwnedItemList&) = delete;
    OwnedItemList& operator=(const OwnedItemList&) = delete;

    // The buffer lock. The operations below take it themselves; a caller holding it uses only
    // itemsUnlocked until it lets go.
    std::mutex& mutex() { return m_mutex; }
    const QVector<Item*>& itemsUnlocked() const { return m_items; }

    int count()
    {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }

    Item* at(int index)
    {
        std::lock_guard lock(m_mutex);
        return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
    }

    Item* findById(int id)
    {
        std::lock_guard lock(m_mutex);
        return firstWithId(id);
    }

    Item* findByPath(const QString& path)
    {
        std::lock_guard lock(m_mutex);
        return firstWithPath(path);
    }

    int indexOfPath(const QString& path)
    {
        std::lock_guard lock(m_mutex);
        return m_items.indexOf(firstWithPath(path));
    }

    // Appends the item and gives its place.
    Placed append(std::unique_ptr<Item> item)
    {
        std::lock_guard lock(m_mutex);
        Item* held = item.release();
        m_items.append(held);
        index(held);
        return {int(m_items.size() - 1), held};
    }

    // Assigns `source` (with the item's operator=) to the first held item with the same id, which
    // may be `source` itself, and re-reads that item's keys.
    Placed assignTo(const Item& source)
    {
        std::lock_guard lock(m_mutex);
        Item* target = firstWithId(Keys::id(source));
        if (!target) return {};
        *target = source;
        unindex(target);
        index(target);
        return {int(m_items.indexOf(target)), target};
    }

    // Runs `change` on a held item (or, when the list does not hold it, on the item alone) under
    // the lock, and re-reads its keys.
    template <class Change>
    void changeUnderLock(Item* item, Change&& change)
    {
        std::lock_guard lock(m_mutex);
        change(*item);
        if (m_keysOf.contains(item)) {
            unindex(item);
            index(item);
        }
    }

    // Runs `change` under the lock on the first held item with that id, re-reads its keys, and
    // gives its place; -1 and null when none has the id.
    template <class Change>
    Placed changeFirstWithId(int id, Change&& change)
    {
        std::lock_guard lock(m_mutex);
        Item* target = firstWithId(id);
        if (!target) return {};
        change(*target);
        unindex(target);
        index(target);
        return {int(m_items.indexOf(target)), target};
    }

    // Takes the first held item with that id out of the list; false when none has it.
    bool removeFirstWithId(int id)
    {
        std::lock_guard lock(m_mutex);
        Item* target = firstWithId(id);
        if (!target) return false;
        unindex(target);
        m_items.remove(m_items.indexOf(target));
        m_removed.emplace_back(target);
        return true;
    }

    // Frees every item, held or removed.
    void clear()
    {
        std::lock_guard lock(m_mutex);
        for (Item* item : m_items) delete item;
        m_items.clear();
        m_removed.clear();
        m_byId.clear();
        m_byPath.clear();
        m_keysOf.clear();
    }

private:
    struct IndexedKeys {
        int id;
        QString path;
    };

    void index(Item* item)
    {
        IndexedKeys keys{Keys::id(*item), Keys::path(*item)};
        m_byId.insert(keys.id, item);
        m_byPath.insert(keys.path, item);
        m_keysOf.insert(item, std::move(keys));
    }

    void unindex(Item* item)
    {
        const auto found = m_keysOf.find(item);
        if (found == m_keysOf.end()) return;
        m_byId.remove(found->id, item);
        m_byPath.remove(found->path, item);
        m_keysOf.erase(found);
    }

    Item* firstWithId(int id)
    {
        return firstWith(m_byId, id, [&](const Item& item) { return Keys::id(item) == id; });
    }

    Item* firstWithPath(const QString& path)
    {
        return firstWith(m_byPath, path, [&](const Item& item) { return Keys::path(item) == path; });
    }

    // The held item with the key that stands first in the list. An indexed item whose key has
    // changed in place is indexed again under its new key and the search repeated.
    template <class Key, class HasKey>
    Item* firstWith(QMultiHash<Key, Item*>& byKey, const Key& key, HasKey hasKey)
    {
        for (;;) {
            Item* first = nullptr;
            Item* stale = nullptr;
            int firstIndex = -1;
            for (auto it = byKey.find(key); it != byKey.end() && it.key() == key; ++it) {
                Item* item = it.value();
                if (!hasKey(*item)) {
                    stale = item;
                    break;
                }
                if (!first) {
                    first = item;
                    continue;
                }
                // Several items share the key (added twice): the one earlier in the list wins.
                if (firstIndex < 0) firstIndex = m_items.indexOf(first);
                const int at = m_items.indexOf(item);
                if (at < firstIndex) {
                    first = item;
                    firstIndex = at;
                }
            }
            if (!stale) return first;
            unindex(stale);
            index(stale);
        }
    }

    std::mutex m_mutex;
    QVector<Item*> m_items;
    std::vector<std::unique_ptr<Item>> m_removed;
    QMultiHash<int, Item*> m_byId;
    QMultiHash<QString, Item*> m_byPath;
    QHash<const Item*, IndexedKeys> m_keysOf;
};
