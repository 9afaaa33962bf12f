// Maps for the export tests: packed DIBs made by the toolkit and memory buffers with their records.
#pragma once

#include "pixelmap/rastrum.h"

#include <cstdint>
#include <random>
#include <vector>

namespace testmaps {

// A DIB made by the toolkit, with access to its stored rows and its picture rows (top first).
struct Dib {
    Dib(int width, int height, int bits)
        : block(CreateDIB(width, height, bits)), width(width), height(height),
          pitch(std::size_t((width * bits + 31) / 32 * 4))
    {
    }
    ~Dib() { win::GlobalFree(block); }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    std::uint8_t* pixels()
    {
        auto* p = static_cast<std::uint8_t*>(win::GlobalLock(block));
        win::GlobalUnlock(block);
        return p + 40;
    }
    std::uint8_t* storedRow(int r) { return pixels() + r * pitch; }
    std::uint8_t* pictureRow(int r) { return storedRow(height - 1 - r); }

    win::HGLOBAL block;
    int width, height;
    std::size_t pitch;
};

// A top-down buffer of `pitch` bytes a row, every byte 0xAB at first.
struct Memory {
    Memory(std::uint32_t width, std::uint32_t height, std::uint32_t pitch, std::uint32_t format)
        : bytes(std::size_t(pitch) * height, 0xAB), info{MapBufferInfoTag, pitch, nullptr, width, height, 0, format}
    {
        info.data = bytes.data();
    }
    std::uint8_t* row(std::uint32_t r) { return bytes.data() + std::size_t(r) * info.pitch; }

    std::vector<std::uint8_t> bytes;
    MapBufferInfo info;
};

inline void FillRandom(std::uint8_t* p, std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < n; ++i) p[i] = std::uint8_t(random());
}

// A record that wraps a caller's object.
inline MapDib Record(void* object, MapKind kind, std::uint32_t fieldOrder = 0, std::uint32_t aspectX = 0,
                     std::uint32_t aspectY = 0)
{
    MapDib record;
    record.kind = kind;
    record.object = object;
    record.fieldOrder = fieldOrder;
    record.width = 1;  // any nonzero size: the map's own size is read from the map
    record.height = 1;
    record.aspectX = aspectX;
    record.aspectY = aspectY;
    return record;
}

}  // namespace testmaps
