/*
 * Turns little-endian PCM into 16-bit samples by keeping the top two bytes of wide samples and
 * widening 8-bit ones.
 */
#include "export/pcm16.h"

namespace encodrix {

bool IsConvertiblePcm(int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool AppendAsPcm16(const void* data, std::size_t bytes, int bits, std::vector<std::int16_t>& out)
{
    // Checked first, because the sample width computed from it is a divisor.
    if (!IsConvertiblePcm(bits)) return false;
    const std::size_t width = std::size_t(bits) / 8, samples = bytes / width;
    const auto* in = static_cast<const std::uint8_t*>(data);
    out.reserve(out.size() + samples);
    for (std::size_t i = 0; i < samples; ++i, in += width) {
        if (width == 1) {
            // Unsigned 8-bit sound is centred on 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            out.push_back(std::int16_t((int(in[0]) - 128) * 256));
        } else {
            // The two most significant bytes of a little-endian sample.
            out.push_back(std::int16_t(std::uint16_t(in[width - 2] | in[width - 1] << 8)));
        }
    }
    return true;
}

}  // namespace encodrix
