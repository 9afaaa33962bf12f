// The outside MPEG parser library Demuxta, which the MPEG stream analysis prefers to its own scan when
// it is installed: "libDemuxta.so" in Probelet's own folder, bound by its fifteen entry points and
// counted as absent unless every one resolves. No such library exists on Linux, so normally the scan of
// our own runs.
#pragma once

#include "mediainfo/mfi_reader.h"
#include "platform/win/types.h"

#include <cstdint>
#include <memory>
#include <string>

class MediaFileParser;

class DemuxtaLibrary {
public:
    // The library beside Probelet, loaded once; null when it is absent or incomplete.
    static const DemuxtaLibrary* Get();
    // The library in `folder` (an absolute path); null when it is absent or incomplete.
    static std::unique_ptr<DemuxtaLibrary> Load(const std::string& folder);
    ~DemuxtaLibrary();
    DemuxtaLibrary(const DemuxtaLibrary&) = delete;
    DemuxtaLibrary& operator=(const DemuxtaLibrary&) = delete;

    // Describes the file at the reader's path into `out`; 0 when the library recognises it.
    win::HRESULT Describe(MediaFileParser& out, MfiReader& in) const;

    // The entry points, as the library exports them. Handles are the library's file handles.
    using Create = void* (*)(const char16_t* path);
    using Release = void (*)(void* file);
    using GetCounts = int (*)(void* file, int kind, int* count, int);
    using GetDouble = int (*)(void* file, double* value, int, int);
    using GetInt = int (*)(void* file, int* value, int, int);
    using GetPair = int (*)(void* file, int* x, int* y, int, int);
    using GetWave = int (*)(void* file, win::WAVEFORMATEX* format, int, int);
    using GetGuid = int (*)(void* file, MfiGuid* subtype, int, int);
    using GetDuration = int (*)(void* file, std::int64_t* units, int, int, int);
    using GetProperty = int (*)(void* file, int id, int* length, const void** value, int* kind, int, int);

private:
    DemuxtaLibrary() = default;
    bool Bind();

    void* m_library = nullptr;
    Create m_create = nullptr;
    Release m_release = nullptr;
    void* m_programCounts = nullptr;  // resolved, never called
    GetCounts m_streamCounts = nullptr;
    GetDouble m_frameRate = nullptr;
    GetInt m_videoBitrate = nullptr;
    GetInt m_audioBitrate = nullptr;
    GetPair m_aspect = nullptr;
    GetInt m_width = nullptr;
    GetInt m_height = nullptr;
    GetWave m_waveFormat = nullptr;
    GetGuid m_audioType = nullptr;
    GetGuid m_videoType = nullptr;
    GetDuration m_duration = nullptr;
    GetProperty m_property = nullptr;
};
