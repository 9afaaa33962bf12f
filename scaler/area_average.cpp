// Area average of an 8-bit plane in single-precision floating point. A destination row is built from the
// source rows it covers: the weighted sum of each source row per destination column, and `carry`, the part
// of earlier source rows that belongs to the destination row under way. A source row across a row boundary
// is split between the two destination rows by the covered fraction.
//
// The sums of a source row run in two forms with the same float operations in the same order: the
// reference column by column, the SSE2 form four columns at once (a column with fewer taps adds +0).
#include "scaler/plane_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#define SCALER_AVX2 __attribute__((target("avx2")))
#endif

namespace scaler {

namespace {

constexpr float kNegligible = 0.001f;  // coverage this small is dropped

// How a source row ends: its sums join the carry, or they finish destination row `out` (null past the
// destination's last row) with the fraction f of the source row going on to the next destination row.
struct RowEnd {
    bool emit;
    float f;
    std::uint8_t* out;
};

std::uint8_t RoundedSample(float value)
{
    return std::uint8_t(std::clamp(static_cast<int>(value + 0.5f), 0, 255));
}

// The taps of every destination column, and the same taps laid out four columns at a time.
struct AreaLayout {
    AreaLayout(std::uint32_t srcWidth, std::uint32_t dstWidth, float rx, float k)
        : taps(AreaTapCapacity(srcWidth, dstWidth)), columnStart(dstWidth + 1, 0)
    {
        taps.resize(BuildAreaTaps(srcWidth, dstWidth, rx, k, taps.data(), taps.size()));
        for (const AreaTap& t : taps) ++columnStart[t.dstColumn + 1];
        for (std::uint32_t c = 0; c < dstWidth; ++c) columnStart[c + 1] += columnStart[c];

        for (std::uint32_t c = 0; c + 4 <= dstWidth; c += 4) {
            std::uint32_t slots = 0;
            for (std::uint32_t i = 0; i < 4; ++i) slots = std::max(slots, columnStart[c + i + 1] - columnStart[c + i]);
            groupFirstSlot.push_back(std::uint32_t(laneWeights.size() / 4));
            groupSlots.push_back(slots);
            groupRun.push_back(EvenRun(c, slots) ? taps[columnStart[c]].srcColumn : kNoRun);
            gathers = gathers || groupRun.back() == kNoRun;
            for (std::uint32_t m = 0; m < slots; ++m) {
                for (std::uint32_t i = 0; i < 4; ++i) {
                    const std::uint32_t t = columnStart[c + i] + m;
                    const bool real = t < columnStart[c + i + 1];
                    laneColumns.push_back(real ? std::int32_t(taps[t].srcColumn) : 0);
                    laneWeights.push_back(real ? taps[t].weight : 0.0f);
                }
            }
        }
        // A whole reduction by 2, 3 or 4: every group an even run, one after the other from column 0.
        const std::uint32_t slots = groupSlots.empty() ? 0 : groupSlots[0];
        evenRow = !gathers && !groupSlots.empty();
        for (std::size_t g = 0; evenRow && g < groupSlots.size(); ++g)
            evenRow = groupSlots[g] == slots && groupRun[g] == g * 4 * slots;
        // The weights of an even row eight columns at a time: per pair of groups, per slot, the four
        // weights of the first group, then those of the second.
        for (std::size_t g = 0; evenRow && g + 2 <= groupSlots.size(); g += 2)
            for (std::uint32_t m = 0; m < slots; ++m)
                for (std::size_t h : {g, g + 1})
                    for (std::uint32_t i = 0; i < 4; ++i) pairWeights.push_back(laneWeights[(h * slots + m) * 4 + i]);
    }

    static constexpr std::uint32_t kNoRun = 0xFFFFFFFFu;

    // Whether the four columns from c take `slots` taps each from one run of 4 * slots source columns.
    bool EvenRun(std::uint32_t c, std::uint32_t slots) const
    {
        if (slots < 2 || slots > 4) return false;
        const std::uint32_t first = taps[columnStart[c]].srcColumn;
        for (std::uint32_t i = 0; i < 4; ++i) {
            if (columnStart[c + i + 1] - columnStart[c + i] != slots) return false;
            for (std::uint32_t m = 0; m < slots; ++m)
                if (taps[columnStart[c + i] + m].srcColumn != first + i * slots + m) return false;
        }
        return true;
    }

