/*
 * Binds the library's C functions at run time and reads single text fields through a File that
 * lives for one lookup. Two caches stand side by side, each under its own mutex: entries() serves
 * GeneralText from the path that can be set, and OwnLibrary() serves callers that want the shipped
 * copy. Both hand out copies of the function pointers, so no lock is held while a file is read.
 */
#include "platform/mediainfolib/mediainfolib.h"

#include "platform/modules/modules.h"

#include <QLoggingCategory>

#include <cstddef>
#include <mutex>
#include <string>

Q_LOGGING_CATEGORY(lcMediaInfoLib, "qz.platform.mediainfo")

namespace mediainfolib {
namespace {

enum InfoKind { InfoName = 0, InfoText = 1 };

struct State {
    std::mutex mutex;
    QString chosenPath;
    bool tried = false;
    Entries entries;
};

State& state()
{
    static State theState;
    return theState;
}

// Callers hold the state's mutex, which is not recursive, so this must not lock it again.
QString pathOf(const State& s)
{
    return s.chosenPath.isEmpty() ? QStringLiteral(QZ_MEDIAINFO_LIBRARY) : s.chosenPath;
}

// Loads the library once per chosen path. A library once loaded stays loaded: a read on another
// thread may still be using it.
Entries entries()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.tried) return s.entries;
    // Set before the load, so a failure is remembered too and is not retried until SetLibraryPath
    // clears the flag.
    s.tried = true;
    const QString path = pathOf(s);
    if (path.isEmpty()) return s.entries;
    const modules::Library library = modules::LoadByPath(path);
    if (!library) {
        qCDebug(lcMediaInfoLib) << "media information library not loaded:" << library.error;
        return s.entries;
    }
    const Entries e = Bind(library);
    // All five entries or none are kept, so a partly bound library looks the same as an absent
    // one.
    if (e.complete()) s.entries = e;
    else qCDebug(lcMediaInfoLib) << path << "lacks the media information entries";
    return s.entries;
}

}  // namespace

Entries Bind(const modules::Library& library)
{
    Entries e;
    e.create = library.function<Entries::NewFn>("MediaInfo_New");
    e.destroy = library.function<Entries::DeleteFn>("MediaInfo_Delete");
    e.open = library.function<Entries::OpenFn>("MediaInfo_Open");
    e.close = library.function<Entries::CloseFn>("MediaInfo_Close");
    e.get = library.function<Entries::GetFn>("MediaInfo_Get");
    return e;
}

File::File(const Entries& entries, const QString& path) : m_entries(entries)
{
    if (!m_entries.complete() || path.isEmpty()) return;
    m_handle = m_entries.create();
    // A failed open keeps the handle, which the destructor must still destroy, though not close.
    m_open = m_handle && m_entries.open(m_handle, path.toStdWString().c_str()) != 0;
}

File::~File()
{
    if (m_open) m_entries.close(m_handle);
    if (m_handle) m_entries.destroy(m_handle);
}

QString File::text(StreamKind kind, const QString& field) const
{
    if (!m_open) return {};
    // The text belongs to the library, so it is copied into a QString while the handle still
    // exists.
    const wchar_t* value = m_entries.get(m_handle, int(kind), 0, field.toStdWString().c_str(), InfoText, InfoName);
    return value ? QString::fromWCharArray(value) : QString();
}

Entries OwnLibrary()
{
    static std::mutex mutex;
    static Entries own;
    std::lock_guard lock(mutex);
    // Only success is cached here, unlike in entries(): after a failure the next call tries the
    // load again.
    if (own.complete()) return own;
    modules::Library library = modules::LoadOurLibrary(QString::fromLatin1(kLibraryFile));
    if (!library) {
        qCDebug(lcMediaInfoLib) << "media information library not loaded:" << library.error;
        return own;
    }
    const Entries bound = Bind(library);
    if (bound.complete()) own = bound;  // stays loaded: the entries point into it
    else library.close();
    return own;
}

QString GeneralText(const QString& path, const QString& field)
{
    // The temporary File lasts until the end of this statement, after the text has been copied
    // out.
    return File(entries(), path).text(StreamKind::General, field);
}

QString LibraryPath()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return pathOf(s);
}

void SetLibraryPath(const QString& path)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.chosenPath = path;
    s.tried = false;
    // Only the cached pointers are forgotten. A File already open works on with its own copy of
    // them.
    s.entries = {};
}

}  // namespace mediainfolib
