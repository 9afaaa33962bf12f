/*
 * Turns a bottom-up picture into palette indices, then packs those indices as LZW image data.
 * Dither walks the rows in memory order, keeping the errors of two rows. Compress grows a tree of
 * seen strings and hands each code to a Packer. The Packer holds the bytes back until finish,
 * which must come last because it cuts them into sub-blocks.
 */
#include "tests/export/gif_reference.h"

#include <cstddef>

namespace encodrixtest::gifreference {
namespace {

// Picks the nearest multiple of 51, and clamps diffused values outside 0 to 255: -40 gives 0 and
// 300 gives 5.
int level(int value)
{
    if (value < 26) return 0;
    if (value < 77) return 1;
    if (value < 128) return 2;
    if (value < 179) return 3;
    if (value < 230) return 4;
    return 5;
}

// s / 2^bits rounded to the nearest, halves away from zero.
int roundHalfAway(int s, int bits)
{
    const int half = 1 << (bits - 1);
    // Negative sums are negated before the shift so both signs round alike: with 3 bits, 4 gives 1
    // and -4 gives -1.
    return s >= 0 ? (s + half) >> bits : -((half - s) >> bits);
}

}  // namespace

std::vector<std::uint8_t> Dither(const std::uint8_t* pixels, int width, int height)
{
    std::vector<std::uint8_t> indices(std::size_t(width) * height);
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    // errors[row][x][channel] of the row before and of this row.
    std::vector<int> above(std::size_t(width) * 3), here(std::size_t(width) * 3);
    const auto error = [&](const std::vector<int>& row, int x, int c) {
        return x >= 0 && x < width ? row[std::size_t(3 * x + c)] : 0;
    };
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            int index = 0;
            for (int c = 0; c < 3; ++c) {  // blue, green, red
                int diffused = 0;
                // The first row has nothing above it, so the whole error of the left neighbour
                // carries over; its first pixel gets 0.
                if (row == 0)
                    diffused = error(here, x - 1, c);
                else if (x == 0)
                    diffused = roundHalfAway(5 * error(above, x, c) + 3 * error(above, x + 1, c), 3);
                else
                    diffused = roundHalfAway(7 * error(here, x - 1, c) + 5 * error(above, x, c) +
                                                 3 * error(above, x + 1, c) + error(above, x - 1, c),
                                             4);
                const int value = pixels[stride * row + 3 * x + c] + diffused;
                here[std::size_t(3 * x + c)] = value - level(value) * 51;
                // The largest index is 5 * (36 + 6 + 1) = 215. Blue 30, green 128, red 229 have
                // levels 1, 3, 4 and give 36 + 18 + 4 = 58.
                index += level(value) * (c == 0 ? 36 : c == 1 ? 6 : 1);
            }
            indices[std::size_t(height - 1 - row) * width + x] = std::uint8_t(index);
        }
        // The old row's values left in here do no harm: a pixel reads its left neighbour there
        // after this row has rewritten it.
        above.swap(here);
    }
    return indices;
}

namespace {

// Codes least significant bit first, in sub-blocks of at most 255 bytes.
struct Packer {
    std::vector<std::uint8_t>& out;
    std::vector<std::uint8_t> bytes;
    unsigned bits = 0;
    int count = 0;
    void put(int code, int width)
    {
        for (int i = 0; i < width; ++i) {
            bits |= unsigned((code >> i) & 1) << count;
            if (++count == 8) {
                bytes.push_back(std::uint8_t(bits));
                bits = 0;
                count = 0;
            }
        }
    }
    void finish()
    {
        // An unfilled last byte goes out with zero high bits.
        if (count > 0) bytes.push_back(std::uint8_t(bits));
        for (std::size_t at = 0; at < bytes.size(); at += 255) {
            const std::size_t size = bytes.size() - at < 255 ? bytes.size() - at : 255;
            out.push_back(std::uint8_t(size));
            out.insert(out.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + size));
        }
        out.push_back(0);
    }
};

// A dictionary entry: the code's first child, its character and its next sibling.
struct Entry {
    int firstChild = -1, character = -1, nextSibling = -1;
};

int widthOf(int code) { return code < 512 ? 9 : code < 1024 ? 10 : code < 2048 ? 11 : 12; }

}  // namespace

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& indices)
{
    constexpr int clear = 256, end = 257, firstFree = 258, resetAt = 4094;
    std::vector<std::uint8_t> out{8};
    Packer packer{out, {}};
    std::vector<Entry> dictionary(4096);
    int nextFree = firstFree, width = 9;
    packer.put(clear, width);
    int prefix = indices.empty() ? -1 : indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int pixel = indices[i];
        int child = dictionary[std::size_t(prefix)].firstChild;
        while (child >= 0 && dictionary[std::size_t(child)].character != pixel)
            child = dictionary[std::size_t(child)].nextSibling;
        if (child >= 0) {
            prefix = child;
            continue;
        }
        // The new entry takes over the old first child as its sibling before the next line
        // replaces that link.
        dictionary[std::size_t(nextFree)] = {-1, pixel, dictionary[std::size_t(prefix)].firstChild};
        dictionary[std::size_t(prefix)].firstChild = nextFree;
        packer.put(prefix, width);
        prefix = pixel;
        // The width follows the entry just added: adding 511 keeps 9 bits, adding 512 switches to
        // 10.
        width = widthOf(nextFree++);
        if (nextFree >= resetAt) {
            // The clear code still needs the old width, so it precedes the reset. The prefix
            // survives and starts the next string.
            packer.put(clear, width);
            dictionary.assign(dictionary.size(), Entry{});
            nextFree = firstFree;
            width = 9;
        }
    }
    if (prefix >= 0) packer.put(prefix, width);
    // The decoder adds one more entry after the last prefix, so the end code takes that entry's
    // width.
    packer.put(end, widthOf(nextFree));
    packer.finish();
    return out;
}

}  // namespace encodrixtest::gifreference
