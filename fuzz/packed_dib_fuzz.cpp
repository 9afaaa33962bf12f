/*
 * Inspects the input as a packed DIB and converts accepted ones of up to four million pixels both
 * ways.
 */
#include "platform/win/dib_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto dib = win::InspectPackedDib(data, size)) {
        if (std::size_t(dib->width) * dib->height > 4'000'000) return 0;  // keep runs fast
        (void)win::DibToImage(*dib);
        (void)win::BmpFileBytes(*dib);
    }
    return 0;
}
