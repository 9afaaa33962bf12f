/*
 * Loads the media library on first use, binds its five C functions and wraps each file's analysis
 * in a Session. Get settles once whether an engine exists; a Session then calls through the
 * engine's function pointers and releases its handle when destroyed. Text gives results only after
 * a successful open.
 */
#include "mediainfo/media_info_engine.h"

#include "mediainfo/utf.h"

#include <dlfcn.h>

#include <string>

namespace {

// The C interface's text kinds: a parameter's value, searched by its name.
constexpr int kInfoText = 1;
constexpr int kInfoName = 0;

// wchar_t holds a UTF-32 code unit on this system.
std::wstring Wide(std::u16string_view text)
{
    const std::u32string code = Utf16ToUtf32(text);
    return std::wstring(code.begin(), code.end());
}

}  // namespace

const MediaInfoEngine* MediaInfoEngine::Get()
{
    // A static's initialiser runs once, even with several threads, so a failed load is remembered
    // as null and not tried again.
    static const MediaInfoEngine* engine = []() -> const MediaInfoEngine* {
        const char* path = QZ_MEDIAINFO_LIBRARY;
        if (path[0] != '/') return nullptr;  // only ever loaded by absolute path
        // RTLD_NOW makes an unresolved symbol fail here rather than in a later call; RTLD_LOCAL
        // keeps the library's symbols from serving libraries loaded afterwards.
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static, so the returned address outlives the lambda. After a successful bind the library
        // stays loaded, because the pointers lead into it.
        static MediaInfoEngine loaded;
        if (loaded.Bind(library)) return &loaded;
        dlclose(library);
        return nullptr;
    }();
    return engine;
}

bool MediaInfoEngine::Bind(void* library)
{
    m_new = reinterpret_cast<NewFn>(dlsym(library, "MediaInfo_New"));
    m_open = reinterpret_cast<OpenFn>(dlsym(library, "MediaInfo_Open"));
    m_get = reinterpret_cast<GetFn>(dlsym(library, "MediaInfo_Get"));
    m_close = reinterpret_cast<HandleFn>(dlsym(library, "MediaInfo_Close"));
    m_delete = reinterpret_cast<HandleFn>(dlsym(library, "MediaInfo_Delete"));
    // dlsym gives null for a missing entry, and one missing entry rejects the whole library.
    return m_new && m_open && m_get && m_close && m_delete;
}

MediaInfoEngine::Session::Session(const MediaInfoEngine& engine, std::u16string_view path) : m_engine(engine)
{
    m_handle = engine.m_new();
    if (m_handle) m_opened = engine.m_open(m_handle, Wide(path).c_str()) != 0;
}

MediaInfoEngine::Session::~Session()
{
    // A handle can exist without an opened file: it is then deleted but not closed.
    if (!m_handle) return;
    if (m_opened) m_engine.m_close(m_handle);
    m_engine.m_delete(m_handle);
}

std::u16string MediaInfoEngine::Session::Text(StreamKind kind, const char* parameter) const
{
    if (!m_opened) return {};
    // Widens byte by byte, which suits plain ASCII parameter names.
    const std::wstring name(parameter, parameter + std::char_traits<char>::length(parameter));
    const wchar_t* value = m_engine.m_get(m_handle, kind, 0, name.c_str(), kInfoText, kInfoName);
    if (!value) return {};
    const std::wstring_view wide(value);
    // The result is a copy, independent of the library's buffer.
    return Utf32ToUtf16(std::u32string(wide.begin(), wide.end()));
}
