#include "platform/registry/registry.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace registry {
namespace {

QMutex& storeMutex()
{
    static QMutex m;
    return m;
}

// QSettings groups are case-sensitive, the registry is not: keys are stored in lower case with "/".
QString groupOf(const QString& keyPath)
{
    QString g = keyPath.toLower();
    g.replace('\\', '/');
    while (g.endsWith('/')) g.chop(1);
    return g;
}

QString keyOf(const QString& keyPath, const QString& valueName)
{
    // An empty value name is the key's default value.
    return groupOf(keyPath) + '/' + (valueName.isEmpty() ? QStringLiteral("@default") : valueName.toLower());
}

QSettings open()
{
    return QSettings(StorePath(), QSettings::IniFormat);
}

}  // namespace

QString StorePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/VezErudoz/registry.ini");
}

std::optional<QString> ReadString(const QString& keyPath, const QString& valueName)
{
    QMutexLocker lock(&storeMutex());
    if (StorePath().isEmpty()) return std::nullopt;
    QSettings s = open();
    const QVariant v = s.value(keyOf(keyPath, valueName));
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

std::optional<qint64> ReadInt(const QString& keyPath, const QString& valueName)
{
    const auto text = ReadString(keyPath, valueName);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 v = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString ReadString(const QString& keyPath, const QString& valueName, const QString& fallback)
{
    return ReadString(keyPath, valueName).value_or(fallback);
}

qint64 ReadInt(const QString& keyPath, const QString& valueName, qint64 fallback)
{
    return ReadInt(keyPath, valueName).value_or(fallback);
}

bool WriteString(const QString& keyPath, const QString& valueName, const QString& value)
{
    QMutexLocker lock(&storeMutex());
    if (StorePath().isEmpty() || !QDir().mkpath(QFileInfo(StorePath()).path())) return false;
    QSettings s = open();
    s.setValue(keyOf(keyPath, valueName), value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool WriteInt(const QString& keyPath, const QString& valueName, qint64 value)
{
    return WriteString(keyPath, valueName, QString::number(value));
}

bool KeyExists(const QString& keyPath)
{
    QMutexLocker lock(&storeMutex());
    QSettings s = open();
    const QString group = groupOf(keyPath);
    for (const QString& k : s.allKeys())
        if (k.startsWith(group + '/')) return true;
    return false;
}

bool DeleteValue(const QString& keyPath, const QString& valueName)
{
    QMutexLocker lock(&storeMutex());
    QSettings s = open();
    const QString key = keyOf(keyPath, valueName);
    if (!s.contains(key)) return false;
    s.remove(key);
    s.sync();
    return true;
}

bool DeleteKey(const QString& keyPath)
{
    QMutexLocker lock(&storeMutex());
    QSettings s = open();
    s.remove(groupOf(keyPath));
    s.sync();
    return s.status() == QSettings::NoError;
}

QStringList ValueNames(const QString& keyPath)
{
    QMutexLocker lock(&storeMutex());
    QSettings s = open();
    s.beginGroup(groupOf(keyPath));
    QStringList names = s.childKeys();
    names.replaceInStrings(QStringLiteral("@default"), QString());
    return names;
}

}  // namespace registry
