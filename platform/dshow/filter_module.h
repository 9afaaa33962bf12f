// What a filter module (a shared library of filters, such as the crop or the AAC filter) needs to
// serve its classes: one class factory, and the three exports built from a table of its classes.
//
//     const dshow::FilterModuleEntry kClasses[] = {{{CLSID_MyFilter, "My Filter", MERIT_DO_NOT_USE, {}}, &MakeMyFilter}};
//     QZ_FILTER_MODULE_EXPORTS(kClasses)
#pragma once

#include "platform/dshow/registry.h"
#include "platform/win/export.h"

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

// Defines a module's three exports over its table of classes (an array of FilterModuleEntry).
#define QZ_FILTER_MODULE_EXPORTS(classes)                                                                  \
    extern "C" QZ_EXPORT dshow::HRESULT DllGetClassObject(const dshow::CLSID& clsid, const dshow::IID& iid, void** out) \
    {                                                                                                      \
        return dshow::ModuleGetClassObject(classes, clsid, iid, out);                                      \
    }                                                                                                      \
    extern "C" QZ_EXPORT dshow::HRESULT DllRegisterServer()                                                \
    {                                                                                                      \
        return dshow::ModuleRegisterServer(classes, reinterpret_cast<const void*>(&DllRegisterServer));    \
    }                                                                                                      \
    extern "C" QZ_EXPORT dshow::HRESULT DllUnregisterServer() { return dshow::ModuleUnregisterServer(classes); }
