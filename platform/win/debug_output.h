// Debug output: Qt debug messages under a category of the calling deliverable. No log file is written.
// Each deliverable declares its category with Q_LOGGING_CATEGORY and logs with qCDebug; the platform's
// debug-output calls below go to the "qz.platform" category.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace win {

void OutputDebugStringW(const char16_t* text);
void OutputDebugStringA(const char* text);

}  // namespace win