    std::vector<AreaTap> taps;
    std::vector<std::uint32_t> columnStart;  // the taps of column c are [columnStart[c], columnStart[c + 1])
    std::vector<std::uint32_t> groupSlots;   // per group of four columns: taps of its widest column
    std::vector<std::uint32_t> groupFirstSlot;  // per group: its first slot in the lane tables
    std::vector<std::uint32_t> groupRun;     // per group: the first column of its even run, or kNoRun
    bool gathers = false;                    // some group gathers its taps
    bool evenRow = false;                    // every group is an even run, group g from column g * 4 * slots
    std::vector<std::int32_t> laneColumns;   // per group, per slot: four source columns
    std::vector<float> laneWeights;          // and their weights
    std::vector<float> pairWeights;          // an even row's weights for eight columns at a time
};

void FinishColumn(float sum, float& carry, const RowEnd& end, std::uint32_t c)
{
    if (!end.emit) {
        carry += sum;
    } else if (std::fabs(end.f) < kNegligible) {
        if (end.out) end.out[c] = RoundedSample(carry + sum);
        carry = 0.0f;
    } else {
        if (end.out) end.out[c] = RoundedSample((1.0f - end.f) * sum + carry);
        carry = end.f * sum;
    }
}

// Columns from `first` on, one at a time.
void ReferenceColumns(const AreaLayout& layout, const std::uint8_t* row, float* carry, const RowEnd& end,
                      std::uint32_t first, std::uint32_t dstWidth)
{
    for (std::uint32_t c = first; c < dstWidth; ++c) {
        float sum = 0.0f;
        for (std::uint32_t t = layout.columnStart[c]; t < layout.columnStart[c + 1]; ++t)
            sum += float(row[layout.taps[t].srcColumn]) * layout.taps[t].weight;
        FinishColumn(sum, carry[c], end, c);
    }
}

#if defined(__SSE2__)

// The samples of a row as floats, sixteen at a time.
void SamplesAsFloats(const std::uint8_t* row, std::uint32_t width, float* out)
{
    const __m128i zero = _mm_setzero_si128();
    std::uint32_t j = 0;
    for (; j + 16 <= width; j += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        _mm_storeu_ps(out + j, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(out + j + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(out + j + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(out + j + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
    for (; j < width; ++j) out[j] = float(row[j]);
}

// The weighted sum of the taps of four columns that split an even run of 4 * Slots samples: vector m holds
// tap m of each column. Reads exactly the run's bytes.
template <int Slots>
__m128 SumOfRun(const std::uint8_t* run, const float* weights)
{
    __m128i bytes;
    if constexpr (Slots == 2) {
        bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(run));
    } else if constexpr (Slots == 3) {
        std::int32_t last;
        std::memcpy(&last, run + 8, 4);
        bytes = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run)), _mm_cvtsi32_si128(last));
    } else {
        bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    const __m128 a = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
    const __m128 b = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
    __m128 taken[Slots];
    if constexpr (Slots == 2) {
        taken[0] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        taken[1] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    } else if constexpr (Slots == 3) {
        // a = 0 1 2 3, b = 4 5 6 7, c = 8 9 10 11: taps 0 3 6 9, 1 4 7 10, 2 5 8 11.
        const __m128 c = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
        taken[0] = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 1, 0, 2)), _MM_SHUFFLE(2, 0, 3, 0));
        taken[1] = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 0, 1)),
                                  _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 2, 0, 3)), _MM_SHUFFLE(2, 0, 2, 0));
        taken[2] = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 1, 0, 2)), c, _MM_SHUFFLE(3, 0, 2, 0));
    } else {
        taken[0] = a;
        taken[1] = b;
        taken[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
        taken[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
        _MM_TRANSPOSE4_PS(taken[0], taken[1], taken[2], taken[3]);
    }
    __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 4
    for (int m = 0; m < Slots; ++m) sum = _mm_add_ps(sum, _mm_mul_ps(taken[m], _mm_loadu_ps(weights + 4 * m)));
    return sum;
}

__m128 SumOfGather(const float* samples, const std::int32_t* columns, const float* weights, std::uint32_t slots)
{
    __m128 sum = _mm_setzero_ps();
    for (std::uint32_t m = 0; m < slots; ++m, columns += 4, weights += 4) {
        const __m128 taken =
            _mm_setr_ps(samples[columns[0]], samples[columns[1]], samples[columns[2]], samples[columns[3]]);
        sum = _mm_add_ps(sum, _mm_mul_ps(taken, _mm_loadu_ps(weights)));
    }
    return sum;
}

// Adds the sums of every group of four columns to the carry, or finishes the destination row with them.
template <class GroupSum>
void FinishGroups(std::size_t groups, GroupSum sumOf, float* carry, const RowEnd& end)
{
    if (!end.emit) {
        for (std::size_t g = 0; g < groups; ++g)
            _mm_storeu_ps(carry + 4 * g, _mm_add_ps(_mm_loadu_ps(carry + 4 * g), sumOf(g)));
        return;
    }
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 f = _mm_set1_ps(end.f);
    const __m128 rest = _mm_set1_ps(1.0f - end.f);
    const bool whole = std::fabs(end.f) < kNegligible;
    for (std::size_t g = 0; g < groups; ++g) {
        const __m128 sum = sumOf(g);
        float* carried = carry + 4 * g;
        const __m128 before = _mm_loadu_ps(carried);
        const __m128 value = whole ? _mm_add_ps(before, sum) : _mm_add_ps(_mm_mul_ps(rest, sum), before);
        _mm_storeu_ps(carried, whole ? _mm_setzero_ps() : _mm_mul_ps(f, sum));
        if (end.out) {
            const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(value, half));
            const __m128i words = _mm_packs_epi32(rounded, rounded);
            const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
            std::memcpy(end.out + 4 * g, &bytes, 4);
        }
    }
}

