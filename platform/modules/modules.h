// The program's and the libraries' own folders, and run-time loading of our own libraries.
// Libraries are only ever loaded by absolute path, never through a search path.
#pragma once

#include <QString>

namespace modules {

// The folder of the running program (from /proc/self/exe), without a trailing "/".
QString ProgramFolder();
// The full path of the shared object (or program) that contains `address`; empty when unknown.
QString ModulePath(const void* address);
// The folder of the shared object (or program) that contains `address`.
QString ModuleFolder(const void* address);
// Our own library folder as the module holding `address` sees it: the folder of that shared
// library, or, for a program, "lib" beside the program's folder (as "bin" and "lib" in the staged tree).
QString LibraryFolderOf(const void* address);
// Our own library folder as the calling module sees it. Defined in every module that calls it (an
// anchor of the caller's own), so that a library loaded by a program elsewhere still finds its
// companions beside itself.
static inline QString LibraryFolder()
{
    static const char anchor = 0;
    return LibraryFolderOf(&anchor);
}

// An opened library; closing it is explicit, since many are kept for the whole run.
struct Library {
    void* handle = nullptr;
    QString path;
    QString error;
    explicit operator bool() const { return handle != nullptr; }
    void* resolve(const char* symbol) const;
    template <typename Fn>
    Fn function(const char* symbol) const
    {
        return reinterpret_cast<Fn>(resolve(symbol));
    }
    void close();
};

// Loads a library by absolute path; a relative path, and a file that is not a whole shared object of
// this machine (one cut short, say), are refused.
Library LoadByPath(const QString& absolutePath);
// Loads `fileName` (a plain file name such as "libShutterbox.so") from `folder`; a name with a "/"
// or ".." is refused.
Library LoadFromFolder(const QString& folder, const QString& fileName);
// Loads `fileName` from our own library folder (as the calling module sees it).
static inline Library LoadOurLibrary(const QString& fileName)
{
    return LoadFromFolder(LibraryFolder(), fileName);
}

}  // namespace modules
