/*
 * Serves a module's filter classes from its table of entries. A class id is looked up in the
 * table, the match is wrapped in a factory, and the factory calls that entry's create function for
 * each new filter. Registration walks the same table.
 */
#include "platform/dshow/filter_module.h"

#include "platform/modules/modules.h"

namespace dshow {
namespace {

class ClassFactory final : public ComObject<IClassFactory> {
public:
    ClassFactory(const FilterModuleEntry& entry) : m_entry(entry) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The create function is given the class id, so one function can serve several entries.
        const ComPtr<IBaseFilter> filter = m_entry.create(m_entry.registration.clsid);
        if (!filter) return E_OUTOFMEMORY;
        // The query takes the caller's reference; the local one goes on return, so a filter
        // lacking `iid` is not kept here.
        return filter->QueryInterface(iid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    const FilterModuleEntry m_entry;
};

}  // namespace

HRESULT ModuleGetClassObject(std::span<const FilterModuleEntry> classes, const CLSID& clsid, const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const FilterModuleEntry& entry : classes)
        if (entry.registration.clsid == clsid) return MakeObject<ClassFactory>(entry)->QueryInterface(iid, out);
    return win::CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ModuleRegisterServer(std::span<const FilterModuleEntry> classes, const void* addressInModule)
{
    const QString path = modules::ModulePath(addressInModule);
    if (path.isEmpty()) return E_FAIL;
    // Stops at the first failure: if the second of three classes fails, the third is not tried and
    // the first is not undone here.
    for (const FilterModuleEntry& entry : classes) {
        const HRESULT hr = RegisterFilterModuleClass(entry.registration, path);
        if (Failed(hr)) return hr;
    }
    return S_OK;
}

HRESULT ModuleUnregisterServer(std::span<const FilterModuleEntry> classes)
{
    for (const FilterModuleEntry& entry : classes) UnregisterFilterModuleClass(entry.registration.clsid);
    return S_OK;
}

}  // namespace dshow
