#include "library/import/supported_media_types.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

QString readSetting(const QString& fileName, const QString& key)
{
    const QSettings settings(QDir(MediaTypesSettingsFolder()).filePath(fileName), QSettings::IniFormat);
    return settings.value(key).toString();
}

QString imageSetting()
{
    return readSetting(QStringLiteral("qvx.conf"), QStringLiteral("SupportMediaTypes/ImageFileType"));
}

QString videoSetting()
{
    return readSetting(QStringLiteral("qvxVideo.conf"), QStringLiteral("UPnP/type"));
}

QString musicSetting()
{
    return readSetting(QStringLiteral("qvx.conf"), QStringLiteral("SupportMediaTypes/MusicFileType"));
}

// The cached list, read again while it is empty.
const QString& filled(QString& cache, QString (*read)())
{
    if (cache.isEmpty()) cache = read();
    return cache;
}

QStringList patternsOf(const QString& types)
{
    return types.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

bool listTakes(const QString& types, const QString& extension)
{
    if (types.isEmpty()) return false;
    if (extension.isEmpty()) return true;
    // A file name of that extension against the patterns as wildcards, ignoring case.
    return QDir::match(patternsOf(types), QLatin1Char('x') + extension);
}

}  // namespace

QString MediaTypesSettingsFolder()
{
    return chosenFolder().isEmpty() ? QCoreApplication::applicationDirPath() : chosenFolder();
}

void SetMediaTypesSettingsFolder(const QString& folder)
{
    chosenFolder() = folder;
}

QString SupportMediaTypes::getApplicationSettingsFile()
{
    return QDir(MediaTypesSettingsFolder()).filePath(QStringLiteral("qvx.conf"));
}

QString SupportMediaTypes::getSupportedImageFileType()
{
    return imageSetting();
}

QString SupportMediaTypes::getSupportedVideoFileType()
{
    return videoSetting();
}

QString SupportMediaTypes::getSupportedMusicFileType()
{
    return musicSetting();
}

bool SupportMediaTypes::isSupportedImageFile(QString& extension)
{
    return listTakes(filled(m_imageTypes, imageSetting), extension);
}

bool SupportMediaTypes::isSupportedVideoFile(QString& extension)
{
    return listTakes(filled(m_videoTypes, videoSetting), extension);
}

bool SupportMediaTypes::isSupportedMusicFile(QString& extension)
{
    return listTakes(filled(m_musicTypes, musicSetting), extension);
}

QStringList SupportMediaTypes::getSupportedImageFilters()
{
    return patternsOf(filled(m_imageTypes, imageSetting));
}

QStringList SupportMediaTypes::getSupportedVideoFilters()
{
    return patternsOf(filled(m_videoTypes, videoSetting));
}

QStringList SupportMediaTypes::getSupportedMusicFilters()
{
    return patternsOf(filled(m_musicTypes, musicSetting));
}

QStringList SupportMediaTypes::getQVXFilters()
{
    return getSupportedImageFilters() + getSupportedVideoFilters() + getSupportedMusicFilters();
}