template <int Slots>
void FinishEvenRow(const AreaLayout& layout, const std::uint8_t* row, float* carry, const RowEnd& end)
{
    const float* weights = layout.laneWeights.data();
    FinishGroups(
        layout.groupSlots.size(),
        [&](std::size_t g) { return SumOfRun<Slots>(row + g * 4 * Slots, weights + g * 4 * Slots); }, carry, end);
}

// The AVX2 form of an even row: two groups (eight columns) at a time, with the same float operations in
// the same order per column as SumOfRun and FinishGroups (no fused multiply-add), so the same floats.

// Eight bytes of `taps`, one for each of eight columns, as floats.
SCALER_AVX2 inline __m256 TapFloats(__m128i taps) { return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(taps)); }

// Tap m of the eight columns that split an even run of 8 * Slots samples, in the low eight bytes of
// taps[m]. Reads exactly the run's bytes.
template <int Slots>
SCALER_AVX2 inline void RunTaps8(const std::uint8_t* run, __m128i (&taps)[Slots])
{
    const auto at = [run](int offset) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + offset)); };
    if constexpr (Slots == 2) {
        // Bytes 0-15: even ones are tap 0, odd ones tap 1.
        const __m128i split = _mm_shuffle_epi8(at(0), _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
        taps[0] = split;
        taps[1] = _mm_srli_si128(split, 8);
    } else if constexpr (Slots == 3) {
        // Bytes 0-15 and 8-23: columns 0-4 take their taps from the first load, columns 5-7 from the second.
        const __m128i low = at(0), high = at(8);
        const __m128i taps01 =
            _mm_or_si128(_mm_shuffle_epi8(low, _mm_setr_epi8(0, 3, 6, 9, 12, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1)),
                         _mm_shuffle_epi8(high, _mm_setr_epi8(-1, -1, -1, -1, -1, 7, 10, 13, -1, -1, -1, -1, -1, 8, 11, 14)));
        taps[0] = taps01;
        taps[1] = _mm_srli_si128(taps01, 8);
        taps[2] = _mm_or_si128(_mm_shuffle_epi8(low, _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
                               _mm_shuffle_epi8(high, _mm_setr_epi8(-1, -1, -1, -1, -1, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1)));
    } else {
        // Within each 16 bytes: tap m of its four columns as one 32-bit word; then tap m of both halves side
        // by side, taps 0 and 1 in the low 16 bytes, 2 and 3 in the high ones.
        const __m256i byTap = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                               0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        const __m256i grouped = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(run)), byTap),
            _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        const __m128i taps01 = _mm256_castsi256_si128(grouped), taps23 = _mm256_extracti128_si256(grouped, 1);
        taps[0] = taps01;
        taps[1] = _mm_srli_si128(taps01, 8);
        taps[2] = taps23;
        taps[3] = _mm_srli_si128(taps23, 8);
    }
}

