// Making filters by class id through the graph layer. Our own filter modules that ship beside the
// saving library (the AAC encoder filter) are also found there when no registration names them.
#pragma once

#include "platform/dshow/com.h"
#include "platform/dshow/interfaces.h"

namespace encodrix {

// The filter of a class, or the class's failure (REGDB_E_CLASSNOTREG when it is absent here).
dshow::HRESULT CreateFilter(const dshow::CLSID& clsid, dshow::ComPtr<dshow::IBaseFilter>* out);

}  // namespace encodrix
