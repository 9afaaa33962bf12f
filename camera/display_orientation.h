// Forcing a tablet's displays from portrait into landscape and back. The desktop offers the program
// no display configuration to change, so forcing and restoring change no display and no flag; the
// shared flag "ScreenRotate" that records a forcing is still read and written.
#pragma once

class CDisplayOrentationSetting {
public:
    static constexpr char kKeyPath[] = "HKEY_CURRENT_USER\\Software\\Olvenstad\\QZ Rapid Deck";
    static constexpr char kValueName[] = "ScreenRotate";

    CDisplayOrentationSetting() = default;
    virtual ~CDisplayOrentationSetting() = default;

    // Reads "ScreenRotate" on the first call; whether the displays can be configured (never here).
    bool ResolveDisplayConfig();
    // Without display configuration nothing happens.
    void ApplyOrientation(bool restore);
    void SaveRotateFlag(bool rotated);

    // "ScreenRotate" as the first ResolveDisplayConfig found it.
    bool foundFlag() const { return m_foundFlag; }

private:
    bool m_resolved = false;
    bool m_foundFlag = false;
};
