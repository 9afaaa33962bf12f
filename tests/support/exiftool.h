// The independent EXIF reader of the tests: exiftool's view of a file as JSON, keyed
// "Group:Tag" (IFD0, ExifIFD, GPS, IFD1, ...), with numbers unformatted.
#pragma once

#include "tests/support/tool_environment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QJsonObject ExifTool(const QString& path, const QStringList& extra = {})
{
    QProcess tool;
    tool.setProcessEnvironment(ToolEnvironment());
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

// The stored format of every tag, keyed "Directory:Tag" ("IFD0:Make" -> "string[3]"), from
// exiftool's verbose listing of the EXIF block.
inline QMap<QString, QString> ExifToolFormats(const QString& path)
{
    QProcess tool;
    tool.setProcessEnvironment(ToolEnvironment());
    tool.start(QStringLiteral("exiftool"), {QStringLiteral("-v2"), path});
    if (!tool.waitForFinished(30000)) return {};
    QMap<QString, QString> formats;
    QStringList directories;
    QString tag;
    static const QRegularExpression directory(QStringLiteral("^([| ]*)\\+ \\[(\\w+) directory"));
    static const QRegularExpression entry(QStringLiteral("^[| ]*\\d+\\)\\s+(\\w+)"));
    static const QRegularExpression format(QStringLiteral("- Tag 0x[0-9a-f]+ \\(\\d+ bytes, ([^)]+)\\)"));
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const auto m = directory.match(line); m.hasMatch()) {
            directories = directories.mid(0, m.captured(1).count(QLatin1Char('|')));
            directories << m.captured(2);
        } else if (const auto e = entry.match(line); e.hasMatch()) {
            tag = e.captured(1);
        } else if (const auto f = format.match(line); f.hasMatch() && !directories.isEmpty()) {
            formats.insert(directories.last() + QLatin1Char(':') + tag, f.captured(1));
        }
    }
    return formats;
}

}  // namespace testsupport
