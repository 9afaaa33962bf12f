/*
 * Passes platform debug text, UTF-16 or UTF-8, to Qt's debug log without adding quotes around it.
 */
#include "platform/win/debug_output.h"

#include "platform/win/utf16.h"

Q_LOGGING_CATEGORY(lcPlatform, "qz.platform")

namespace win {

void OutputDebugStringW(const char16_t* text)
{
    qCDebug(lcPlatform).noquote() << FromUtf16(text);
}

void OutputDebugStringA(const char* text)
{
    qCDebug(lcPlatform).noquote() << FromUtf8(text);
}

}  // namespace win
