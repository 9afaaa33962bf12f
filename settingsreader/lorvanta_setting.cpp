/*
 * Looks up one value per call in an INI file, as text cut to a fixed field or as an integer; both
 * lookups build the path afresh through settingsPath.
 */
#include "settingsreader/lorvanta_setting.h"

#include "platform/modules/modules.h"
#include "platform/win/profile_ini.h"
#include "platform/win/utf16.h"

namespace {

// Must match the buffer size promised to callers, who pass no length.
constexpr std::size_t kValueCapacity = 50;

QString settingsPath()
{
    // A function's own address identifies the library whose folder is wanted.
    return modules::ModuleFolder(reinterpret_cast<const void*>(&MSGetIntSetting)) + QStringLiteral("/Lorvanta.set");
}

}  // namespace

int MSGetStringSetting(const char16_t* section, const char16_t* key, char16_t* value)
{
    if (!section || !key || !value) return 0;
    const QString text = win::GetPrivateProfileString(win::FromUtf16(section), win::FromUtf16(key), QString(), settingsPath());
    return win::CopyToFieldCut(value, kValueCapacity, text) > 0 ? 1 : 0;
}

int MSGetIntSetting(const char16_t* section, const char16_t* key)
{
    if (!section || !key) return -1;
    return win::GetPrivateProfileInt(win::FromUtf16(section), win::FromUtf16(key), 0, settingsPath());
}
