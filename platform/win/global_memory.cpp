/*
 * Keeps memory blocks whose handle points to a small header with a mark, the size and the lock
 * count, followed by the user's bytes. GlobalAlloc sets the mark, isLive compares it for the calls
 * that take a handle, and GlobalFree clears it.
 */
#include "platform/win/global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace win {

struct GlobalBlock {
    static constexpr std::uint64_t kLive = 0x474C4F42414C4D45ull;  // "GLOBALME"
    std::uint64_t magic;
    std::size_t size;
    unsigned lockCount;
    // Marks where the bytes start; the allocation runs on past it.
    alignas(std::max_align_t) unsigned char data[1];
};

namespace {
bool isLive(HGLOBAL block)
{
    return block && block->magic == GlobalBlock::kLive;
}
}  // namespace

HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes)
{
    const std::size_t header = offsetof(GlobalBlock, data);
    // Keeps the sum below from wrapping into a tiny allocation. An empty block still gets one
    // byte, while its size stays 0.
    if (bytes > SIZE_MAX - header - 1) return nullptr;
    void* raw = std::malloc(header + (bytes ? bytes : 1));
    if (!raw) return nullptr;
    auto* block = static_cast<GlobalBlock*>(raw);
    block->magic = GlobalBlock::kLive;
    block->size = bytes;
    block->lockCount = 0;
    if (flags & GMEM_ZEROINIT) std::memset(block->data, 0, bytes);
    return block;
}

void* GlobalLock(HGLOBAL block)
{
    if (!isLive(block)) return nullptr;
    ++block->lockCount;
    return block->data;
}

bool GlobalUnlock(HGLOBAL block)
{
    if (!isLive(block) || block->lockCount == 0) return false;
    // After two locks the first unlock gives true and the second false, so false is also the
    // normal result of the last unlock.
    return --block->lockCount > 0;
}

std::size_t GlobalSize(HGLOBAL block)
{
    return isLive(block) ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    if (!isLive(block)) return block;
    block->magic = 0;
    std::free(block);
    return nullptr;
}

HGLOBAL GlobalCopy(const void* bytes, std::size_t length)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);
    if (!block) return nullptr;
    if (length) std::memcpy(block->data, bytes, length);
    return block;
}

}  // namespace win
