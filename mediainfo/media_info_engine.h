// The media analysis library MediaInfoLib, loaded at run time from its absolute path (found when the
// system was built) and bound through its C interface. Absent when the library or an entry is missing.
#pragma once

#include <string>
#include <string_view>

class MediaInfoEngine {
public:
    enum StreamKind { General = 0, Video = 1, Audio = 2 };

    // The process's engine, loaded on first use; null when the library cannot be loaded.
    static const MediaInfoEngine* Get();

    // One analysis of one file: opened on construction, closed and deleted with the session.
    class Session {
    public:
        Session(const MediaInfoEngine& engine, std::u16string_view path);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        bool Opened() const { return m_opened; }
        // The text value of a parameter of the first stream of a kind; empty when it has none.
        std::u16string Text(StreamKind kind, const char* parameter) const;

    private:
        const MediaInfoEngine& m_engine;
        void* m_handle = nullptr;
        bool m_opened = false;
    };

private:
    MediaInfoEngine() = default;
    bool Bind(void* library);

    using NewFn = void* (*)();
    using OpenFn = std::size_t (*)(void*, const wchar_t*);
    using GetFn = const wchar_t* (*)(void*, int, std::size_t, const wchar_t*, int, int);
    using HandleFn = void (*)(void*);
    NewFn m_new = nullptr;
    OpenFn m_open = nullptr;
    GetFn m_get = nullptr;
    HandleFn m_close = nullptr;
    HandleFn m_delete = nullptr;
};
