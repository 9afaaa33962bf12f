#include "shell/activation_file.h"

#include "shell/log.h"
#include "shell/plugin_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace shell {
namespace {

QString ActivationFilePath(bool perUser)
{
    const QString folder = ActivationFolder(perUser);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kPluginServiceName + QLatin1String(".service"));
}

// The bus splits Exec like a shell: single quotes keep every character but the quote itself.
QString QuoteForExec(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Before that, the bus reads the file as a key file, where a backslash begins an escape: "\\" stands
// for one backslash, and a file with an escape it does not know is rejected whole.
QString EscapeForKeyFile(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return escaped;
}

}  // namespace

QString ActivationFolder(bool perUser)
{
    QString dataFolder;
    if (perUser) {
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    } else {
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        // The first entry is the user's own folder; the system folders follow it.
        if (all.size() > 1) dataFolder = all.at(1);
    }
    if (dataFolder.isEmpty() || !QDir::isAbsolutePath(dataFolder)) return {};
    return QDir(dataFolder).filePath(QStringLiteral("dbus-1/services"));
}

QByteArray ActivationFileText(const QString& programPath)
{
    return "[D-BUS Service]\n"
           "Name=" + QByteArray(kPluginServiceName.data(), kPluginServiceName.size()) + "\n"
           "Exec=" + EscapeForKeyFile(QuoteForExec(programPath)).toUtf8() + " " +
           QByteArray(kEmbeddingArgument.data(), kEmbeddingArgument.size()) + "\n";
}

bool RegisterServer(bool perUser, const QString& programPath)
{
    const QString path = ActivationFilePath(perUser);
    if (path.isEmpty() || programPath.contains(QLatin1Char('\n'))) return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcShell) << "cannot create the folder of" << path;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ActivationFileText(programPath)) < 0 || !file.commit()) {
        qCWarning(lcShell) << "cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

bool UnregisterServer(bool perUser)
{
    const QString path = ActivationFilePath(perUser);
    if (path.isEmpty()) return false;
    return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace shell
