/*
 * Turns three settings texts into file-name patterns and answers questions with them. The support
 * checks and filter getters go through filled, which reads a list and builds its matchers on first
 * use; listTakes then matches, or patternsOf splits the text. The plain text getters go past that
 * kept copy to the settings file. The settings folder is one value for the whole process and must
 * be set before an object fills its lists, as a filled list no longer follows it.
 */
#include "library/import/supported_media_types.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

// Shared by all objects of the process and guarded by no lock.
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

// Empty parts are skipped, so "*.jpg||*.png|" gives two patterns. Spaces around a pattern are kept
// as part of it.
QStringList patternsOf(const QString& types)
{
    return types.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// The kept list, read again while it is empty.
const SupportMediaTypes::TypeList& filled(SupportMediaTypes::TypeList& list, QString (*read)())
{
    // The text itself marks whether the list was read, so a setting that appears later is still
    // picked up.
    if (!list.text.isEmpty()) return list;
    list.text = read();
    list.matchers.clear();
    // Each pattern a wildcard over the whole name, in any letter case; one that is no wildcard
    // ("[a") matches nothing.
    for (const QString& pattern : patternsOf(list.text)) {
        QRegularExpression matcher(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
        // An invalid pattern is dropped from the matchers only. It stays in the text, so the
        // filter getters still return it.
        if (matcher.isValid()) list.matchers.push_back(std::move(matcher));
    }
    return list;
}

bool listTakes(const SupportMediaTypes::TypeList& list, const QString& extension)
{
    // Must come before the test for an empty extension, or a list without patterns would take
    // files that have none.
    if (list.text.isEmpty()) return false;
    if (extension.isEmpty()) return true;
    // A file name of that extension against the patterns.
    const QString name = QLatin1Char('x') + extension;
    // One match is enough. ".jpg" is tried as "x.jpg", which "*.jpg" matches, but "image*.jpg"
    // does not, because the stem is only "x".
    for (const QRegularExpression& matcher : list.matchers)
        if (matcher.match(name).hasMatch()) return true;
    return false;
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
    return patternsOf(filled(m_imageTypes, imageSetting).text);
}

QStringList SupportMediaTypes::getSupportedVideoFilters()
{
    return patternsOf(filled(m_videoTypes, videoSetting).text);
}

QStringList SupportMediaTypes::getSupportedMusicFilters()
{
    return patternsOf(filled(m_musicTypes, musicSetting).text);
}

// A pattern that stands in two lists appears twice here.
QStringList SupportMediaTypes::getQVXFilters()
{
    return getSupportedImageFilters() + getSupportedVideoFilters() + getSupportedMusicFilters();
}
