// The binding of the video DIB library (Framevat) beside the toolkit: bound on first need, never
// from a global constructor, and released when the toolkit is unloaded.
#pragma once

#include "platform/framevat/framevat.h"

namespace pixelmap {

struct OmbrLibrary {
#define OMBR_ENTRY_FIELD(name) void* name = nullptr;
    FRAMEVAT_ENTRIES(OMBR_ENTRY_FIELD)
#undef OMBR_ENTRY_FIELD

    framevat::OmbrCreate0Fn create0() const { return reinterpret_cast<framevat::OmbrCreate0Fn>(OmbrCreate0); }
    framevat::OmbrFreeFn free() const { return reinterpret_cast<framevat::OmbrFreeFn>(OmbrFree); }
};

// The bound entries, or null when the library or one of its entries is missing.
const OmbrLibrary* BoundOmbrLibrary();

}  // namespace pixelmap
