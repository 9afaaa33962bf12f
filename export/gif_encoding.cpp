#include "export/gif_encoding.h"

#include <algorithm>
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

// The dictionary: (prefix code, character) -> code, in an open-addressed hash table of one word a
// slot, the key above the code, so that a probe reads a single word.
struct Dictionary {
    static constexpr int kSlotBits = 13, kCodeBits = 12;  // twice the largest dictionary; codes < 4096
    static constexpr std::uint32_t kSlots = 1u << kSlotBits, kCodeMask = (1u << kCodeBits) - 1;
    // Prefixes stay below 4094, so the key (never 0: an empty slot holds 0) fits in 20 bits.
    static std::uint32_t keyOf(std::uint32_t prefix, std::uint8_t c) { return (prefix << 8 | c) + 1; }
    // The character's spread is ready before the prefix is (the prefix comes from the probe before),
    // so a matched code leads to its next slot in one step; times 9 keeps neighbouring codes apart.
    static std::uint32_t slotOf(std::uint32_t prefix, std::uint8_t c)
    {
        return (prefix * 9 ^ std::uint32_t(c) * 2654435761u >> (32 - kSlotBits)) & (kSlots - 1);
    }
    // The slot holding the key, or the empty one where it belongs.
    std::uint32_t find(std::uint32_t prefix, std::uint8_t c) const
    {
        const std::uint32_t key = keyOf(prefix, c);
        for (std::uint32_t slot = slotOf(prefix, c);; slot = (slot + 1) & (kSlots - 1))
            if (slots[slot] >> kCodeBits == key || slots[slot] == 0) return slot;
    }
    std::array<std::uint32_t, kSlots> slots;
};

// The minimum code size, the code stream in sub-blocks of at most 255 bytes, and the closing 0.
std::vector<std::uint8_t> subBlocks(const std::uint8_t* stream, std::size_t size)
{
    std::vector<std::uint8_t> out;
    out.reserve(1 + size + size / 255 + 2);
    out.push_back(8);
    for (std::size_t at = 0; at < size; at += 255) {
        const std::size_t length = std::min<std::size_t>(255, size - at);
        out.push_back(std::uint8_t(length));
        out.insert(out.end(), stream + at, stream + at + length);
    }
    out.push_back(0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> CompressImage(const std::vector<std::uint8_t>& indices)
{
    // Every pixel but the first ends at most one code of at most 12 bits, and every reset adds a
    // clear code. Codes go least significant bit first into one stream, cut into sub-blocks at the
    // end; the coder's state lives in locals, so that it stays in registers.
    std::vector<std::uint8_t> stream((indices.size() + indices.size() / (kResetAt - kFirstFree) + 4) * 12 / 8 + 8);
    std::uint8_t* write = stream.data();
    std::uint64_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t code, int width) {
        bits |= std::uint64_t(code) << count;
        count += width;
        if (count >= 32) {
            for (int i = 0; i < 4; ++i) write[i] = std::uint8_t(bits >> 8 * i);
            write += 4;
            bits >>= 32;
            count -= 32;
        }
    };
    const auto dictionary = std::make_unique<Dictionary>();
    dictionary->slots.fill(0);
    int nextFree = kFirstFree, width = 9;
    put(kClear, width);
    if (!indices.empty()) {
        std::uint32_t prefix = indices[0];
        const std::uint8_t* pixels = indices.data();
        for (std::size_t i = 1, size = indices.size(); i < size; ++i) {
            const std::uint8_t pixel = pixels[i];
            const std::uint32_t slot = dictionary->find(prefix, pixel);
            if (const std::uint32_t word = dictionary->slots[slot]; word != 0) {
                prefix = word & Dictionary::kCodeMask;
                continue;
            }
            dictionary->slots[slot] = Dictionary::keyOf(prefix, pixel) << Dictionary::kCodeBits | std::uint32_t(nextFree);
            put(prefix, width);
            prefix = pixel;
            width = widthFor(nextFree++);
            if (nextFree >= kResetAt) {
                put(kClear, width);
                dictionary->slots.fill(0);
                nextFree = kFirstFree;
                width = 9;
            }
        }
        put(prefix, width);
    }
    // A decoder adds one more entry on reading that last code; the end code follows at the width
    // that entry brings.
    put(kEnd, widthFor(nextFree));
    for (; count > 0; count -= 8, bits >>= 8) *write++ = std::uint8_t(bits);
    return subBlocks(stream.data(), std::size_t(write - stream.data()));
}

}  // namespace encodrix::gif
