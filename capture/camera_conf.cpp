/*
 * Reads unsigned settings from one shared INI object, falling back to each key's own default.
 */
#include "capture/camera_conf.h"

#include "platform/modules/modules.h"
#include "platform/win/settings_file.h"

#include <QSettings>

#include <memory>

QString CameraConfPath()
{
    return modules::ProgramFolder() + QStringLiteral("/Camera.conf");
}

std::unique_ptr<QSettings> OpenCameraConf(const QString& path)
{
    // An empty path gives QSettings no file to read, so lookups find nothing.
    return std::make_unique<QSettings>(win::SettingsFileUsable(path) ? path : QString(), QSettings::IniFormat);
}

QSettings* getCameraConf()
{
    static const std::unique_ptr<QSettings> settings = OpenCameraConf();
    return settings.get();
}

unsigned ReadCameraConf(const QSettings& settings, const CameraConfKey& key)
{
    bool ok = false;
    // Conversion fails for a missing key as well as for text such as "abc"; a stored 0 is a valid
    // value and is kept.
    const unsigned value = settings.value(QLatin1String(key.name)).toUInt(&ok);
    return ok ? value : key.defaultValue;
}

unsigned CameraConfValue(const CameraConfKey& key)
{
    return ReadCameraConf(*getCameraConf(), key);
}
