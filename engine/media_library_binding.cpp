/*
 * Loads one of two playback libraries at run time, RealMedia or SAMI, and forwards typed calls to
 * the functions it exports. Acquire hands out one shared, reference-counted binding per kind. The
 * first call creates it and resolves each entry by name, and later calls only add a reference.
 * Each forwarding method then goes through call(), which picks the resolved pointer by its Entry
 * index. The two free functions at the end check an installed RealPlayer's version and ask the
 * RealMedia library for its core version through a short-lived reference.
 */
#include "engine/media_library_binding.h"

#include "platform/modules/modules.h"
#include "platform/registry/registry.h"

#include <dlfcn.h>

#include <array>
#include <new>

namespace {

// These values index both kEntryNames and m_entries, so the order here and in the name table must
// change together. HandleEventEntry has to stay last, because entryCount leaves it out for SAMI by
// shortening the range by one.
enum Entry {
    GetCoreVersionEntry, IsFileEntry, OpenEntry, CloseEntry, GetPropertiesEntry, GetStreamStateEntry,
    GetPositionEntry, SetPositionEntry, SetWindowEntry, RunEntry, PauseEntry, StopEntry, GetDurationEntry,
    PaintEntry, SetVolumeEntry, SetStartTimeEntry, SetEndTimeEntry, GetFrameDataEntry, HandleEventEntry,
    kEntryCount
};

// The entry names after the library's prefix; the file test differs between the two.
constexpr std::array<const char*, kEntryCount> kEntryNames = {
    "GetCoreVersion", "IsRmaFile",   "OpenMediaObject", "CloseMediaObject", "GetProperties", "GetStreamState",
    "GetPosition",    "SetPosition", "SetWindow",       "Run",              "Pause",         "Stop",
    "GetDuration",    "Paint",       "SetVolume",       "SetStartTime",     "SetEndTime",    "GetFrameData",
    "HandleEvent"};

// RealMedia has 19 entries and SAMI 18, without HandleEvent.
int entryCount(MediaLibraryKind kind)
{
    return kind == MediaLibraryKind::RealMedia ? kEntryCount : kEntryCount - 1;
}

// Joins prefix and table name: RunEntry gives "RmaDllRun" or "SMIDllRun". The table holds the
// RealMedia name of the file test, so SAMI's is returned whole.
QByteArray entryName(MediaLibraryKind kind, int entry)
{
    if (kind == MediaLibraryKind::RealMedia) return QByteArray("RmaDll") + kEntryNames[std::size_t(entry)];
    if (entry == IsFileEntry) return "SMIDllIsSamiFile";
    return QByteArray("SMIDll") + kEntryNames[std::size_t(entry)];
}

// The process-wide instances; bindings are acquired on the thread that makes players.
MediaLibraryBinding* g_instances[2] = {};

MediaLibraryBinding*& instanceOf(MediaLibraryKind kind)
{
    return g_instances[kind == MediaLibraryKind::RealMedia ? 0 : 1];
}

}  // namespace

// The binding takes its kind's slot before bind() has run, so Current() can already return it
// while its entries are being resolved.
MediaLibraryBinding::MediaLibraryBinding(MediaLibraryKind kind) : m_kind(kind)
{
    instanceOf(kind) = this;
}

// Closing the library makes the resolved entry pointers invalid. The slot is cleared only if it
// still names this binding, so another one registered there is left alone.
MediaLibraryBinding::~MediaLibraryBinding()
{
    if (m_library) dlclose(m_library);
    if (instanceOf(m_kind) == this) instanceOf(m_kind) = nullptr;
}

// All or nothing: one missing name fails the whole binding. The library handle is kept even then,
// and the destructor closes it.
bool MediaLibraryBinding::bind(const QString& folder)
{
    const QString file = QString::fromLatin1(m_kind == MediaLibraryKind::RealMedia ? kRealMediaLibrary : kSamiLibrary);
    modules::Library library = modules::LoadFromFolder(folder.isEmpty() ? modules::LibraryFolder() : folder, file);
    m_library = library.handle;
    if (!m_library) return false;
    for (int i = 0; i < entryCount(m_kind); ++i) {
        m_entries[i] = library.resolve(entryName(m_kind, i).constData());
        if (!m_entries[i]) return false;
    }
    return true;
}

// The folder matters only when no binding of this kind exists; otherwise the current one is
// shared, wherever it was loaded from. On failure *out stays null.
win::HRESULT MediaLibraryBinding::Acquire(MediaLibraryKind kind, MediaLibraryBinding** out, const QString& folder)
{
    if (!out) return win::E_FAIL;
    *out = nullptr;
    if (MediaLibraryBinding* current = instanceOf(kind)) {
        current->AddRef();
        *out = current;
        return 0;
    }
    auto* binding = new (std::nothrow) MediaLibraryBinding(kind);
    if (!binding) return win::E_FAIL;
    if (!binding->bind(folder)) {
        binding->Release();
        return win::E_FAIL;
    }
    *out = binding;
    return 0;
}

