/*
 * Checks the sizes, the mode and the weight pointer, then fills one MixRow per line and passes it
 * to MixRowSse2. Calls that fail a check return with the output untouched.
 */
#include "pixelmap/color_mix.h"
#include "pixelmap/rastrum.h"

extern "C" void ColorMixLineBuffer(void* out, int outPitch, int outSize, void* base, int basePitch, int inSize,
                                   void* overlay, int overlayPitch, std::uint8_t* weight, int weightPitch,
                                   unsigned width, unsigned height, int mode)
{
    const auto validSize = [](int size) { return size == 3 || size == 4; };
    if (!validSize(outSize) || !validSize(inSize) || width < 2 || height < 2) return;
    if (mode == 1) return;  // mode 1 has no weight table to blend with: the output keeps its bytes
    if (mode != 0 && mode != 2 && mode != 3) return;
    if (mode != 0 && !weight) return;
    for (unsigned y = 0; y < height; ++y) {
        pixelmap::MixRow row{};
        // The signed pitch is multiplied as ptrdiff_t, so a negative one steps upwards through
        // memory and large offsets do not wrap at 32 bits.
        row.out = static_cast<std::uint8_t*>(out) + std::ptrdiff_t(y) * outPitch;
        row.base = static_cast<const std::uint8_t*>(base) + std::ptrdiff_t(y) * basePitch;
        row.overlay = static_cast<const std::uint8_t*>(overlay) + std::ptrdiff_t(y) * overlayPitch;
        row.outSize = outSize;
        row.inSize = inSize;
        // Mode 0 weighs every pixel 0, so the output is the base.
        row.weight = mode == 2 ? *weight : 0;
        // Mode 3 reads a weight per pixel from this plane; mode 2 takes the first weight byte for
        // the whole picture.
        row.weights = mode == 3 ? weight + std::ptrdiff_t(y) * weightPitch : nullptr;
        pixelmap::MixRowSse2(row, width);
    }
}
