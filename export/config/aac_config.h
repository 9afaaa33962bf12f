// The AAC encoder filter's configuration from a save setting.
#pragma once

#include "export/save_setting.h"
#include "platform/dshow/interfaces.h"

#include <cstdint>

namespace encodrix {

// The AAC bit rate of a setting (bit/s): the audio bit rate, else by the AAC preset (0 -> 20,000,
// 1 -> 16,000, 2 -> 12,000, other values x 1000).
std::int64_t AacBitRate(const tagSAVE_SETTING_EX& setting);

// Sets the bit rate of an AAC encoder filter (its IAudiopress) from the setting, keeping its MPEG
// version and object type; E_NOINTERFACE without that interface, else SetEncoderParams' result.
dshow::HRESULT ConfigureAacFilter(dshow::IBaseFilter* aac, const tagSAVE_SETTING_EX& setting);

}  // namespace encodrix
