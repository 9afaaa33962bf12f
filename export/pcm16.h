// PCM samples of any whole-byte size brought to 16 bits, for encoders that take only 16-bit sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace encodrix {

// Appends `bytes` of little-endian PCM of `bits` per sample (8 unsigned; 16, 24 or 32 signed) to `out`
// as 16-bit samples, keeping the top bits. A trailing partial sample is dropped. False for other sizes.
bool AppendAsPcm16(const void* data, std::size_t bytes, int bits, std::vector<std::int16_t>& out);
// Whether AppendAsPcm16 takes this sample size.
bool IsConvertiblePcm(int bits);

}  // namespace encodrix
