// The properties every Flash control of the host starts from, in the control's persisted form:
// transparent window mode, high quality, script access always, scale to show all, an extent of
// 15849 x 11880 HIMETRIC.
#pragma once

#include <array>
#include <cstdint>

namespace player {

inline constexpr std::size_t kFlashPropertyBytes = 254;

const std::array<std::uint8_t, kFlashPropertyBytes>& FlashBuiltInProperties();

}  // namespace player
