/*
 * Keeps one deep copy of a caller's key in g_copy: storing frees the old blocks first and then
 * copies the three new ones, so the caller may release its own at once. Readers get bare pointers
 * into the copy, which die at the next store or free.
 */
#include "engine/isdb_key.h"

#include <cstring>
#include <new>

namespace {

MI_ISDB_KEY g_copy;

// A copy of a caller's block, one byte longer; a block without data counts as empty.
void copyBlock(const void* source, std::uint32_t length, void*& block, std::uint32_t& copiedLength)
{
    if (!source) length = 0;
    // The parentheses zero the block, so the extra byte is a zero after the data.
    auto* bytes = new (std::nothrow) unsigned char[std::size_t(length) + 1]();
    if (bytes && length) std::memcpy(bytes, source, length);
    block = bytes;
    copiedLength = bytes ? length : 0;
}

void freeBlock(void*& block, std::uint32_t& length)
{
    delete[] static_cast<unsigned char*>(block);
    block = nullptr;
    length = 0;
}

}  // namespace

void StoreIsdbKey(const MI_ISDB_KEY* key)
{
    FreeIsdbKeyCopy();
    if (!key) return;
    copyBlock(key->first, key->firstLength, g_copy.first, g_copy.firstLength);
    copyBlock(key->second, key->secondLength, g_copy.second, g_copy.secondLength);
    copyBlock(key->third, key->thirdLength, g_copy.third, g_copy.thirdLength);
}

win::HRESULT GetIsdbKeyCopy(MI_ISDB_KEY* out)
{
    if (!out) return win::E_FAIL;
    *out = g_copy;
    return win::S_OK;
}

void FreeIsdbKeyCopy()
{
    freeBlock(g_copy.first, g_copy.firstLength);
    freeBlock(g_copy.second, g_copy.secondLength);
    freeBlock(g_copy.third, g_copy.thirdLength);
}
