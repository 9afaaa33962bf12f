// The filter registry: every class the layer can make, by class id. A class that is not
// registered is absent and its creation fails, as for a filter that is not installed. Filter
// modules (shared libraries of ours) register themselves in the per-user key store and are loaded
// from our own library folder when their class is first made.
#pragma once

#include "platform/dshow/media.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace dshow {

// Major type and subtype of what an input pin takes; GUID_NULL fits anything.
using PinTypes = std::pair<GUID, GUID>;

struct FilterClass {
    CLSID clsid{};
    QString name;  // the friendly name
    DWORD merit = MERIT_DO_NOT_USE;
    std::vector<PinTypes> inputTypes;
    bool renderer = false;
    // Makes a filter that reports `clsid` as its class id; null when it cannot.
    std::function<ComPtr<IBaseFilter>(const CLSID& clsid)> create;
    // The device enumerator's categories the class is listed in (the compressor categories).
    std::vector<GUID> categories;
};

class FilterRegistry {
public:
    static FilterRegistry& instance();

    // The class registered under `clsid` (built in, put in place, or from a filter module).
    std::optional<FilterClass> find(const CLSID& clsid) const;
    // Classes the graph may place for an output offering `types`, highest merit first: those above
    // MERIT_DO_NOT_USE whose input types fit one of them, renderers only when asked.
    std::vector<FilterClass> candidatesFor(const std::vector<MediaType>& types, bool renderers) const;
    // The classes listed in a category, in the order they were registered (filter modules last).
    std::vector<FilterClass> inCategory(const GUID& category) const;

    void add(FilterClass filterClass);
    // Hides a class: it is absent until added again.
    void remove(const CLSID& clsid);

    // What this registry itself holds for a class (not a filter module's), and whether it is hidden;
    // setting it back forgets the class when there was none.
    struct Held {
        std::optional<FilterClass> filterClass;
        bool hidden = false;
    };
    Held held(const CLSID& clsid) const;
    void restore(const CLSID& clsid, Held held);

private:
    FilterRegistry();
    mutable std::mutex m_mutex;
    std::vector<FilterClass> m_classes;
    std::vector<CLSID> m_hidden;
};

// Puts a class in place of the registered one (or hides it with std::nullopt) for the lifetime of
// this object; the registration it replaced comes back afterwards. For tests and fakes.
class ScopedFilterClass {
public:
    ScopedFilterClass(const CLSID& clsid, std::optional<FilterClass> replacement);
    ~ScopedFilterClass();
    ScopedFilterClass(const ScopedFilterClass&) = delete;
    ScopedFilterClass& operator=(const ScopedFilterClass&) = delete;

private:
    CLSID m_clsid;
    FilterRegistry::Held m_previous;
};

// Makes an object by class id: the filter graph, the capture graph builder and every registered
// filter. REGDB_E_CLASSNOTREG when the class is absent.
HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** out);

template <class T>
ComPtr<T> CreateInstance(const CLSID& clsid)
{
    ComPtr<T> object;
    CreateInstance(clsid, T::iid, object.putVoid());
    return object;
}

// What a filter module writes when it registers a class.
struct FilterModuleClass {
    CLSID clsid{};
    QString name;
    DWORD merit = MERIT_DO_NOT_USE;
    std::vector<PinTypes> inputTypes;
    std::vector<GUID> categories;
};

// Registers a class served by the filter module at `modulePath` (an absolute path inside our
// library folder), whose "DllGetClassObject" hands out its class factory.
HRESULT RegisterFilterModuleClass(const FilterModuleClass& filterClass, const QString& modulePath);
HRESULT UnregisterFilterModuleClass(const CLSID& clsid);
// The key under which a class is registered, "HKEY_CLASSES_ROOT\CLSID\{...}".
QString ClassKey(const CLSID& clsid);

// Registers this layer's own filters under their class ids (done once by the registry).
void RegisterBuiltInFilters(FilterRegistry& registry);

}  // namespace dshow
