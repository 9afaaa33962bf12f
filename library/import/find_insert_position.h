// Where a value goes in a sorted sequence: after every element that goes before it and in front of
// every element that it goes before; among equal elements, in front of the last of them.
#pragma once

#include <cstdint>

template <class Sequence, class Value, class Less>
int findInsertPosition(const Sequence& a, const Value& v, Less less)
{
    const std::int64_t n = a.size();
    if (n == 0) return 0;
    std::int64_t lo = 0;
    std::int64_t hi = n - 1;
    std::int64_t mid = (lo + hi + 1) / 2;
    while (hi != lo) {
        if (less(v, a[mid]))
            hi = mid - 1;
        else
            lo = mid;
        mid = (lo + hi + 1) / 2;
    }
    return int(less(a[mid], v) ? mid + 1 : mid);
}
