/*
 * Turns a save setting into a bit rate and gives it to an AAC encoder filter, reading the filter's
 * version and object type first because one call sets all three together.
 */
#include "export/config/aac_config.h"

#include "filters/aac/audiopress.h"
#include <cstdint>

namespace encodrix {

// The factor is widened to 64 bits before the multiplication, so a large setting cannot overflow.
// A rate of 128 kbps gives 128,000 whatever the preset; with no rate, preset 24 gives 24,000.
std::int64_t AacBitRate(const tagSAVE_SETTING_EX& s)
{
    if (s.body.audioBitRateKbps) return std::int64_t(s.body.audioBitRateKbps) * 1000;
    switch (s.body.preset) {
    case 0: return 20000;
    case 1: return 16000;
    case 2: return 12000;
    default: return std::int64_t(s.body.preset) * 1000;
    }
}

dshow::HRESULT ConfigureAacFilter(dshow::IBaseFilter* aac, const tagSAVE_SETTING_EX& setting)
{
    if (!aac) return dshow::E_POINTER;
    const dshow::ComPtr<audiopress::IAudiopress> encoder = dshow::QueryAs<audiopress::IAudiopress>(aac);
    if (!encoder) return dshow::E_NOINTERFACE;
    dshow::LONG version = 0, objectType = 1;
    encoder->GetEncoderParams(&version, &objectType, nullptr);
    // A rate beyond what the interface carries is passed as one it refuses.
    const std::int64_t bitRate = AacBitRate(setting);
    return encoder->SetEncoderParams(version, objectType, bitRate > 0 && bitRate <= INT32_MAX ? dshow::LONG(bitRate) : 0);
}

}  // namespace encodrix
