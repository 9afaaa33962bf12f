#include "export/gif_encoding.h"

#include <cstddef>
#include <memory>

namespace encodrix::gif {

std::array<std::uint8_t, 3> PaletteColour(int index)
{
    if (index < 0 || index >= 216) return {0, 0, 0};
    return {std::uint8_t(index % 6 * 51), std::uint8_t(index % 36 / 6 * 51), std::uint8_t(index / 36 * 51)};
}

int Level(int value)
{
    return value < 26 ? 0 : value < 77 ? 1 : value < 128 ? 2 : value < 179 ? 3 : value < 230 ? 4 : 5;
}

namespace {

// Rounds s / 2^bits to the nearest, halves away from zero, without a branch on the sign.
template <int Bits>
int roundShift(int s)
{
    const int sign = s >> 31;
    const int magnitude = (s ^ sign) - sign;
    return (((magnitude + (1 << (Bits - 1))) >> Bits) ^ sign) - sign;
}
int round16(int s) { return roundShift<4>(s); }
int round8(int s) { return roundShift<3>(s); }

}  // namespace

namespace {

// Levels of the values that diffusion produces, from -512 on; others are looked up directly.
struct LevelTable {
    static constexpr int kLow = -512, kHigh = 767;
    std::array<std::uint8_t, kHigh - kLow + 1> level{};
    LevelTable()
    {
        for (int v = kLow; v <= kHigh; ++v) level[std::size_t(v - kLow)] = std::uint8_t(Level(v));
    }
    int operator()(int value) const
    {
        return value >= kLow && value <= kHigh ? level[std::size_t(value - kLow)] : Level(value);
    }
};

}  // namespace

std::vector<std::uint8_t> DitherBottomUpBgr(const std::uint8_t* pixels, int width, int height)
{
    static const LevelTable levelOf;
    std::vector<std::uint8_t> indices(std::size_t(width) * height);
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    // Channel errors of the row before and of this row; each row has one spare, always zero, entry
    // past its end so that the last column's "previous right" reads a zero error.
    std::vector<int> previousRow(std::size_t(width + 1) * 3, 0), currentRow(previousRow.size(), 0);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = pixels + stride * row;
        std::uint8_t* out = indices.data() + std::size_t(height - 1 - row) * width;
        const int* previous = previousRow.data();
        int* current = currentRow.data();
        // Quantises pixel x with the error diffused into it; DIB bytes are blue, green, red and the
        // palette index counts red first.
        const auto quantise = [&](int x, const int* diffused) {
            int index = 0;
            for (int c = 0; c < 3; ++c) {
                const int value = in[3 * x + c] + diffused[c];
                const int level = levelOf(value);
                current[3 * x + c] = value - level * 51;
                index += level * (c == 0 ? 36 : c == 1 ? 6 : 1);
            }
            out[x] = std::uint8_t(index);
        };
        int diffused[3];
        for (int x = 0; x < width; ++x) {
            const int* e = previous + 3 * x;
            for (int c = 0; c < 3; ++c) {
                if (row == 0)
                    diffused[c] = x > 0 ? current[3 * x - 3 + c] : 0;
                else if (x == 0)
                    diffused[c] = round8(5 * e[c] + 3 * e[c + 3]);
                else
                    diffused[c] = round16(7 * current[3 * x - 3 + c] + 5 * e[c] + 3 * e[c + 3] + e[c - 3]);
            }
            quantise(x, diffused);
        }
        previousRow.swap(currentRow);
    }
    return indices;
}

namespace {

constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kResetAt = 4094;

int widthFor(int code) { return code < 512 ? 9 : code < 1024 ? 10 : code < 2048 ? 11 : 12; }

// Codes packed least significant bit first into 255-byte sub-blocks.
class BitPacker {
public:
    explicit BitPacker(std::vector<std::uint8_t>& out) : m_out(out) {}
    void put(int code, int width)
    {
        m_bits |= std::uint32_t(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            pushByte(std::uint8_t(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void finish()
    {
        if (m_count > 0) pushByte(std::uint8_t(m_bits));
        flushBlock();
        m_out.push_back(0);
    }

private:
    void pushByte(std::uint8_t byte)
    {
        m_block[m_blockSize++] = byte;
        if (m_blockSize == 255) flushBlock();
    }
    void flushBlock()
    {
        if (m_blockSize == 0) return;
        m_out.push_back(std::uint8_t(m_blockSize));
        m_out.insert(m_out.end(), m_block.begin(), m_block.begin() + m_blockSize);
        m_blockSize = 0;
    }

    std::vector<std::uint8_t>& m_out;
    std::uint32_t m_bits = 0;
    int m_count = 0;
    std::array<std::uint8_t, 255> m_block{};
    int m_blockSize = 0;
};

// The dictionary: (prefix code, character) -> code, in an open-addressed hash table.
struct Dictionary {
    static constexpr std::size_t kSlots = 8192;  // a power of two, twice the largest dictionary
    std::array<std::uint32_t, kSlots> keys;      // (prefix << 8 | character) + 1; 0 for an empty slot
    std::array<std::uint16_t, kSlots> codes;
    int nextFree = kFirstFree;
    void reset()
    {
        keys.fill(0);
        nextFree = kFirstFree;
    }
    static std::size_t slotOf(std::uint32_t key) { return (key * 2654435761u >> 19) & (kSlots - 1); }
    // The code of (prefix, c), or -1 with `slot` left at the free slot where it belongs.
    int find(int prefix, std::uint8_t c, std::size_t& slot) const
    {
        const std::uint32_t key = (std::uint32_t(prefix) << 8 | c) + 1;
        for (slot = slotOf(key); keys[slot] != 0; slot = (slot + 1) & (kSlots - 1))
            if (keys[slot] == key) return codes[slot];
        return -1;
    }
    int add(int prefix, std::uint8_t c, std::size_t slot)
    {
        keys[slot] = (std::uint32_t(prefix) << 8 | c) + 1;
        codes[slot] = std::uint16_t(nextFree);
        return nextFree++;
    }
};

}  // namespace

std::vector<std::uint8_t> CompressImage(const std::vector<std::uint8_t>& indices)
{
    std::vector<std::uint8_t> out{8};
    BitPacker packer(out);
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->reset();
    int width = 9;
    packer.put(kClear, width);
    if (indices.empty()) {
        packer.put(kEnd, width);
        packer.finish();
        return out;
    }
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint8_t pixel = indices[i];
        std::size_t slot = 0;
        const int found = dictionary->find(prefix, pixel, slot);
        if (found >= 0) {
            prefix = found;
            continue;
        }
        const int added = dictionary->add(prefix, pixel, slot);
        packer.put(prefix, width);
        prefix = pixel;
        width = widthFor(added);
        if (dictionary->nextFree >= kResetAt) {
            packer.put(kClear, width);
            dictionary->reset();
            width = 9;
        }
    }
    packer.put(prefix, width);
    // A decoder adds one more entry on reading that last code; the end code follows at the width
    // that entry brings.
    packer.put(kEnd, widthFor(dictionary->nextFree));
    packer.finish();
    return out;
}

}  // namespace encodrix::gif
