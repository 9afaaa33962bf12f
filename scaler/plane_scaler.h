// The 8-bit plane scaler (format 1 to format 1): an exact area average in floating point when both axes
// shrink, otherwise tables of its own with edges clamped to the outermost samples.
#pragma once

#include "scaler/scale_call.h"

#include <cstddef>
#include <cstdint>

namespace scaler {

void ScalePlane(const ScaleCall& call, RowArithmetic arithmetic);

// Table path. x: per destination column a source sample index and an 8-bit weight; y: per destination row a
// byte offset of the row and its weight in all four bytes. Mode 0 samples the nearest; mode 5 keeps rows in
// their fields (y only); every other mode interpolates.
void BuildPlaneTablesX(std::uint32_t n, std::uint32_t srcSize, std::uint8_t* weights, std::uint32_t* offsets,
                       double offset, double scale, std::uint32_t* leadCount, std::uint32_t* trailStart,
                       std::int32_t mode);
void BuildPlaneTablesY(std::uint32_t n, std::uint32_t srcSize, std::uint32_t* weights, std::int64_t* offsets,
                       std::int32_t pitch, double offset, double scale, std::uint32_t* leadCount,
                       std::uint32_t* trailStart, std::int32_t mode);

// Area average. One tap: the share of a source column in a destination column.
struct AreaTap {
    std::uint32_t srcColumn;
    std::uint32_t dstColumn;
    float weight;
};

// Room for the taps of any (srcWidth, dstWidth).
std::size_t AreaTapCapacity(std::uint32_t srcWidth, std::uint32_t dstWidth);

// The taps of every destination column, in order, for columns rx source pixels wide, each weighed by k times
// the covered part of its source pixel; at most `capacity` are written. Returns their number.
std::size_t BuildAreaTaps(std::uint32_t srcWidth, std::uint32_t dstWidth, float rx, float k, AreaTap* taps,
                          std::size_t capacity);

// Every destination sample is the mean of the source area it covers, rounded. False when memory is short
// (the destination is then untouched).
bool AreaAveragePlane(const std::uint8_t* src, std::uint32_t srcWidth, std::uint32_t srcHeight,
                      std::int32_t srcPitch, std::uint8_t* dst, std::uint32_t dstWidth, std::uint32_t dstHeight,
                      std::int32_t dstPitch, RowArithmetic arithmetic);

}  // namespace scaler
