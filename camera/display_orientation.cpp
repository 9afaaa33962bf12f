#include "camera/display_orientation.h"

#include "camera/camera_helpers.h"

bool CDisplayOrentationSetting::ResolveDisplayConfig()
{
    if (!m_resolved) {
        m_foundFlag = ReadRegistryFlag(QLatin1String(kKeyPath), QLatin1String(kValueName), false);
        m_resolved = true;
    }
    return false;
}

void CDisplayOrentationSetting::ApplyOrientation(bool)
{
    // Forcing and restoring both need the display configuration, which is never available here.
    ResolveDisplayConfig();
}

void CDisplayOrentationSetting::SaveRotateFlag(bool rotated)
{
    WriteRegistryFlag(QLatin1String(kKeyPath), QLatin1String(kValueName), rotated);
}
