// A SAMI caption file as the SAMI library loads it: its captions parsed, then looked up over time.
#include "engine/media_libraries/sami_captions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto captions = sami::ParseCaptions(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!captions) return 0;
    for (const sami::Caption& caption : *captions) (void)sami::CaptionAt(*captions, caption.startMs);
    (void)sami::CaptionAt(*captions, 0);
    (void)sami::CaptionAt(*captions, ~0u);
    return 0;
}
