// One collection that the service root owns, with the way to delete it that came with its maker.
#pragma once

#include "library/collections/collection_factory.h"

#include <utility>

template <class Collection>
class OwnedCollection {
public:
    Collection* get() const { return m_collection; }

    // Makes the collection unless it exists or its kind has no maker.
    template <class... Args>
    void makeOnce(const CollectionMaker<Collection, Args...>& maker, Args... args)
    {
        if (m_collection || !maker.available()) return;
        m_collection = maker.make(args...);
        if (m_collection) m_destroy = maker.destroy;
    }

    void destroy()
    {
        if (!m_collection) return;
        Collection* made = std::exchange(m_collection, nullptr);
        std::exchange(m_destroy, {})(made);
    }

private:
    Collection* m_collection = nullptr;
    std::function<void(Collection*)> m_destroy;
};
