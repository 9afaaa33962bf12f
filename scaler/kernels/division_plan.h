// How a box kernel divides without a divide instruction. A block of d = k x N pixels gives each lane a 16-bit
// sum S; the average is (m + (m >> p1) + (m >> p2) + ...) >> endShift, where m is S (S >> 1 for blocks of more
// than 128 pixels) and p1, p2, ... are the positions of the one-bits of 2^s / d = 1.b1 b2 b3 ... (s the
// smallest power with d <= 2^s) that still fit a 16-bit lane (s + p <= 15). The terms come from one running
// copy of m, shifted on by the gap to the next position, and everything is worked in 16-bit unsigned
// arithmetic. A few pieces use gaps of their own, listed below; their twins with k and N exchanged do not.
#pragma once

#include <bit>

namespace scaler::kernels {

inline constexpr int kMaxBlockSide = 16;  // widest and tallest block a kernel averages
inline constexpr int kMaxGaps = 6;

struct DivisionPlan {
    bool halve = false;  // start from S >> 1
    int gapCount = 0;
    int gaps[kMaxGaps] = {};
    int endShift = 0;

    friend constexpr bool operator==(const DivisionPlan&, const DivisionPlan&) = default;
};

// The plan the rule gives for a block of d pixels, 1 <= d <= 256.
constexpr DivisionPlan RulePlan(unsigned d)
{
    DivisionPlan plan;
    if (std::has_single_bit(d)) {
        plan.endShift = std::countr_zero(d);
        return plan;
    }
    const int s = std::bit_width(d);  // 2^(s-1) < d < 2^s
    plan.halve = d > 128;
    plan.endShift = plan.halve ? s - 1 : s;
    unsigned remainder = (1u << s) - d;  // 2^s / d = 1 + remainder / d
    int previous = 0;
    for (int p = 1; s + p <= 15; ++p) {
        remainder *= 2;
        if (remainder < d) continue;
        remainder -= d;
        plan.gaps[plan.gapCount++] = p - previous;
        previous = p;
    }
    return plan;
}

// A piece (block height n, block width k) whose division departs from the rule.
struct PieceDeparture {
    int n;
    int k;
    bool alsoIn32to32;  // false: the 32-bit to 32-bit series keeps the rule for this piece
    DivisionPlan plan;
};

inline constexpr PieceDeparture kPieceDepartures[] = {
    {5, 7, true, {false, 4, {1, 1, 2, 1}, 6}},
    {7, 10, true, {false, 4, {1, 1, 2, 1}, 7}},
    {14, 8, true, {false, 3, {3, 3, 3}, 7}},
    {12, 16, false, {true, 4, {2, 2, 2, 2}, 7}},
};

// The plan of the piece for blocks n rows high and k pixels wide (k >= 1) in a series.
constexpr DivisionPlan PiecePlan(int n, int k, bool series32to32)
{
    for (const PieceDeparture& departure : kPieceDepartures)
        if (departure.n == n && departure.k == k && (departure.alsoIn32to32 || !series32to32))
            return departure.plan;
    return RulePlan(unsigned(n * k));
}

}  // namespace scaler::kernels
