// Small pieces the media objects share: the frame size word and handing data out in global memory.
#pragma once

#include "platform/win/types.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ingestor {

struct OutputSize {
    int width = 0;
    int height = 0;
};

// (height << 16) | width, each 16 bits.
constexpr OutputSize UnpackSizeWord(win::DWORD sizeWord)
{
    return {static_cast<int>(sizeWord & 0xFFFF), static_cast<int>(sizeWord >> 16)};
}

// The frame size a media object draws at, as its caller set it; 0 x 0 for the picture's own.
class OutputFrameSize {
public:
    // E_INVALIDARG (the size stays) for a side above kMaxOutputSide.
    win::HRESULT Set(win::DWORD sizeWord);
    win::DWORD Word() const { return m_word.load(); }
    OutputSize Requested() const { return UnpackSizeWord(Word()); }
    // The size frames of a picture of width x height come at.
    OutputSize For(int width, int height) const;

private:
    std::atomic<win::DWORD> m_word{0};
};

// A new global memory block (its HGLOBAL in *data) holding `bytes`, and its length.
win::HRESULT CopyToGlobalBlock(const std::vector<std::uint8_t>& bytes, void** data, win::DWORD* length);

}  // namespace ingestor
