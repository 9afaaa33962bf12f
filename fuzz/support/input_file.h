// For targets whose product reads a file by its path: the input written to a regular file of its own
// in a private folder (removed when the process ends), rewritten for each input.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

// The path of the file now holding the input; the process stops if it cannot be written, since a
// run that reads nothing finds nothing.
inline QString InputFile(const std::uint8_t* data, std::size_t size, const QString& name = QStringLiteral("input"))
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) || !file.flush())
        std::abort();
    return path;
}

}  // namespace fuzzsupport
