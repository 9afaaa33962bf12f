/*
 * Copies a sound file that lies beside a picture into a temporary folder of this process, and
 * later recognises such copies by their place and name. Both functions share one folder, made on
 * the first call of either. They also share the name prefix, which ties what one writes to what
 * the other accepts.
 */
#include "platform/imaging/sound_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTemporaryFile>

Q_LOGGING_CATEGORY(lcSoundFile, "qz.imaging.sound")

namespace Canvora {
namespace {

const QString kPrefix = QStringLiteral("sound-");

// The process's private folder (mode 0700), removed when the process ends.
const QTemporaryDir& extractFolder()
{
    static const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("qz-imaging-XXXXXX")));
    return folder;
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

}  // namespace

QString ExtractSoundFile(const QString& picturePath, const QString& relatedName)
{
    if (!isPlainFileName(relatedName)) return {};
    const QFileInfo source(QFileInfo(picturePath).dir(), relatedName);
    // A link is refused because its target could lie outside the picture's folder.
    if (!source.isFile() || source.isSymLink()) return {};
    const QTemporaryDir& folder = extractFolder();
    if (!folder.isValid()) return {};
    QFile in(source.filePath());
    QString suffix = source.suffix();
    suffix.remove(QLatin1Char('X'));  // the template's own letters stay unique
    QTemporaryFile out(folder.filePath(kPrefix + QStringLiteral("XXXXXX.") + suffix));
    if (!in.open(QIODevice::ReadOnly) || !out.open()) return {};
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            qCDebug(lcSoundFile) << "cannot copy" << source.filePath();
            return {};
        }
    }
    // Until this line the copy is deleted together with `out`, so a failed read or write leaves no
    // partial file.
    out.setAutoRemove(false);
    return out.fileName();
}

bool IsExtractedSoundFile(const QString& path)
{
    const QTemporaryDir& folder = extractFolder();
    if (!folder.isValid() || path.isEmpty()) return false;
    const QFileInfo info(path);
    // Both sides are canonical paths, so a temporary directory reached through a link still
    // compares equal.
    return info.fileName().startsWith(kPrefix) && !info.isSymLink()
        && info.canonicalPath() == QFileInfo(folder.path()).canonicalFilePath();
}

}  // namespace Canvora
