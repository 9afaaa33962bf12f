// Row kernels behind the planar conversions: the portable two-pixel forms finish every row that the
// SIMD forms start.
#pragma once

#include <cstdint>

namespace encodrix::rows {

// The chroma samples of one output row: the planes' rows and how many samples they hold (0: grey).
struct ChromaRow {
    const std::uint8_t* u;
    const std::uint8_t* v;
    int count;
    int sampleAt(const std::uint8_t* plane, int x) const { return count == 0 ? 128 : plane[x / 2 < count ? x / 2 : count - 1]; }
};

struct YuvTables {
    int y[256], bu[256], gu[256], gv[256], rv[256];
};
const YuvTables& Tables();

// Pixels [from, width) of one row.
void Rgb24RowPortable(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int from, int width);
void Yuy2RowPortable(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int from, int width);

void Rgb24RowSse2(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int width);
// The same arithmetic as the SSE2 form on processors with AVX2 (checked with HasAvx2).
void Rgb24RowAvx2(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int width);
bool HasAvx2();
void Yuy2RowSse2(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int width);

}  // namespace encodrix::rows
