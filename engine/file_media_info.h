// MPGetFileMediaInfo: a file's container format, picture size, frame rate, display aspect, scan
// type and encoding library, read through the media information library in our own library folder.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

namespace mediainfolib {
struct Entries;
}

// The caller sets cbSize; only that many bytes (at most the whole record) are written, and cbSize
// then holds their count.
struct MP_FILE_MEDIA_INFO {
    std::uint32_t cbSize;
    std::uint32_t mediaType;  // 256 when the container is AVI, else 0
    std::uint16_t width;
    std::uint16_t height;
    std::uint32_t reserved1;
    double frameRate;
    std::int32_t aspectX;
    std::int32_t aspectY;
    std::uint32_t scan;  // 0 progressive, 1 interlaced top field first, 2 other interlaced
    char16_t encodedLibrary[128];
    std::uint32_t reserved2;
};
static_assert(sizeof(MP_FILE_MEDIA_INFO) == 296);
static_assert(offsetof(MP_FILE_MEDIA_INFO, frameRate) == 16);
static_assert(offsetof(MP_FILE_MEDIA_INFO, scan) == 32);
static_assert(offsetof(MP_FILE_MEDIA_INFO, encodedLibrary) == 36);
static_assert(offsetof(MP_FILE_MEDIA_INFO, reserved2) == 292);

inline constexpr std::uint32_t kMediaTypeAvi = 256;

// The reading behind the export, through the given library entries: E_FAIL when they are
// incomplete, an argument is missing or the file cannot be opened; 0 otherwise.
win::HRESULT ReadFileMediaInfo(const mediainfolib::Entries& library, const char16_t* path, MP_FILE_MEDIA_INFO* info);

extern "C" {

QZ_EXPORT win::HRESULT MPGetFileMediaInfo(const char16_t* path, MP_FILE_MEDIA_INFO* info);

}  // extern "C"
