// The division of the box kernels stated on its own terms, for the tests to compare with: the quotient a
// kernel gives for a lane sum of a block of n rows and k pixels, from the one-bits of 2^s / d and the
// documented table of pieces that use other gaps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace boxtest {

struct Division {
    bool halve = false;
    std::vector<int> positions;  // m is added shifted right by each of these
    int endShift = 0;
};

// The rule for a block of d pixels.
inline Division RuleDivision(unsigned d)
{
    int s = 0;
    while ((1u << s) < d) ++s;
    if ((1u << s) == d) return {false, {}, s};
    Division division{d > 128, {}, d > 128 ? s - 1 : s};
    for (int p = 1; s + p <= 15; ++p)
        if ((std::uint64_t(1) << (s + p)) / d % 2 == 1) division.positions.push_back(p);
    return division;
}

struct Departure {
    int n, k;
    bool in32to32;
    bool halve;
    std::vector<int> gaps;
    int endShift;
};

inline const std::vector<Departure>& Departures()
{
    static const std::vector<Departure> departures = {
        {5, 7, true, false, {1, 1, 2, 1}, 6},
        {7, 10, true, false, {1, 1, 2, 1}, 7},
        {14, 8, true, false, {3, 3, 3}, 7},
        {12, 16, false, true, {2, 2, 2, 2}, 7},
    };
    return departures;
}

inline Division PieceDivision(int n, int k, bool series32to32)
{
    for (const Departure& departure : Departures()) {
        if (departure.n != n || departure.k != k || (series32to32 && !departure.in32to32)) continue;
        Division division{departure.halve, {}, departure.endShift};
        int position = 0;
        for (int gap : departure.gaps) division.positions.push_back(position += gap);
        return division;
    }
    return RuleDivision(unsigned(n * k));
}

// The byte a lane with this sum comes out as.
inline std::uint8_t Quotient(std::uint32_t sum, const Division& division)
{
    const std::uint16_t m = std::uint16_t(division.halve ? sum >> 1 : sum);
    std::uint16_t total = m;
    for (int p : division.positions) total = std::uint16_t(total + (m >> p));
    return std::uint8_t(std::min(total >> division.endShift, 255));
}

// The byte sums of the n x k block of srcBytes-byte pixels at `block` (lane 3 stays 0 for 3-byte pixels).
inline std::vector<std::uint32_t> BlockSums(const std::uint8_t* block, std::ptrdiff_t pitch, std::uint32_t srcBytes,
                                            int n, int k)
{
    std::vector<std::uint32_t> sums(4, 0);
    for (int r = 0; r < n; ++r)
        for (int j = 0; j < k; ++j)
            for (std::uint32_t c = 0; c < srcBytes; ++c) sums[c] += block[r * pitch + j * std::ptrdiff_t(srcBytes) + c];
    return sums;
}

// The pixel a kernel writes for a block with these sums: the quotients of the colour lanes, and as fourth
// byte of a 32-bit pixel the quotient of the source's fourth bytes or, from a 24-bit source, 255. A block
// of width 0 gives a black pixel with a zero fourth byte.
inline std::vector<std::uint8_t> KernelPixel(std::uint32_t srcBytes, std::uint32_t dstBytes,
                                             const std::vector<std::uint32_t>& sums, int n, int k)
{
    std::vector<std::uint8_t> pixel(dstBytes, 0);
    if (k == 0) return pixel;
    const Division division = PieceDivision(n, k, srcBytes == 4 && dstBytes == 4);
    for (std::uint32_t c = 0; c < dstBytes; ++c) pixel[c] = c < srcBytes ? Quotient(sums[c], division) : 255;
    return pixel;
}

}  // namespace boxtest
