// Settings files that something else may stand in place of: a FIFO blocks whoever opens it for reading,
// a device never ends, a folder cannot be read at all.
#pragma once

#include <QString>

namespace win {

// Whether the settings file at `path` may be opened: a regular file (also through a link) or nothing
// yet. Anything else counts as missing: the caller uses its defaults and writes nothing there. A
// warning names the path, once.
bool SettingsFileUsable(const QString& path);

}  // namespace win
