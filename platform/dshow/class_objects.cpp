/*
 * Keeps one process-wide table with at most one class object for each class id. Registering,
 * revoking and the scoped form go through Exchange, which swaps an entry under the mutex and hands
 * back the old one, while GetClassObject looks an entry up and queries it. References are dropped
 * and interfaces queried outside the lock, because both can run the object's own code and the
 * mutex is not recursive.
 */
#include "platform/dshow/class_objects.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace dshow {

namespace {

struct ClassObjects {
    std::mutex mutex;
    std::vector<std::pair<CLSID, ComPtr<IUnknown>>> byClass;

    auto find(const CLSID& clsid)
    {
        return std::find_if(byClass.begin(), byClass.end(), [&](const auto& entry) { return entry.first == clsid; });
    }
};

ClassObjects& Table()
{
    static ClassObjects table;
    return table;
}

// Exchanges the class object under `clsid` for `next` (null removes it); answers the previous one.
ComPtr<IUnknown> Exchange(const CLSID& clsid, ComPtr<IUnknown> next)
{
    ClassObjects& table = Table();
    std::lock_guard lock(table.mutex);
    ComPtr<IUnknown> previous;
    if (auto found = table.find(clsid); found != table.byClass.end()) {
        previous = std::move(found->second);
        table.byClass.erase(found);
    }
    if (next) table.byClass.emplace_back(clsid, std::move(next));
    return previous;
}

}  // namespace

void RegisterClassObject(const CLSID& clsid, ComPtr<IUnknown> classObject) { Exchange(clsid, std::move(classObject)); }

void RevokeClassObject(const CLSID& clsid) { Exchange(clsid, nullptr); }

HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> classObject;
    {
        ClassObjects& table = Table();
        std::lock_guard lock(table.mutex);
        // The copy holds its own reference, so a concurrent revoke cannot destroy the object
        // before the query.
        if (auto found = table.find(clsid); found != table.byClass.end()) classObject = found->second;
    }
    if (!classObject) return REGDB_E_CLASSNOTREG;
    return classObject->QueryInterface(iid, out);
}

ScopedClassObject::ScopedClassObject(const CLSID& clsid, ComPtr<IUnknown> classObject)
    : m_clsid(clsid), m_previous(Exchange(clsid, std::move(classObject)))
{
}

// A null previous pointer just removes the entry. Nested scopes for one class must end in reverse
// order to bring back the right object.
ScopedClassObject::~ScopedClassObject() { Exchange(m_clsid, std::move(m_previous)); }

}  // namespace dshow
