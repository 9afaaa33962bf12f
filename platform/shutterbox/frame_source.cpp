/*
 * Supplies the engine's clock and the rules that turn a wished-for size or rate into one that a
 * camera offers. The choosers look only at the list handed to them, and an empty list gives an
 * empty size or 0, so callers have to check for that.
 */
#include "platform/shutterbox/frame_source.h"

#include <algorithm>
#include <chrono>

namespace shutterbox {

std::int64_t MonotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FrameSize NearestSize(const std::vector<FrameSize>& offered, FrameSize wanted)
{
    if (offered.empty()) return {};
    if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) return wanted;
    const FrameSize* best = nullptr;
    for (const FrameSize& s : offered) {
        // The strict comparison keeps the first of equal areas. With 1280x720 and 640x480 offered,
        // a wish for 1024x768 gives 640x480.
        if (s.width <= wanted.width && s.height <= wanted.height && (!best || s.area() > best->area())) best = &s;
    }
    if (best) return *best;
    return *std::min_element(offered.begin(), offered.end(),
                             [](const FrameSize& a, const FrameSize& b) { return a.area() < b.area(); });
}

FrameSize LargestSize(const std::vector<FrameSize>& offered)
{
    if (offered.empty()) return {};
    return *std::max_element(offered.begin(), offered.end(),
                             [](const FrameSize& a, const FrameSize& b) { return a.area() < b.area(); });
}

double NearestRate(const std::vector<double>& offered, double wanted)
{
    if (offered.empty()) return 0;
    constexpr double kDefaultCeiling = 30.0 + 1e-6;
    double atOrAbove = 0, fastest = 0, fastestBelowCeiling = 0;
    for (double r : offered) {
        fastest = std::max(fastest, r);
        if (r <= kDefaultCeiling) fastestBelowCeiling = std::max(fastestBelowCeiling, r);
        // The tolerance absorbs rounding in computed rates. From 15, 30 and 60, a wish for 24
        // gives 30, and 90 falls back to 60.
        if (wanted > 0 && r >= wanted - 1e-6 && (atOrAbove == 0 || r < atOrAbove)) atOrAbove = r;
    }
    if (wanted <= 0) return fastestBelowCeiling > 0 ? fastestBelowCeiling : *std::min_element(offered.begin(), offered.end());
    return atOrAbove > 0 ? atOrAbove : fastest;
}

}  // namespace shutterbox
