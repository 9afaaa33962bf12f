// The system device enumerator: the registered classes of a category (the compressor categories),
// each named by a moniker that reads the class's friendly name and makes its filter.
#pragma once

#include "platform/dshow/interfaces.h"

namespace dshow {

class SystemDeviceEnum final : public ComObject<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** out, DWORD flags) override;
};

// A bind context for the moniker calls; it carries nothing.
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** out);

}  // namespace dshow
