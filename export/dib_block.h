// Owns a DIB block (a global memory handle) and frees it when it goes out of scope.
#pragma once

#include "platform/win/global_memory.h"

#include <utility>

namespace encodrix {

struct DibBlock {
    win::HGLOBAL block = nullptr;
    DibBlock() = default;
    explicit DibBlock(win::HGLOBAL b) : block(b) {}
    DibBlock(const DibBlock&) = delete;
    DibBlock& operator=(const DibBlock&) = delete;
    DibBlock(DibBlock&& other) noexcept : block(std::exchange(other.block, nullptr)) {}
    DibBlock& operator=(DibBlock&& other) noexcept
    {
        std::swap(block, other.block);
        return *this;
    }
    ~DibBlock()
    {
        if (block) win::GlobalFree(block);
    }
    win::HGLOBAL release() { return std::exchange(block, nullptr); }
};

}  // namespace encodrix
