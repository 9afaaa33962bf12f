/*
 * Copies, wraps and checks save settings, so that the rest of the program works on full-size
 * records whatever size the caller passed.
 */
#include "export/save_setting.h"

#include <algorithm>
#include <cstring>

namespace encodrix {

tagSAVE_SETTING_EX CopySaveSetting(const tagSAVE_SETTING_EX& source)
{
    tagSAVE_SETTING_EX copy{};
    std::memcpy(&copy, &source, std::min<std::size_t>(source.cbSize, sizeof copy));
    // Set after the copy, which brought in the caller's smaller or larger size. Pointers in the
    // tail are copied as pointers, so what they refer to still belongs to the caller.
    copy.cbSize = kSaveSettingSize;
    return copy;
}

tagSAVE_SETTING_EX WrapSaveSettingBody(const tagSAVE_SETTING& body)
{
    tagSAVE_SETTING_EX setting{};
    setting.cbSize = kSaveSettingSize;
    setting.body = body;
    return setting;
}

bool IsSaveSettingValid(const tagSAVE_SETTING_EX& setting)
{
    const tagSAVE_SETTING& s = setting.body;
    if (s.path[0] == 0) return false;
    // One stream of 25 ms is enough: 10 ms of video passes beside 1000 ms of sound.
    if (s.videoDurationMs < 25 && s.audioDurationMs < 25) return false;
    if (s.videoDurationMs == 0) return true;
    const auto sideOk = [](unsigned side) { return side >= 8 && side <= 2048; };
    return sideOk(s.width) && sideOk(s.height) && s.frameRate >= 5.0;  // NaN compares false
}

std::int64_t FrameDuration100ns(const tagSAVE_SETTING_EX& setting)
{
    if (setting.body.videoDurationMs == 0 || !(setting.body.frameRate > 0.0)) return 0;
    // The fraction is cut off: 30 frames per second gives 333,333.
    return static_cast<std::int64_t>(10'000'000.0 / setting.body.frameRate);
}

}  // namespace encodrix
