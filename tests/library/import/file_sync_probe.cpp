// Stands between the libraries and the C library's fdatasync, fsync and rename: the test program's
// own definitions come first in the dynamic symbol lookup, note the call, then pass it on.
#include "tests/library/import/file_sync_probe.h"

#include <QFile>
#include <QMutex>

#include <dlfcn.h>

namespace importtest {

namespace {

QMutex eventsMutex;
QStringList events;

void Note(const QString& event)
{
    QMutexLocker lock(&eventsMutex);
    events.append(event);
}

QString PathOf(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

template <class Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

QStringList FileEvents()
{
    QMutexLocker lock(&eventsMutex);
    return events;
}

void ClearFileEvents()
{
    QMutexLocker lock(&eventsMutex);
    events.clear();
}

}  // namespace importtest

extern "C" int fdatasync(int fd)
{
    importtest::Note(QStringLiteral("sync ") + importtest::PathOf(fd));
    static auto* next = importtest::Next<int(int)>("fdatasync");
    return next(fd);
}

extern "C" int fsync(int fd)
{
    importtest::Note(QStringLiteral("sync ") + importtest::PathOf(fd));
    static auto* next = importtest::Next<int(int)>("fsync");
    return next(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    importtest::Note(QStringLiteral("rename %1 -> %2").arg(QFile::decodeName(from), QFile::decodeName(to)));
    static auto* next = importtest::Next<int(const char*, const char*)>("rename");
    return next(from, to);
}
