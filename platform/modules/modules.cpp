#include "platform/modules/modules.h"

#include "platform/modules/elf_file.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace modules {

QString ProgramFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString ModulePath(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname) return {};
    const QString path = QString::fromUtf8(info.dli_fname);
    // The main program reports its name as given on the command line; resolve it.
    return QFileInfo(path).isAbsolute() ? QFileInfo(path).canonicalFilePath()
                                        : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString ModuleFolder(const void* address)
{
    const QString path = ModulePath(address);
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString LibraryFolderOf(const void* address)
{
    // A library lives in our library folder, wherever the program that loaded it is.
    const QString module = ModulePath(address);
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).canonicalFilePath();
    if (!module.isEmpty() && module != program) return QFileInfo(module).absolutePath();
    return QDir::cleanPath(ProgramFolder() + QStringLiteral("/../lib"));
}

void* Library::resolve(const char* symbol) const
{
    return handle ? dlsym(handle, symbol) : nullptr;
}

void Library::close()
{
    if (handle) dlclose(handle);
    handle = nullptr;
}

Library LoadByPath(const QString& absolutePath)
{
    Library lib;
    lib.path = absolutePath;
    if (!QFileInfo(absolutePath).isAbsolute()) {
        lib.error = QStringLiteral("refused to load a library by relative path: ") + absolutePath;
        return lib;
    }
    // A file cut short would crash the loader; it is refused as a library that does not load.
    if (QString why; !IsCompleteSharedObject(absolutePath, &why)) {
        lib.error = absolutePath + QStringLiteral(": ") + why;
        return lib;
    }
    lib.handle = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) lib.error = QString::fromLocal8Bit(dlerror());
    return lib;
}

Library LoadFromFolder(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName.contains('/') || fileName == QLatin1String("..") || fileName == QLatin1String(".")) {
        Library lib;
        lib.error = QStringLiteral("refused to load a library by a name that is not a plain file name: ") + fileName;
        return lib;
    }
    return LoadByPath(QDir(folder).absoluteFilePath(fileName));
}

}  // namespace modules
