// What a filter module (a shared library of filters, such as the crop or the AAC filter) needs to
// serve its classes: one class factory, and the three exports built from a table of its classes.
//
//     const dshow::FilterModuleEntry kClasses[] = {{{CLSID_MyFilter, "My Filter", MERIT_DO_NOT_USE, {}}, &MakeMyFilter}};
//     extern "C" QZ_EXPORT HRESULT DllGetClassObject(const CLSID& c, const IID& i, void** o) { return dshow::ModuleGetClassObject(kClasses, c, i, o); }
//     extern "C" QZ_EXPORT HRESULT DllRegisterServer() { return dshow::ModuleRegisterServer(kClasses, &kClasses); }
//     extern "C" QZ_EXPORT HRESULT DllUnregisterServer() { return dshow::ModuleUnregisterServer(kClasses); }
#pragma once

#include "platform/dshow/registry.h"

#include <span>

namespace dshow {

struct FilterModuleEntry {
    FilterModuleClass registration;
    ComPtr<IBaseFilter> (*create)(const CLSID& clsid);
};

// CLASS_E_CLASSNOTAVAILABLE for a class the module does not serve.
HRESULT ModuleGetClassObject(std::span<const FilterModuleEntry> classes, const CLSID& clsid, const IID& iid, void** out);
// Registers every class with the path of the module that holds `addressInModule`.
HRESULT ModuleRegisterServer(std::span<const FilterModuleEntry> classes, const void* addressInModule);
HRESULT ModuleUnregisterServer(std::span<const FilterModuleEntry> classes);

}  // namespace dshow
