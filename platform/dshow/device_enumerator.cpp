/*
 * Turns the registry's filter classes of one category into a list of monikers. Each moniker owns
 * its copy of the class record and serves two uses: BindToStorage gives a property bag for reading
 * the name and id without making a filter, and BindToObject makes the filter itself. The bind
 * context and left-hand moniker arguments are ignored throughout.
 */
#include "platform/dshow/device_enumerator.h"

#include "platform/dshow/filter_base.h"
#include "platform/dshow/registry.h"
#include "platform/win/utf16.h"

#include <cstring>

namespace dshow {
namespace {

class BindContext final : public ComObject<IBindCtx> {};

class ClassProperties final : public ComObject<IPropertyBag> {
public:
    explicit ClassProperties(const FilterClass& filterClass) : m_class(filterClass) {}
    HRESULT Read(const char16_t* property, std::u16string* value) override
    {
        if (!property || !value) return E_POINTER;
        const QString name = win::FromUtf16(property);
        if (name == QLatin1String("FriendlyName")) {
            *value = win::ToU16String(m_class.name);
        } else if (name == QLatin1String("CLSID")) {
            *value = win::ToU16String(QString::fromStdString(m_class.clsid.toString()));
        } else {
            // Just the two names above are known; for any other one the caller's string is left
            // untouched.
            return E_INVALIDARG;
        }
        return S_OK;
    }

private:
    const FilterClass m_class;
};

class ClassMoniker final : public ComObject<IMoniker> {
public:
    ClassMoniker(const GUID& category, FilterClass filterClass) : m_category(category), m_class(std::move(filterClass)) {}

    HRESULT BindToObject(IBindCtx*, IMoniker*, const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Each call makes a new filter. This pointer holds it during the query, so if the
        // interface is missing the filter is released on return.
        const ComPtr<IBaseFilter> filter = m_class.create ? m_class.create(m_class.clsid) : nullptr;
        if (!filter) return REGDB_E_CLASSNOTREG;
        return filter->QueryInterface(iid, out);
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        // The temporary reference ends with this statement; after a successful query the caller's
        // reference alone keeps the bag alive.
        return MakeObject<ClassProperties>(m_class)->QueryInterface(iid, out);
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, char16_t** name) override
    {
        if (!name) return E_POINTER;
        // The category is part of the name, so a class listed in two categories has two different
        // display names.
        const std::u16string text = win::ToU16String(QStringLiteral("@device:sw:%1\\%2")
                                                         .arg(QString::fromStdString(m_category.toString()),
                                                              QString::fromStdString(m_class.clsid.toString())));
        *name = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
        if (!*name) return E_OUTOFMEMORY;
        // The extra unit copies the terminating zero. The block belongs to the caller, who frees
        // it with CoTaskMemFree.
        std::memcpy(*name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return S_OK;
    }

private:
    const GUID m_category;
    const FilterClass m_class;
};

using MonikerEnumerator = SnapshotEnumerator<IEnumMoniker, ComPtr<IMoniker>, IMoniker*>;

}  // namespace

HRESULT SystemDeviceEnum::CreateClassEnumerator(const GUID& category, IEnumMoniker** out, DWORD)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<ComPtr<IMoniker>> monikers;
    for (FilterClass& filterClass : FilterRegistry::instance().inCategory(category))
        monikers.emplace_back(new ClassMoniker(category, std::move(filterClass)));
    // An empty category is a success code with a null enumerator, so callers must compare with
    // S_OK or test the pointer before using it.
    if (monikers.empty()) return S_FALSE;
    *out = MakeObject<MonikerEnumerator>(std::move(monikers)).detach();
    return S_OK;
}

HRESULT CreateBindCtx(DWORD, IBindCtx** out)
{
    if (!out) return E_POINTER;
    *out = MakeObject<BindContext>().detach();
    return S_OK;
}

}  // namespace dshow
