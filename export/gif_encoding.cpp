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

int round16(int s) { return s >= 0 ? (s + 8) >> 4 : -((8 - s) >> 4); }
int round8(int s) { return s >= 0 ? (s + 4) >> 3 : -((4 - s) >> 3); }

}  // namespace

std::vector<std::uint8_t> DitherBottomUpBgr(const std::uint8_t* pixels, int width, int height)
{
    std::vector<std::uint8_t> indices(std::size_t(width) * height);
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    // Channel errors of the row before and of this row; each row has one spare, always zero, entry
    // past its end so that the last column's "previous right" reads a zero error.
    std::vector<int> previous(std::size_t(width + 1) * 3, 0), current(previous.size(), 0);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = pixels + stride * row;
        std::uint8_t* out = indices.data() + std::size_t(height - 1 - row) * width;
        for (int x = 0; x < width; ++x) {
            int level[3];
            for (int c = 0; c < 3; ++c) {
                const std::size_t at = std::size_t(x) * 3 + c;
                const int left = x > 0 ? current[at - 3] : 0;
                int diffused;
                if (row == 0)
                    diffused = left;
                else if (x == 0)
                    diffused = round8(5 * previous[at] + 3 * previous[at + 3]);
                else
                    diffused = round16(7 * left + 5 * previous[at] + 3 * previous[at + 3] + previous[at - 3]);
                const int value = in[at] + diffused;
                level[c] = Level(value);
                current[at] = value - level[c] * 51;
            }
            // DIB bytes are blue, green, red; the palette index counts red first.
            out[x] = std::uint8_t(level[2] + 6 * level[1] + 36 * level[0]);
        }
        previous.swap(current);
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

// Dictionary entries as (first child, character, next sibling) links.
struct Dictionary {
    std::array<std::int16_t, 4096> child, sibling;
    std::array<std::uint8_t, 4096> character;
    int nextFree = kFirstFree;
    void reset()
    {
        child.fill(-1);
        sibling.fill(-1);
        nextFree = kFirstFree;
    }
    int find(int prefix, std::uint8_t c) const
    {
        for (int code = child[std::size_t(prefix)]; code >= 0; code = sibling[std::size_t(code)])
            if (character[std::size_t(code)] == c) return code;
        return -1;
    }
    int add(int prefix, std::uint8_t c)
    {
        const int code = nextFree++;
        character[std::size_t(code)] = c;
        child[std::size_t(code)] = -1;
        sibling[std::size_t(code)] = child[std::size_t(prefix)];
        child[std::size_t(prefix)] = std::int16_t(code);
        return code;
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
        const int found = dictionary->find(prefix, pixel);
        if (found >= 0) {
            prefix = found;
            continue;
        }
        const int added = dictionary->add(prefix, pixel);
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
