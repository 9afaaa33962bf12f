// The items of a collection belong to the thread of the collection's object: only that thread
// writes into a held item (the views read them there without a lock). A worker's change is handed
// over to that thread, and items taken out of the list are freed there once the notices queued
// before (which may carry their pointers) have been delivered.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace collections {

inline bool OnThreadOf(const QObject& owner)
{
    return QThread::currentThread() == owner.thread();
}

// Runs `work` on the owner's thread after what is already queued there; dropped with the owner.
template <class Work>
void QueueOnThreadOf(QObject& owner, Work&& work)
{
    QMetaObject::invokeMethod(&owner, std::forward<Work>(work), Qt::QueuedConnection);
}

// Items taken out of a list, each with the serial of its removal, until they are freed. Guarded by
// the list's lock.
template <class Item>
class RetiredItems {
public:
    // Keeps the item; the serial to free up to once the removal's notices are delivered.
    quint64 retire(std::unique_ptr<Item> item)
    {
        m_items.push_back({++m_serial, std::move(item)});
        return m_serial;
    }

    // Takes out the items retired up to `serial`, for the caller to free outside the lock.
    std::vector<std::unique_ptr<Item>> takeUpTo(quint64 serial)
    {
        std::vector<std::unique_ptr<Item>> taken;
        auto kept = m_items.begin();
        for (Retired& retired : m_items) {
            if (retired.serial <= serial) taken.push_back(std::move(retired.item));
            else *kept++ = std::move(retired);
        }
        m_items.erase(kept, m_items.end());
        return taken;
    }

    std::vector<std::unique_ptr<Item>> takeAll() { return takeUpTo(m_serial); }

private:
    struct Retired {
        quint64 serial;
        std::unique_ptr<Item> item;
    };
    std::vector<Retired> m_items;
    quint64 m_serial = 0;
};

// Frees retired items; a QObject (an album) that lives on another thread through that thread's
// event loop.
template <class Item>
void FreeRetired(std::vector<std::unique_ptr<Item>> items)
{
    for (auto& item : items) {
        if constexpr (std::is_base_of_v<QObject, Item>) {
            if (!OnThreadOf(*item)) {
                item.release()->deleteLater();
                continue;
            }
        }
        item.reset();
    }
}

}  // namespace collections
