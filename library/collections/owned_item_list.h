// The item list of a collection: owned items in the order they were added, guarded by one
// non-recursive lock, with hash indexes by id and by full path beside the list.
//
// Lookups give the first item in list order that has the key. The host may write a held item's
// fields directly, so an index entry is checked against the item before it is trusted, and a key
// that the indexes do not know makes them read every item's keys again before the answer is no.
//
// Held items are written only on the owner's thread (the collection's), under the lock: the views
// read them there without it. A change asked for on another thread is queued to the owner's
// thread. An item taken out of the list stays allocated until the notices queued to the owner's
// thread before its removal, which may carry its pointer, have been delivered; then it is freed.
//
// Keys is a type with `static int id(const Item&)` and `static const QString* path(const Item&)`
// (null for an item that is not found by path).
#pragma once

#include "library/collections/owner_thread.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>

template <class Item, class Keys>
class OwnedItemList {
public:
    // Where an item stands: its index in the list and the held item; -1 and null for none.
    struct Placed {
        int index = -1;
        Item* item = nullptr;
    };

    explicit OwnedItemList(QObject& owner) : m_owner(owner) {}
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

    // The ids of the held items, for a load that skips them.
    QSet<int> heldIds()
    {
        std::lock_guard lock(m_mutex);
        QSet<int> ids;
        for (const Item* item : m_items) ids.insert(Keys::id(*item));
        return ids;
    }

    // Appends the item and gives its place; `announce` runs with the lock still held.
    template <class Announce>
    Placed append(std::unique_ptr<Item> item, Announce&& announce)
    {
        std::lock_guard lock(m_mutex);
        Item* held = item.release();
        m_items.append(held);
        m_serialOf.insert(held, ++m_nextSerial);
        index(held);
        const Placed placed{int(m_items.size() - 1), held};
        announce(placed);
        return placed;
    }

    Placed append(std::unique_ptr<Item> item)
    {
        return append(std::move(item), [](const Placed&) {});
    }

    // Runs `change` under the lock on the first held item with that id, and then `then` with its
    // place (-1 and null when none has the id), without the lock; both on the owner's thread.
    template <class Change, class Then>
    void changeFirstWithId(int id, Change change, Then then)
    {
        onOwnerThread([this, id, change, then]() mutable {
            Placed placed;
            {
                std::lock_guard lock(m_mutex);
                if (Item* target = firstWithId(id)) {
                    change(*target);
                    reindex(target);
                    placed = {int(m_items.indexOf(target)), target};
                }
            }
            then(placed);
        });
    }

    // Runs `change` on `item` and then `then` with its place. A held item (or one taken out and not
    // yet freed) is changed under the lock on the owner's thread; any other item is the caller's and
    // is changed at once.
    template <class Change, class Then>
    void changeItem(Item* item, Change change, Then then)
    {
        quint64 serial = 0;
        {
            std::lock_guard lock(m_mutex);
            serial = m_serialOf.value(item);
        }
        if (!serial) {
            change(*item);
            then(Placed{});
            return;
        }
        onOwnerThread([this, item, serial, change, then]() mutable {
            Placed placed;
            {
                std::lock_guard lock(m_mutex);
                if (m_serialOf.value(item) != serial) return;  // freed meanwhile
                change(*item);
                reindex(item);
                placed = {int(m_items.indexOf(item)), m_items.contains(item) ? item : nullptr};
            }
            then(placed);
        });
    }

    // A copy of the item's record taken under the lock, so that a held item is read whole.
    template <class Copy>
    auto copyOf(const Item& item, Copy copy)
    {
        std::lock_guard lock(m_mutex);
        return copy(item);
    }

    // Takes the first held item with that id out of the list, then runs `announce` with whether one
    // was taken, without the lock; false when none has the id.
    template <class Announce>
    bool removeFirstWithId(int id, Announce&& announce)
    {
        quint64 retired = 0;
        {
            std::lock_guard lock(m_mutex);
            if (Item* target = firstWithId(id)) {
                unindex(target);
                m_items.remove(m_items.indexOf(target));
                retired = m_retired.retire(std::unique_ptr<Item>(target));
            }
        }
        announce(retired != 0);
        if (!retired) return false;
        // Queued behind the notices of this removal and of everything before it.
        collections::QueueOnThreadOf(m_owner, [this, retired] { freeRetiredUpTo(retired); });
        return true;
    }

