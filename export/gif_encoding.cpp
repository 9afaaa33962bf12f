#include "export/gif_encoding.h"

#include <cstddef>
#include <memory>

namespace encodrix::gif {

std::array<std::uint8_t, 3> PaletteColour(int index)
{
    if (index < 0 || index >= 216) return {0, 0, 0};
    return {std::uint8_t(index % 6 * 51), std::uint8_t(index % 36 / 6 * 51), std::uint8_t(index / 36 * 51)};
}

namespace {

constexpr int levelOf(int value)
{
    return value < 26 ? 0 : value < 77 ? 1 : value < 128 ? 2 : value < 179 ? 3 : value < 230 ? 4 : 5;
}

}  // namespace

int Level(int value) { return levelOf(value); }

namespace {

// A level spans 51 values and the diffusion weights sum to one, so every error stays within -25..25
// and every diffused value within -25..280: the quantisation of all of them fits in one small table.
constexpr int kMaxError = 25, kLowestValue = -kMaxError, kHighestValue = 255 + kMaxError;

struct Quantised {
    std::int16_t errorTimesSeven;  // what the pixel to the right takes
    std::int8_t error;
    std::uint8_t level;
};

constexpr auto kQuantised = [] {
    std::array<Quantised, kHighestValue - kLowestValue + 1> table{};
    for (int value = kLowestValue; value <= kHighestValue; ++value) {
        const int level = levelOf(value), error = value - level * 51;
        table[std::size_t(value - kLowestValue)] = {std::int16_t(7 * error), std::int8_t(error), std::uint8_t(level)};
    }
    return table;
}();

const Quantised& quantise(int value) { return kQuantised[std::size_t(value - kLowestValue)]; }

// Rounds s / 2^bits to the nearest, halves away from zero: the floor of (s + half) / 2^bits, one
// less for negative s.
template <int Bits>
int roundShift(int s)
{
    return (s + (1 << (Bits - 1)) + (s >> 31)) >> Bits;
}

// The palette index of the channel levels in DIB order (blue, green, red).
std::uint8_t paletteIndex(int blue, int green, int red) { return std::uint8_t(36 * blue + 6 * green + red); }

// Row errors hold one zero entry before and after the row, so that the first and last columns read
// a zero error for the neighbour that is not there.
constexpr int kPad = 3;

// The first row takes the whole error of the pixel to its left.
void ditherFirstRow(const std::uint8_t* in, int width, int* errors, std::uint8_t* out)
{
    int left[3] = {0, 0, 0};
    for (int x = 0; x < width; ++x, in += 3, errors += 3) {
        int level[3];
        for (int c = 0; c < 3; ++c) {
            const Quantised& q = quantise(in[c] + left[c]);
            left[c] = errors[c] = q.error;
            level[c] = q.level;
        }
        out[x] = paletteIndex(level[0], level[1], level[2]);
    }
}

// Every other row: the first column takes 5/8 of the error above and 3/8 of the one above right,
// the others 7/16 of the left error and 5/16, 3/16, 1/16 of those above, above right and above left.
// Only the left error chains one pixel to the next; the part from the row above is summed apart
// from it, so that the processor computes it alongside the chain.
void ditherRow(const std::uint8_t* in, int width, const int* above, int* errors, std::uint8_t* out)
{
    int leftTimesSeven[3], level[3];
    for (int c = 0; c < 3; ++c) {
        const Quantised& q = quantise(in[c] + roundShift<3>(5 * above[c] + 3 * above[c + 3]));
        leftTimesSeven[c] = q.errorTimesSeven;
        errors[c] = q.error;
        level[c] = q.level;
    }
    out[0] = paletteIndex(level[0], level[1], level[2]);
    for (int x = 1; x < width; ++x) {
#pragma GCC unroll 3  // keeps the three left errors in registers
        for (int c = 0; c < 3; ++c) {
            const int i = 3 * x + c;
            const int fromAbove = 5 * above[i] + 3 * above[i + 3] + above[i - 3];
            const Quantised& q = quantise(in[i] + roundShift<4>(leftTimesSeven[c] + fromAbove));
            leftTimesSeven[c] = q.errorTimesSeven;
            errors[i] = q.error;
            level[c] = q.level;
        }
        out[x] = paletteIndex(level[0], level[1], level[2]);
    }
}

}  // namespace

std::vector<std::uint8_t> DitherBottomUpBgr(const std::uint8_t* pixels, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> indices(std::size_t(width) * height);
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    const std::size_t rowSize = std::size_t(width) * 3 + 2 * kPad;
    std::vector<int> above(rowSize, 0), here(rowSize, 0);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = pixels + stride * row;
        std::uint8_t* out = indices.data() + std::size_t(height - 1 - row) * width;
        if (row == 0)
            ditherFirstRow(in, width, here.data() + kPad, out);
        else
            ditherRow(in, width, above.data() + kPad, here.data() + kPad, out);
        above.swap(here);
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
