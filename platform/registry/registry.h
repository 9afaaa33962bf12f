// The registry stand-in: values under key paths such as "HKEY_CURRENT_USER\Software\VezErudoz\Camera",
// kept in one INI file per user, "$XDG_CONFIG_HOME/VezErudoz/registry.ini". Key paths compare
// ignoring case, as the registry does; value names too. A change rewrites only the lines it touches
// (comments stay) and succeeds only when the new file is in place and reads back as changed. When
// something other than a regular file stands at the store's path, the store counts as empty and
// nothing is written there.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace registry {

// The file that holds the store for the current user.
QString StorePath();

std::optional<QString> ReadString(const QString& keyPath, const QString& valueName);
std::optional<qint64> ReadInt(const QString& keyPath, const QString& valueName);
QString ReadString(const QString& keyPath, const QString& valueName, const QString& fallback);
qint64 ReadInt(const QString& keyPath, const QString& valueName, qint64 fallback);

bool WriteString(const QString& keyPath, const QString& valueName, const QString& value);
bool WriteInt(const QString& keyPath, const QString& valueName, qint64 value);

bool KeyExists(const QString& keyPath);
// Removes one value; true when it existed and is gone.
bool DeleteValue(const QString& keyPath, const QString& valueName);
// Removes a key with its values and subkeys; true when none of them is left.
bool DeleteKey(const QString& keyPath);
QStringList ValueNames(const QString& keyPath);

}  // namespace registry
