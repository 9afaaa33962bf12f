// The outside RealMedia and SAMI playback libraries, each held by a reference-counted binding: one
// process-wide instance per kind that holds the library and its entry points. A missing library or
// entry leaves no binding behind, and the next acquisition tries again.
#pragma once

#include "platform/win/export.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <QString>

#include <atomic>
#include <cstdint>

// Values the libraries take and give; their meaning lies with the library.
using MediaLibraryValue = std::intptr_t;

enum class MediaLibraryKind { RealMedia, Sami };

// The libraries' files in our library folder.
inline constexpr char kRealMediaLibrary[] = "libvelRmaPrvDll.so";
inline constexpr char kSamiLibrary[] = "libvelSamiDll.so";

inline constexpr win::HRESULT kRealMediaUnavailable = static_cast<win::HRESULT>(0x8F002106u);
inline constexpr win::HRESULT kRealMediaBadHandle = static_cast<win::HRESULT>(0x8F002107u);

class MediaLibraryBinding {
public:
    // The process-wide binding of `kind` with one more reference in *out (0), or E_FAIL when the
    // library or one of its entries is missing. `folder` is where the library is looked for (empty:
    // our library folder).
    static win::HRESULT Acquire(MediaLibraryKind kind, MediaLibraryBinding** out, const QString& folder = {});
    // The process-wide binding of `kind`, or null.
    static MediaLibraryBinding* Current(MediaLibraryKind kind);

    void AddRef() { ++m_references; }
    // The binding and its library go with the last reference.
    void Release();

    using V = MediaLibraryValue;
    win::HRESULT GetCoreVersion(V a, V b, V c);
    win::HRESULT IsFile(V a, V b);
    win::HRESULT OpenMediaObject(V a, V b, V c);  // SAMI: (path, &handle)
    win::HRESULT CloseMediaObject(V handle);
    win::HRESULT GetProperties(V handle, V a, V b, V c);
    win::HRESULT GetStreamState(V handle, int* state);
    win::HRESULT GetPosition(V handle, win::DWORD* ms);
    win::HRESULT SetPosition(V handle, win::DWORD ms);
    win::HRESULT SetWindow(V handle, V window, V notify, int mode);
    win::HRESULT Run(V handle, V a, V b, V c);
    win::HRESULT Pause(V handle);
    win::HRESULT Stop(V handle);
    win::HRESULT GetDuration(V handle, win::DWORD* ms);
    win::HRESULT Paint(V handle, V value);
    win::HRESULT SetVolume(V handle, int volume);
    win::HRESULT SetStartTime(V handle, win::DWORD ms);
    win::HRESULT SetEndTime(V handle, win::DWORD ms);
    win::HRESULT GetFrameData(V handle, win::HGLOBAL* dib, win::DWORD ms);
    win::HRESULT HandleEvent(V handle, V a, V b, V c);  // RealMedia only

private:
    explicit MediaLibraryBinding(MediaLibraryKind kind);
    ~MediaLibraryBinding();
    bool bind(const QString& folder);
    template <typename... Args>
    win::HRESULT call(int entry, Args... args);

    MediaLibraryKind m_kind;
    std::atomic<int> m_references{1};
    void* m_library = nullptr;
    void* m_entries[19] = {};
};

// Passes when no RealPlayer version is recorded, or when "6.0.14.0" orders at or before the recorded
// version as text ignoring case.
bool RealPlayerVersionPasses();

extern "C" {

// The RealMedia library's core version: 0x8F002106 when the library cannot be bound, 0x8F002107 when
// it answers E_HANDLE, else its answer.
QZ_EXPORT win::HRESULT MIGetRMCoreVersion(MediaLibraryValue a, MediaLibraryValue b);

}  // extern "C"
