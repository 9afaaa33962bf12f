// Media clips for benchmarks, made once by ffmpeg into the benchmark folder and kept.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace benchsupport {

// The clip `path`, made when missing from ffmpeg's lavfi `source` with the encoding `arguments`
// (written to a partial name and renamed when complete); the benchmark ends when it cannot be made.
inline QString MakeClip(const QString& path, const QString& source, const QStringList& arguments)
{
    if (QFile::exists(path)) return path;
    const QString partial = path + QStringLiteral(".part.mp4");
    const QStringList command =
        QStringList{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source} + arguments + QStringList{partial};
    if (QProcess::execute("ffmpeg", command) != 0 || !QFile::rename(partial, path)) {
        std::fprintf(stderr, "could not make %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

}  // namespace benchsupport