template <int Slots>
SCALER_AVX2 void FinishEvenRowAvx2(const AreaLayout& layout, const std::uint8_t* row, float* carry, const RowEnd& end)
{
    const std::size_t groups = layout.groupSlots.size();
    const float* weights = layout.laneWeights.data();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 f = _mm256_set1_ps(end.f);
    const __m256 rest = _mm256_set1_ps(1.0f - end.f);
    const bool whole = std::fabs(end.f) < kNegligible;
    std::size_t g = 0;
    for (; g + 2 <= groups; g += 2) {
        __m128i taps[Slots];
        RunTaps8<Slots>(row + g * 4 * Slots, taps);
        const float* w = layout.pairWeights.data() + g * 4 * Slots;
        // 0 + the first product is that product exactly (products are never -0), so the sum starts there.
        __m256 sum = _mm256_mul_ps(TapFloats(taps[0]), _mm256_loadu_ps(w));
        for (int m = 1; m < Slots; ++m) sum = _mm256_add_ps(sum, _mm256_mul_ps(TapFloats(taps[m]), _mm256_loadu_ps(w + 8 * m)));
        float* carried = carry + 4 * g;
        const __m256 before = _mm256_loadu_ps(carried);
        if (!end.emit) {
            _mm256_storeu_ps(carried, _mm256_add_ps(before, sum));
            continue;
        }
        const __m256 value = whole ? _mm256_add_ps(before, sum) : _mm256_add_ps(_mm256_mul_ps(rest, sum), before);
        _mm256_storeu_ps(carried, whole ? _mm256_setzero_ps() : _mm256_mul_ps(f, sum));
        if (end.out) {
            const __m256i rounded = _mm256_cvttps_epi32(_mm256_add_ps(value, half));
            const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(rounded), _mm256_extracti128_si256(rounded, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(end.out + 4 * g), _mm_packus_epi16(words, words));
        }
    }
    if (g < groups) {  // an odd group left
        FinishGroups(
            1, [&](std::size_t) { return SumOfRun<Slots>(row + g * 4 * Slots, weights + g * 4 * Slots); }, carry + 4 * g,
            RowEnd{end.emit, end.f, end.out ? end.out + 4 * g : nullptr});
    }
}

bool ProcessorHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

template <int Slots>
void FinishEvenRowFastest(const AreaLayout& layout, const std::uint8_t* row, float* carry, const RowEnd& end)
{
    if (ProcessorHasAvx2())
        FinishEvenRowAvx2<Slots>(layout, row, carry, end);
    else
        FinishEvenRow<Slots>(layout, row, carry, end);
}

void SimdColumns(const AreaLayout& layout, const std::uint8_t* row, float* samples, std::uint32_t srcWidth,
                 float* carry, const RowEnd& end, std::uint32_t dstWidth)
{
    if (layout.evenRow && layout.groupSlots[0] == 2) {
        FinishEvenRowFastest<2>(layout, row, carry, end);
    } else if (layout.evenRow && layout.groupSlots[0] == 3) {
        FinishEvenRowFastest<3>(layout, row, carry, end);
    } else if (layout.evenRow && layout.groupSlots[0] == 4) {
        FinishEvenRowFastest<4>(layout, row, carry, end);
    } else {
        if (layout.gathers) SamplesAsFloats(row, srcWidth, samples);
        FinishGroups(
            layout.groupSlots.size(),
            [&](std::size_t g) {
                const std::uint32_t slots = layout.groupSlots[g];
                const std::uint32_t run = layout.groupRun[g];
                const float* weights = layout.laneWeights.data() + 4 * std::size_t(layout.groupFirstSlot[g]);
                if (run == AreaLayout::kNoRun)
                    return SumOfGather(samples, layout.laneColumns.data() + 4 * std::size_t(layout.groupFirstSlot[g]),
                                       weights, slots);
                if (slots == 2) return SumOfRun<2>(row + run, weights);
                if (slots == 3) return SumOfRun<3>(row + run, weights);
                return SumOfRun<4>(row + run, weights);
            },
            carry, end);
    }
    ReferenceColumns(layout, row, carry, end, std::uint32_t(4 * layout.groupSlots.size()), dstWidth);
}

