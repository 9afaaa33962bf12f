// The independent EXIF reader of the tests: exiftool's view of a file as JSON, keyed
// "Group:Tag" (IFD0, ExifIFD, GPS, IFD1, ...), with numbers unformatted.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QJsonObject ExifTool(const QString& path, const QStringList& extra = {})
{
    QProcess tool;
    tool.start(QStringLiteral("exiftool"),
               QStringList{QStringLiteral("-j"), QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-n")}
                   + extra + QStringList{path});
    if (!tool.waitForFinished(30000)) return {};
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).array().at(0).toObject();
}

// exiftool's standard-conformance warnings for the file (empty when it finds none).
inline QString ExifToolWarnings(const QString& path)
{
    const QJsonObject o = ExifTool(path, {QStringLiteral("-validate"), QStringLiteral("-warning")});
    QStringList warnings;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().endsWith(QLatin1String("Warning"))) warnings << it.value().toString();
    return warnings.join(QLatin1Char('\n'));
}

}  // namespace testsupport
