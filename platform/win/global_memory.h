// Movable global memory blocks: a handle that knows its block's size, so every user of a locked
// block can check what it reads against the real length.
#pragma once

#include <cstddef>

namespace win {

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

inline constexpr unsigned GMEM_FIXED = 0x0000;
inline constexpr unsigned GMEM_MOVEABLE = 0x0002;
inline constexpr unsigned GMEM_ZEROINIT = 0x0040;

// A new block of `bytes` bytes (zero-filled when GMEM_ZEROINIT is given); null when out of memory.
HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes);
// The block's first byte, counting one more lock; null for a null or freed handle.
void* GlobalLock(HGLOBAL block);
// Counts one lock less; true while the block stays locked.
bool GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 for a null handle.
std::size_t GlobalSize(HGLOBAL block);
// Frees the block; returns null on success, the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

// A new movable block holding a copy of `length` bytes; null when out of memory.
HGLOBAL GlobalCopy(const void* bytes, std::size_t length);

}  // namespace win
