// The in-process class objects by class id: an object that is not a filter (an embedded control)
// is made through the class object registered for its class. A class with no class object is not
// installed.
#pragma once

#include "platform/dshow/com.h"

namespace dshow {

// Puts `classObject` (which answers IClassFactory) under `clsid`, replacing any earlier one.
void RegisterClassObject(const CLSID& clsid, ComPtr<IUnknown> classObject);
void RevokeClassObject(const CLSID& clsid);
// The class object's interface `iid`; REGDB_E_CLASSNOTREG when none is registered.
HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** out);

// Registers a class object for the lifetime of this object; the one it replaced comes back
// afterwards. For tests and fakes.
class ScopedClassObject {
public:
    ScopedClassObject(const CLSID& clsid, ComPtr<IUnknown> classObject);
    ~ScopedClassObject();
    ScopedClassObject(const ScopedClassObject&) = delete;
    ScopedClassObject& operator=(const ScopedClassObject&) = delete;

private:
    CLSID m_clsid;
    ComPtr<IUnknown> m_previous;
};

}  // namespace dshow