#else

void SimdColumns(const AreaLayout& layout, const std::uint8_t* row, float*, std::uint32_t, float* carry,
                 const RowEnd& end, std::uint32_t dstWidth)
{
    ReferenceColumns(layout, row, carry, end, 0, dstWidth);
}

#endif

}  // namespace

std::size_t AreaTapCapacity(std::uint32_t srcWidth, std::uint32_t dstWidth)
{
    return std::size_t(srcWidth) + 2 * std::size_t(dstWidth) + 4;
}

std::size_t BuildAreaTaps(std::uint32_t srcWidth, std::uint32_t dstWidth, float rx, float k, AreaTap* taps,
                          std::size_t capacity)
{
    std::size_t count = 0;
    const std::uint32_t lastColumn = srcWidth - 1;
    const auto add = [&](std::int64_t column, std::uint32_t c, float weight) {
        // Rounding can carry the end of the last column a hair past the source: that part is the last column.
        if (count < capacity) taps[count++] = {std::uint32_t(std::min<std::int64_t>(column, lastColumn)), c, weight};
    };
    for (std::uint32_t c = 0; c < dstWidth; ++c) {
        const float start = float(c) * rx;
        const float end = start + rx;
        const std::int64_t s = std::int64_t(std::ceil(start));
        const std::int64_t e = std::int64_t(std::floor(end));
        if (float(s) > start) add(s - 1, c, (float(s) - start) * k);
        for (std::int64_t j = s; j < e; ++j) add(j, c, k);
        if (end - float(e) > kNegligible) add(e, c, (end - float(e)) * k);
    }
    return count;
}

bool AreaAveragePlane(const std::uint8_t* src, std::uint32_t srcWidth, std::uint32_t srcHeight,
                      std::int32_t srcPitch, std::uint8_t* dst, std::uint32_t dstWidth, std::uint32_t dstHeight,
                      std::int32_t dstPitch, RowArithmetic arithmetic)
{
    if (dstWidth == srcWidth && dstHeight == srcHeight) {
        for (std::uint32_t r = 0; r < srcHeight; ++r)
            std::memcpy(dst + std::ptrdiff_t(r) * dstPitch, src + std::ptrdiff_t(r) * srcPitch, srcWidth);
        return true;
    }
    const float rx = float(srcWidth) / float(dstWidth);
    const float ry = float(srcHeight) / float(dstHeight);
    const float k = 1.0f / (rx * ry);
    try {
        const AreaLayout layout(srcWidth, dstWidth, rx, k);
        std::vector<float> carry(dstWidth, 0.0f);
        std::vector<float> samples(arithmetic == RowArithmetic::Simd ? srcWidth : 0);
        std::uint32_t r = 1;  // destination row r - 1 is under way
        for (std::uint32_t i = 0; i < srcHeight; ++i) {
            const float boundary = float(r) * ry;
            RowEnd end{!(boundary > float(i + 1) && i + 1 < srcHeight), 0.0f, nullptr};
            if (end.emit) {
                end.f = std::max(float(i + 1) - boundary, 0.0f);
                if (r - 1 < dstHeight) end.out = dst + std::ptrdiff_t(r - 1) * dstPitch;
                ++r;
            }
            const std::uint8_t* row = src + std::ptrdiff_t(i) * srcPitch;
            if (arithmetic == RowArithmetic::Simd)
                SimdColumns(layout, row, samples.data(), srcWidth, carry.data(), end, dstWidth);
            else
                ReferenceColumns(layout, row, carry.data(), end, 0, dstWidth);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace scaler
