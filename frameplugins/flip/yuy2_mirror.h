// Turning YUY2 frames in place: rows upside down, and rows mirrored left to right. A mirrored row
// takes its pixel pairs (Y0 U Y1 V) in reverse order with the two luma samples of each pair
// exchanged; chroma stays with its pair.
#pragma once

#include <cstdint>

namespace mirrorframe {

// Exchanges row i with row height - 1 - i; the middle row of an odd height stays.
void FlipRows(std::uint8_t* pixels, int pitch, int height);

// Mirrors one row of `width` pixels (even) in place, with the fastest form the processor runs.
void MirrorRow(std::uint8_t* row, int width);
// The plain form of MirrorRow; the SSE2 form for rows of a multiple of 16 bytes; the AVX2 form for
// any even width (call it only where the processor has AVX2).
void MirrorRowPlain(std::uint8_t* row, int width);
void MirrorRowSse2(std::uint8_t* row, int width);
void MirrorRowAvx2(std::uint8_t* row, int width);
bool ProcessorHasAvx2();

}  // namespace mirrorframe
