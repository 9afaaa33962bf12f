// The media information library (MediaInfoLib) through its C entries, loaded at run time. Where it
// is not installed every answer is empty.
#pragma once

#include <QString>

#include <cstddef>

namespace modules {
struct Library;
}

namespace mediainfolib {

// The library's wide-character entries; its wide text is wchar_t, UTF-32 on Linux.
struct Entries {
    using NewFn = void* (*)();
    using DeleteFn = void (*)(void*);
    using OpenFn = std::size_t (*)(void*, const wchar_t*);
    using CloseFn = void (*)(void*);
    using GetFn = const wchar_t* (*)(void*, int streamKind, std::size_t streamNumber, const wchar_t* parameter,
                                     int infoKind, int searchKind);
    NewFn create = nullptr;
    DeleteFn destroy = nullptr;
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    GetFn get = nullptr;
    bool complete() const { return create && destroy && open && close && get; }
};

// The entries of a loaded library; incomplete when one is missing.
Entries Bind(const modules::Library& library);

// The kinds of stream a field is read from (the library's own numbers).
enum class StreamKind { General = 0, Video = 1 };

// One file opened through the library, closed with the object.
class File {
public:
    File(const Entries& entries, const QString& path);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return m_open; }
    // The text of a field of the first stream of `kind`, looked up by the field's name ("Width");
    // empty when the file is not open or the field is not set.
    QString text(StreamKind kind, const QString& field) const;

private:
    Entries m_entries;
    void* m_handle = nullptr;
    bool m_open = false;
};

// The library file as it is shipped in our own library folder.
inline constexpr char kLibraryFile[] = "libmediainfo.so.0";

// The entries of the library in our own library folder, loaded at the first call that finds it and
// kept for the process; incomplete while it cannot be loaded. It is never looked for elsewhere.
Entries OwnLibrary();

// The text of a field of the file's General stream, looked up by the field's name ("Performer");
// empty when the library is missing, the file cannot be opened or the field is not set.
QString GeneralText(const QString& path, const QString& field);

// The library file loaded: the system's unless one was set. Tests set another (or a missing one);
// an empty path restores the system's. Takes effect at the next call.
QString LibraryPath();
void SetLibraryPath(const QString& path);

}  // namespace mediainfolib
