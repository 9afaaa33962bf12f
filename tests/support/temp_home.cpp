/*
 * Redirects the process's home by rewriting environment variables, and reads and writes small
 * files for tests. A TempHome remembers the HOME it finds, points the variables into its own
 * folder, and on destruction runs the same redirection on the remembered root. The environment
 * belongs to the whole process, so nested homes must end in reverse order of construction.
 */
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>

namespace testsupport {

void PointHomeAt(const QString& root)
{
    struct Var {
        const char* name;
        const char* relative;
    };
    static constexpr Var kVars[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const Var& v : kVars) {
        const QString path = QDir(root).filePath(QString::fromLatin1(v.relative));
        QDir().mkpath(path);
        qputenv(v.name, QFile::encodeName(QDir::cleanPath(path)));
    }
    ::chmod(QFile::encodeName(QDir(root).filePath("runtime")).constData(), 0700);
    // No system-wide data or configuration folders leak into a test either.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(QDir(root).filePath("system-data")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(QDir(root).filePath("system-config")));
}

TempHome::TempHome() : m_previousHome(qEnvironmentVariable("HOME"))
{
    PointHomeAt(m_dir.path());
}

TempHome::~TempHome()
{
    // Only HOME was saved; the XDG variables are derived from it again, not restored to their
    // earlier values.
    PointHomeAt(m_previousHome);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace testsupport
