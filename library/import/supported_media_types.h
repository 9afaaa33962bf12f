// Which files the library takes for pictures, videos and music: three lists of file-name patterns
// ("*.jpg|*.png") read from the settings files "qvx.conf" and "qvxVideo.conf" beside the program.
// A list once read non-empty stays with the object; an empty one is read again on every question.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

class SupportMediaTypes {
public:
    SupportMediaTypes() = default;

    // "qvx.conf" in the settings folder.
    QString getApplicationSettingsFile();

    // The setting's text, read afresh from its file; empty when the file or key is missing.
    QString getSupportedImageFileType();
    QString getSupportedVideoFileType();
    QString getSupportedMusicFileType();

    // Whether a pattern of the list matches a file of that extension (with its dot, any letter case):
    // "*.jpg" takes ".jpg" and ".JPG", not ".jp". An empty extension counts as supported by any
    // non-empty list.
    bool isSupportedImageFile(QString& extension);
    bool isSupportedVideoFile(QString& extension);
    bool isSupportedMusicFile(QString& extension);

    // The list's patterns, for folder listings; no empty pattern.
    QStringList getSupportedImageFilters();
    QStringList getSupportedVideoFilters();
    QStringList getSupportedMusicFilters();
    // Picture, then video, then music patterns.
    QStringList getQVXFilters();

    // A list as read, with its patterns made matchers once.
    struct TypeList {
        QString text;
        std::vector<QRegularExpression> matchers;
    };

private:
    TypeList m_imageTypes;
    TypeList m_videoTypes;
    TypeList m_musicTypes;
};

// The folder that holds the two settings files: the program's folder unless one was set. Tests set
// their own; an empty folder restores the program's.
QString MediaTypesSettingsFolder();
void SetMediaTypesSettingsFolder(const QString& folder);