    // Frees every item, held or taken out.
    void clear()
    {
        std::lock_guard lock(m_mutex);
        for (Item* item : m_items) delete item;
        m_items.clear();
        collections::FreeRetired(m_retired.takeAll());
        m_byId.clear();
        m_byPath.clear();
        m_keysOf.clear();
        m_serialOf.clear();
    }

private:
    struct IndexedKeys {
        int id;
        QString path;
        bool hasPath;
    };

    template <class Work>
    void onOwnerThread(Work&& work)
    {
        if (collections::OnThreadOf(m_owner)) work();
        else collections::QueueOnThreadOf(m_owner, std::forward<Work>(work));
    }

    void freeRetiredUpTo(quint64 serial)
    {
        std::vector<std::unique_ptr<Item>> freed;
        {
            std::lock_guard lock(m_mutex);
            freed = m_retired.takeUpTo(serial);
            for (const auto& item : freed) m_serialOf.remove(item.get());
        }
        collections::FreeRetired(std::move(freed));
    }

    void index(Item* item)
    {
        const QString* path = Keys::path(*item);
        IndexedKeys keys{Keys::id(*item), path ? *path : QString(), path != nullptr};
        m_byId.insert(keys.id, item);
        if (keys.hasPath) m_byPath.insert(keys.path, item);
        m_keysOf.insert(item, std::move(keys));
    }

    void unindex(Item* item)
    {
        const auto found = m_keysOf.find(item);
        if (found == m_keysOf.end()) return;
        m_byId.remove(found->id, item);
        if (found->hasPath) m_byPath.remove(found->path, item);
        m_keysOf.erase(found);
    }

    void reindex(Item* item)
    {
        if (!m_keysOf.contains(item)) return;  // taken out of the list
        unindex(item);
        index(item);
    }

    // Whether the item's keys differ from those it is indexed under. A path still shared with the
    // indexed copy is that path: writing it would have detached it.
    bool stale(Item* item)
    {
        IndexedKeys& indexed = m_keysOf[item];
        if (Keys::id(*item) != indexed.id) return true;
        const QString* path = Keys::path(*item);
        if ((path != nullptr) != indexed.hasPath) return true;
        if (!path || path->isSharedWith(indexed.path)) return false;
        if (*path != indexed.path) return true;
        indexed.path = *path;  // the same text in another copy: share it from now on
        return false;
    }

    // Reads every held item's keys again; whether any had changed.
    bool resync()
    {
        bool changed = false;
        for (Item* item : m_items) {
            if (!stale(item)) continue;
            reindex(item);
            changed = true;
        }
        return changed;
    }

    Item* firstWithId(int id)
    {
        return firstWith(m_byId, id, [&](const Item& item) { return Keys::id(item) == id; });
    }

    Item* firstWithPath(const QString& path)
    {
        return firstWith(m_byPath, path, [&](const Item& item) {
            const QString* held = Keys::path(item);
            return held && *held == path;
        });
    }

    // The held item with the key that stands first in the list. Index entries whose item no longer
    // has the key are indexed again; when none has it, every item's keys are read again once.
    template <class Key, class HasKey>
    Item* firstWith(QMultiHash<Key, Item*>& byKey, const Key& key, HasKey hasKey)
    {
        for (bool resynced = false;; resynced = true) {
            if (Item* first = firstIndexed(byKey, key, hasKey)) return first;
            if (resynced || !resync()) return nullptr;
        }
    }

    template <class Key, class HasKey>
    Item* firstIndexed(QMultiHash<Key, Item*>& byKey, const Key& key, HasKey hasKey)
    {
        QVector<Item*> staleItems;
        Item* first = nullptr;
        int firstIndex = -1;
        for (auto it = byKey.find(key); it != byKey.end() && it.key() == key; ++it) {
            Item* item = it.value();
            if (!hasKey(*item)) {
                staleItems.append(item);
                continue;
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
        for (Item* item : staleItems) reindex(item);
        return first;
    }

    QObject& m_owner;
    std::mutex m_mutex;
    QVector<Item*> m_items;
    collections::RetiredItems<Item> m_retired;
    QMultiHash<int, Item*> m_byId;
    QMultiHash<QString, Item*> m_byPath;
    QHash<const Item*, IndexedKeys> m_keysOf;
    QHash<const Item*, quint64> m_serialOf;  // held and retired items
    quint64 m_nextSerial = 0;
};
