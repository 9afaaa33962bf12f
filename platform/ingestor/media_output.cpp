/*
 * Holds a requested frame size as one packed word, and copies byte buffers into movable global
 * memory for a caller.
 */
#include "platform/ingestor/media_output.h"

#include "platform/ingestor/ingestor.h"
#include "platform/win/global_memory.h"

#include <cstring>
#include <limits>

namespace ingestor {

win::HRESULT OutputFrameSize::Set(win::DWORD sizeWord)
{
    const OutputSize size = UnpackSizeWord(sizeWord);
    // Both sides are checked before the store, and 0 passes as "not asked for".
    if (size.width > kMaxOutputSide || size.height > kMaxOutputSide) return win::E_INVALIDARG;
    m_word = sizeWord;
    return win::S_OK;
}

OutputSize OutputFrameSize::For(int width, int height) const
{
    // The word is loaded once, so both sides come from the same Set. Each falls back separately:
    // 320 x 0 asked of a 640 x 480 picture gives 320 x 480.
    const OutputSize asked = Requested();
    return {asked.width > 0 ? asked.width : width, asked.height > 0 ? asked.height : height};
}

win::HRESULT CopyToGlobalBlock(const std::vector<std::uint8_t>& bytes, void** data, win::DWORD* length)
{
    if (bytes.size() > std::numeric_limits<win::DWORD>::max()) return win::E_OUTOFMEMORY;
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes.size());
    void* target = win::GlobalLock(block);
    if (!target) {
        win::GlobalFree(block);
        return win::E_OUTOFMEMORY;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (!bytes.empty()) std::memcpy(target, bytes.data(), bytes.size());
    win::GlobalUnlock(block);
    *data = block;
    *length = static_cast<win::DWORD>(bytes.size());
    return win::S_OK;
}

}  // namespace ingestor
