#include "platform/mediainfolib/mediainfolib.h"

#include "platform/modules/modules.h"

#include <QLoggingCategory>

#include <cstddef>
#include <mutex>
#include <string>

Q_LOGGING_CATEGORY(lcMediaInfoLib, "qz.platform.mediainfo")

namespace mediainfolib {
namespace {

// The library's wide-character entries; its wide text is wchar_t, UTF-32 on Linux.
enum StreamKind { StreamGeneral = 0 };
enum InfoKind { InfoName = 0, InfoText = 1 };
using NewFn = void* (*)();
using DeleteFn = void (*)(void*);
using OpenFn = std::size_t (*)(void*, const wchar_t*);
using CloseFn = void (*)(void*);
using GetFn = const wchar_t* (*)(void*, int streamKind, std::size_t streamNumber, const wchar_t* parameter,
                                 int infoKind, int searchKind);

struct Entries {
    NewFn create = nullptr;
    DeleteFn destroy = nullptr;
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    GetFn get = nullptr;
    bool complete() const { return create && destroy && open && close && get; }
};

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
    s.tried = true;
    const QString path = pathOf(s);
    if (path.isEmpty()) return s.entries;
    const modules::Library library = modules::LoadByPath(path);
    if (!library) {
        qCDebug(lcMediaInfoLib) << "media information library not loaded:" << library.error;
        return s.entries;
    }
    Entries e;
    e.create = library.function<NewFn>("MediaInfo_New");
    e.destroy = library.function<DeleteFn>("MediaInfo_Delete");
    e.open = library.function<OpenFn>("MediaInfo_Open");
    e.close = library.function<CloseFn>("MediaInfo_Close");
    e.get = library.function<GetFn>("MediaInfo_Get");
    if (e.complete()) s.entries = e;
    else qCDebug(lcMediaInfoLib) << path << "lacks the media information entries";
    return s.entries;
}

}  // namespace

QString GeneralText(const QString& path, const QString& field)
{
    const Entries e = entries();
    if (!e.complete() || path.isEmpty()) return {};
    void* handle = e.create();
    if (!handle) return {};
    QString text;
    if (e.open(handle, path.toStdWString().c_str())) {
        const wchar_t* value = e.get(handle, StreamGeneral, 0, field.toStdWString().c_str(), InfoText, InfoName);
        if (value) text = QString::fromWCharArray(value);
        e.close(handle);
    }
    e.destroy(handle);
    return text;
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
    s.entries = {};
}

}  // namespace mediainfolib
