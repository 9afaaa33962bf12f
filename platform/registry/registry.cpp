#include "platform/registry/registry.h"

#include "platform/win/debug_output.h"
#include "platform/win/ini_document.h"
#include "platform/win/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace registry {
namespace {

// How long a change waits for another process that is changing the store.
constexpr int kLockWaitMs = 5000;

QMutex& storeMutex()
{
    static QMutex m;
    return m;
}

// The registry ignores case, the file does not: keys are stored in lower case with "/".
QString groupOf(const QString& keyPath)
{
    QString g = keyPath.toLower();
    g.replace('\\', '/');
    while (g.endsWith('/')) g.chop(1);
    while (g.startsWith('/')) g.remove(0, 1);
    return g;
}

QString keyOf(const QString& keyPath, const QString& valueName)
{
    // An empty value name is the key's default value.
    return groupOf(keyPath) + '/' + (valueName.isEmpty() ? QStringLiteral("@default") : valueName.toLower());
}

// The store as it is on disk: empty when there is none yet; nothing when it cannot be read, so that
// no change is ever written over a store that was not read.
std::optional<win::IniDocument> load(const QString& path)
{
    if (path.isEmpty() || !win::SettingsFileUsable(path)) return std::nullopt;
    QFile file(path);
    if (!file.exists()) return win::IniDocument();
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform) << "cannot read the key store" << path << file.errorString();
        return std::nullopt;
    }
    return win::IniDocument::fromBytes(file.readAll());
}

// Applies `change` to the store and writes it whole to a new file that replaces the old one; true
// when the change was needed, written and reads back as `done` judges it. Other processes that
// change the store take the same lock file.
bool change(const std::function<bool(win::IniDocument&)>& apply, const std::function<bool(const win::IniDocument&)>& done)
{
    QMutexLocker lock(&storeMutex());
    const QString path = StorePath();
    if (path.isEmpty() || !win::SettingsFileUsable(path) || !QDir().mkpath(QFileInfo(path).path())) return false;
    QLockFile fileLock(path + QStringLiteral(".lock"));
    if (!fileLock.tryLock(kLockWaitMs)) {
        qCWarning(lcPlatform) << "the key store" << path
                              << (fileLock.error() == QLockFile::LockFailedError ? "stays locked by another process"
                                                                                 : "cannot be locked for a change");
        return false;
    }
    std::optional<win::IniDocument> store = load(path);
    if (!store || !apply(*store)) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(store->toBytes()) < 0 || !file.commit()) {
        qCWarning(lcPlatform) << "cannot write the key store" << path << file.errorString();
        return false;
    }
    const std::optional<win::IniDocument> written = load(path);
    return written && done(*written);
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
    const std::optional<win::IniDocument> store = load(StorePath());
    if (!store) return std::nullopt;
    return store->value(keyOf(keyPath, valueName));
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
    const QString key = keyOf(keyPath, valueName);
    return change(
        [&](win::IniDocument& store) {
            store.setValue(key, value);
            return true;
        },
        [&](const win::IniDocument& store) { return store.value(key) == value; });
}

bool WriteInt(const QString& keyPath, const QString& valueName, qint64 value)
{
    return WriteString(keyPath, valueName, QString::number(value));
}

bool KeyExists(const QString& keyPath)
{
    QMutexLocker lock(&storeMutex());
    const std::optional<win::IniDocument> store = load(StorePath());
    if (!store) return false;
    const QString below = groupOf(keyPath) + '/';
    const QStringList keys = store->keys();
    return std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return k.startsWith(below); });
}

bool DeleteValue(const QString& keyPath, const QString& valueName)
{
    const QString key = keyOf(keyPath, valueName);
    return change([&](win::IniDocument& store) { return store.remove(key); },
                  [&](const win::IniDocument& store) { return !store.value(key); });
}

bool DeleteKey(const QString& keyPath)
{
    const QString group = groupOf(keyPath);
    if (group.isEmpty()) return false;
    if (!KeyExists(keyPath)) return true;
    return change([&](win::IniDocument& store) { return store.removeGroup(group); },
                  [&](const win::IniDocument& store) {
                      const QStringList keys = store.keys();
                      return std::none_of(keys.begin(), keys.end(),
                                          [&](const QString& k) { return k.startsWith(group + '/'); });
                  });
}

QStringList ValueNames(const QString& keyPath)
{
    QMutexLocker lock(&storeMutex());
    const std::optional<win::IniDocument> store = load(StorePath());
    if (!store) return {};
    const QString below = groupOf(keyPath) + '/';
    QStringList names;
    for (const QString& key : store->keys()) {
        if (!key.startsWith(below) || key.indexOf('/', below.size()) >= 0) continue;
        const QString name = key.mid(below.size());
        names << (name == QLatin1String("@default") ? QString() : name);
    }
    return names;
}

}  // namespace registry
