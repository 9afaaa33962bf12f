#include "export/config/filter_creation.h"

#include "filters/aac/audiopress.h"
#include "platform/dshow/registry.h"
#include "platform/modules/modules.h"

#include <mutex>

namespace encodrix {
namespace {

using namespace dshow;

// Filter modules of ours, by the class each serves.
struct OwnModule {
    CLSID clsid;
    const char* file;
};
constexpr OwnModule kOwnModules[] = {{audiopress::CLSID_AudiopressFilter, "libAudiopress.so"}};

using GetClassObjectEntry = HRESULT (*)(const CLSID& clsid, const IID& iid, void** out);

// The module's class-object entry, loaded once (its objects may outlive any one writer) from the
// saving library's own folder, else our library folder.
GetClassObjectEntry EntryOf(const OwnModule& module)
{
    static std::mutex mutex;
    static modules::Library libraries[std::size(kOwnModules)];
    std::lock_guard lock(mutex);
    modules::Library& library = libraries[&module - kOwnModules];
    if (!library) {
        const QString file = QString::fromLatin1(module.file);
        library = modules::LoadFromFolder(modules::ModuleFolder(reinterpret_cast<const void*>(&CreateFilter)), file);
        if (!library) library = modules::LoadOurLibrary(file);
    }
    return library ? library.function<GetClassObjectEntry>("DllGetClassObject") : nullptr;
}

}  // namespace

HRESULT CreateFilter(const CLSID& clsid, ComPtr<IBaseFilter>* out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = CreateInstance(clsid, IBaseFilter::iid, out->putVoid());
    if (hr != REGDB_E_CLASSNOTREG) return hr;
    // An explicitly hidden class stays absent.
    if (FilterRegistry::instance().held(clsid).hidden) return hr;
    for (const OwnModule& module : kOwnModules) {
        if (module.clsid != clsid) continue;
        const GetClassObjectEntry entry = EntryOf(module);
        ComPtr<IClassFactory> factory;
        if (!entry || Failed(entry(clsid, IClassFactory::iid, factory.putVoid())) || !factory) return hr;
        return factory->CreateInstance(nullptr, IBaseFilter::iid, out->putVoid());
    }
    return hr;
}

}  // namespace encodrix
