/*
 * Reads the picture size and, where stated, the frame rate from an H.264 sequence parameter set.
 * The search offers each start code with a fitting header byte to the parser and returns the first
 * set that passes. The parser first removes the emulation prevention bytes, then walks the fields
 * in stream order through one BitReader. Many fields vary in length, so even unwanted ones must be
 * read exactly, or everything after them is misread.
 */
#include "mediainfo/h264_sps.h"

#include "mediainfo/bit_reader.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSpsNalType = 7;
constexpr std::size_t kMaxSpsBytes = 512;  // real parameter sets have a few dozen bytes

// Exp-Golomb codes; a run of more than 31 zeros is damage and reads as 0.
std::uint32_t Unsigned(BitReader& bits)
{
    int zeros = 0;
    while (bits.Read(1) == 0)
        if (++zeros > 31) return 0;
    // For the bits 00101 the loop counts two zeros and consumes the 1; the remaining 01 gives 4 -
    // 1 + 1 = 4.
    return (std::uint32_t(1) << zeros) - 1 + bits.Read(zeros);
}

std::int32_t Signed(BitReader& bits)
{
    const std::uint32_t k = Unsigned(bits);
    // Codes alternate in sign: 1, 2, 3, 4 stand for 1, -1, 2, -2.
    return k & 1 ? std::int32_t((k + 1) / 2) : -std::int32_t(k / 2);
}

void SkipScalingList(BitReader& bits, int size)
{
    int last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        // Once next is 0 the stream holds no more deltas for this list, so the loop must stop
        // reading bits. The values are tracked only to find that point.
        if (next != 0) next = (last + Signed(bits) + 256) % 256;
        last = next == 0 ? last : next;
    }
}

bool HasChromaFields(int profile)
{
    for (int p : {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135})
        if (profile == p) return true;
    return false;
}

bool IsProfile(int profile) { return profile == 66 || profile == 77 || profile == 88 || HasChromaFields(profile); }

// A parameter set's header byte: no forbidden bit, a reference priority (parameter sets always have
// one), type 7.
bool IsSpsHeader(std::uint8_t b) { return (b & 0x80) == 0 && (b & 0x60) != 0 && (b & 0x1F) == kSpsNalType; }

}  // namespace

std::optional<H264Sps> ParseH264Sps(const std::uint8_t* nal, std::size_t size)
{
    if (size < 4 || !IsSpsHeader(nal[0])) return std::nullopt;
    // The payload without the bytes that keep start codes out of it (00 00 03 -> 00 00).
    std::vector<std::uint8_t> rbsp;
    // Starts after the header byte. The zero count restarts at a dropped 03, so 00 00 03 00 00 03
    // loses both.
    for (std::size_t i = 1, zeros = 0; i < std::min(size, kMaxSpsBytes); ++i) {
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        rbsp.push_back(nal[i]);
    }
    BitReader bits(rbsp.data(), rbsp.size());
    const int profile = int(bits.Read(8));
    bits.SkipBits(8);  // constraint flags
    const std::uint32_t level = bits.Read(8);
    // Turns away chance matches from the search. The level is stored times ten, so 62 is level
    // 6.2.
    if (!IsProfile(profile) || level == 0 || level > 62) return std::nullopt;
    Unsigned(bits);     // parameter set id
    // Profiles without the chroma fields are 4:2:0, which is format 1.
    int chromaFormat = 1;
    bool separateColourPlanes = false;
    if (HasChromaFields(profile)) {
        chromaFormat = int(Unsigned(bits));
        if (chromaFormat == 3) separateColourPlanes = bits.Read(1);
        Unsigned(bits);  // luma bit depth
        Unsigned(bits);  // chroma bit depth
        bits.SkipBits(1);
        if (bits.Read(1))  // scaling matrices
            for (int i = 0; i < (chromaFormat == 3 ? 12 : 8); ++i)
                if (bits.Read(1)) SkipScalingList(bits, i < 6 ? 16 : 64);
    }
    Unsigned(bits);  // frame number bits
    const std::uint32_t orderType = Unsigned(bits);
    if (orderType == 0) {
        Unsigned(bits);
    } else if (orderType == 1) {
        bits.SkipBits(1);
        Signed(bits);
        Signed(bits);
        const std::uint32_t cycle = Unsigned(bits);
        for (std::uint32_t i = 0; i < cycle && i < 256; ++i) Signed(bits);
    }
    Unsigned(bits);  // reference frames
    bits.SkipBits(1);
    // Width counts 16-pixel macroblocks. A height unit is one macroblock row, or two when the
    // stream may hold fields.
    const std::uint32_t widthMbs = Unsigned(bits) + 1, heightUnits = Unsigned(bits) + 1;
    const bool framesOnly = bits.Read(1);
    if (!framesOnly) bits.SkipBits(1);
    bits.SkipBits(1);
    std::uint32_t crop[4] = {};
    if (bits.Read(1))
        for (std::uint32_t& c : crop) c = Unsigned(bits);
    const int cropX = chromaFormat == 0 || separateColourPlanes ? 1 : chromaFormat == 3 ? 1 : 2;
    const int cropY = (chromaFormat == 1 && !separateColourPlanes ? 2 : 1) * (framesOnly ? 1 : 2);
    H264Sps sps;
    sps.width = int(widthMbs * 16) - cropX * int(crop[0] + crop[1]);
    // Cropping is counted in cropY lines. Interlaced 1080: 34 units give 34 * 16 * 2 = 1088, and a
    // bottom crop of 2 at 4 lines each leaves 1080.
    sps.height = int(heightUnits * 16 * (framesOnly ? 1 : 2)) - cropY * int(crop[2] + crop[3]);
    if (sps.width <= 0 || sps.height <= 0 || widthMbs > 1024 || heightUnits > 1024) return std::nullopt;
    if (bits.Read(1)) {  // video usability information
        if (bits.Read(1) && bits.Read(8) == 255) bits.SkipBits(32);  // sample aspect
        if (bits.Read(1)) bits.SkipBits(1);                           // overscan
        if (bits.Read(1)) {                                           // video signal type
            bits.SkipBits(4);
            if (bits.Read(1)) bits.SkipBits(24);
        }
        if (bits.Read(1)) {  // chroma sample location
            Unsigned(bits);
            Unsigned(bits);
        }
        if (bits.Read(1)) {  // timing: two fields a frame
            const std::uint32_t unitsInTick = bits.Read(32), timeScale = bits.Read(32);
            // 60000 over 2 * 1001 gives 29.97. A zero tick leaves the rate at 0, meaning unknown.
            if (unitsInTick) sps.frameRate = double(timeScale) / (2.0 * unitsInTick);
        }
    }
    return sps;
}

std::optional<H264Sps> FindH264Sps(const std::uint8_t* data, std::size_t size)
{
    // The bound keeps data[i + 3] inside the buffer, also for tiny sizes. A candidate that fails
    // to parse does not end the search.
    for (std::size_t i = 0; i + 4 < size; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && IsSpsHeader(data[i + 3]))
            if (const auto sps = ParseH264Sps(data + i + 3, size - i - 3)) return sps;
    return std::nullopt;
}
