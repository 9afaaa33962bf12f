// The Windows Media writers: WMV video (target 258) and WMA audio (target 2) in ASF files. There is
// no profile library here, so the profile lists are empty and profile indexes fail; the custom
// descriptions are written when FFmpeg has their encoder (Windows Media Audio 1 and 2), and fail
// with 0x8F002402 otherwise (Windows Media Video 9, the Professional, Lossless and Voice audio).
#pragma once

#include "export/sink_writer.h"

namespace encodrix {

inline constexpr win::HRESULT kWindowsMediaMissing = static_cast<win::HRESULT>(0x8F002402u);
inline constexpr std::uint16_t kWmvCustomIndex = 0xFFFE;  // with WMV: the preset is a profile index
inline constexpr std::uint16_t kWmaCustomIndex = 0xFFFF;

// Profiles of the ASF library: none on this system.
int WmvProfileCount();
int WmaProfileCount();

SinkPlan WmvPlan(const tagSAVE_SETTING_EX& setting);
SinkPlan WmaPlan(const tagSAVE_SETTING_EX& setting);

}  // namespace encodrix