// Adds no reference, so the pointer is good only while some holder keeps the binding alive.
MediaLibraryBinding* MediaLibraryBinding::Current(MediaLibraryKind kind)
{
    return instanceOf(kind);
}

void MediaLibraryBinding::Release()
{
    if (--m_references == 0) delete this;
}

template <typename... Args>
win::HRESULT MediaLibraryBinding::call(int entry, Args... args)
{
    // The range check makes HandleEvent on a SAMI binding answer E_FAIL: its index 18 is not below
    // 18.
    void* function = entry < entryCount(m_kind) ? m_entries[entry] : nullptr;
    if (!function) return win::E_FAIL;
    // The function type is built from the argument types alone, so each wrapper must pass exactly
    // the types the library's entry declares; the compiler cannot check this.
    return reinterpret_cast<win::HRESULT (*)(Args...)>(function)(args...);
}

win::HRESULT MediaLibraryBinding::GetCoreVersion(V a, V b, V c) { return call(GetCoreVersionEntry, a, b, c); }
// Zero means a match. For another file the RealMedia library answers 1, which is not a failure
// code, so test against 0 rather than with Failed.
win::HRESULT MediaLibraryBinding::IsFile(V a, V b) { return call(IsFileEntry, a, b); }
win::HRESULT MediaLibraryBinding::OpenMediaObject(V a, V b, V c)
{
    // The SAMI entry takes just the path and the place for the new handle, so c is dropped.
    return m_kind == MediaLibraryKind::RealMedia ? call(OpenEntry, a, b, c) : call(OpenEntry, a, b);
}
win::HRESULT MediaLibraryBinding::CloseMediaObject(V handle) { return call(CloseEntry, handle); }
win::HRESULT MediaLibraryBinding::GetProperties(V handle, V a, V b, V c) { return call(GetPropertiesEntry, handle, a, b, c); }
win::HRESULT MediaLibraryBinding::GetStreamState(V handle, int* state) { return call(GetStreamStateEntry, handle, state); }
win::HRESULT MediaLibraryBinding::GetPosition(V handle, win::DWORD* ms) { return call(GetPositionEntry, handle, ms); }
win::HRESULT MediaLibraryBinding::SetPosition(V handle, win::DWORD ms) { return call(SetPositionEntry, handle, ms); }
win::HRESULT MediaLibraryBinding::SetWindow(V handle, V window, V notify, int mode)
{
    return call(SetWindowEntry, handle, window, notify, mode);
}
win::HRESULT MediaLibraryBinding::Run(V handle, V a, V b, V c) { return call(RunEntry, handle, a, b, c); }
win::HRESULT MediaLibraryBinding::Pause(V handle) { return call(PauseEntry, handle); }
win::HRESULT MediaLibraryBinding::Stop(V handle) { return call(StopEntry, handle); }
win::HRESULT MediaLibraryBinding::GetDuration(V handle, win::DWORD* ms) { return call(GetDurationEntry, handle, ms); }
win::HRESULT MediaLibraryBinding::Paint(V handle, V value) { return call(PaintEntry, handle, value); }
win::HRESULT MediaLibraryBinding::SetVolume(V handle, int volume) { return call(SetVolumeEntry, handle, volume); }
win::HRESULT MediaLibraryBinding::SetStartTime(V handle, win::DWORD ms) { return call(SetStartTimeEntry, handle, ms); }
win::HRESULT MediaLibraryBinding::SetEndTime(V handle, win::DWORD ms) { return call(SetEndTimeEntry, handle, ms); }
win::HRESULT MediaLibraryBinding::GetFrameData(V handle, win::HGLOBAL* dib, win::DWORD ms)
{
    return call(GetFrameDataEntry, handle, dib, ms);
}
win::HRESULT MediaLibraryBinding::HandleEvent(V handle, V a, V b, V c) { return call(HandleEventEntry, handle, a, b, c); }

// A missing key, or a missing or empty version, passes. A version equal to the limit compares as 0
// and passes too.
bool RealPlayerVersionPasses()
{
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\RealNetworks\\RealPlayer");
    if (!registry::KeyExists(key)) return true;
    const std::optional<QString> version = registry::ReadString(key, QStringLiteral("version"));
    if (!version || version->isEmpty()) return true;
    return QStringLiteral("6.0.14.0").compare(version->left(1024), Qt::CaseInsensitive) <= 0;
}

extern "C" {

// A null a makes the library answer 0x80070006, which is E_HANDLE and comes back as
// kRealMediaBadHandle. A library that cannot be bound gives kRealMediaUnavailable, and other
// results pass through unchanged.
win::HRESULT MIGetRMCoreVersion(MediaLibraryValue a, MediaLibraryValue b)
{
    MediaLibraryBinding* binding = nullptr;
    if (win::Failed(MediaLibraryBinding::Acquire(MediaLibraryKind::RealMedia, &binding))) return kRealMediaUnavailable;
    const win::HRESULT result = binding->GetCoreVersion(a, b, 0);
    binding->Release();
    return result == win::E_HANDLE ? kRealMediaBadHandle : result;
}

}  // extern "C"
