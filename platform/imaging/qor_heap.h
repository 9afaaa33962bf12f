// The platform heap: movable blocks named by handles, locked for access and freed explicitly.
#pragma once

#include "platform/win/global_memory.h"

#include <cstddef>

namespace Canvora {

using QorHandle = win::HGLOBAL;

// A zero-filled block, or null when out of memory.
inline QorHandle qorHeapAlloc(std::size_t bytes) { return win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, bytes); }
inline void* qorHeapLock(QorHandle block) { return win::GlobalLock(block); }
inline void qorHeapUnlock(QorHandle block) { win::GlobalUnlock(block); }
inline std::size_t qorHeapSize(QorHandle block) { return win::GlobalSize(block); }
inline void qorHeapFree(QorHandle block) { win::GlobalFree(block); }

}  // namespace Canvora
