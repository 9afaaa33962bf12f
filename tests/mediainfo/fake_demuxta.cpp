// A stand-in for the outside MPEG parser library, for the tests of its binding. It knows two files by
// name: a DVD title ("movie.vob": MPEG-2 video and AC-3 audio) and a file with no streams ("empty").
// Built without DMXP_GetProperty when QZ_FAKE_DEMUXTA_INCOMPLETE is set.
#include "platform/win/types.h"

#include <cstdint>
#include <cstring>
#include <string>

// C linkage keeps each name unmangled, so a loader can look it up by its plain text; default
// visibility keeps it exported even when the build hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What DMXP_Create hands out as an opaque pointer. DMXP_GetStreamCounts casts it back, so it must
// be given a pointer from there and never null.
struct File {
    bool hasStreams;
};
// Static objects serve as handles, so DMXP_Release has nothing to free.
File g_movie{true}, g_empty{false};
// Needs static storage, because DMXP_GetProperty gives the caller its address instead of a copy.
const std::int32_t kInfo1 = 3;

struct Guid {
    std::uint32_t a;
    std::uint16_t b, c;
    std::uint8_t d[8];
};
constexpr Guid kMpeg2Video{0xE06D8026, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
constexpr Guid kAc3Audio{0xE06D802C, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};

// The length test must come first: for a path shorter than the tail the subtraction would wrap
// round and substr would throw.
bool EndsWith(const char16_t* path, std::u16string_view tail)
{
    const std::u16string_view p(path);
    return p.size() >= tail.size() && p.substr(p.size() - tail.size()) == tail;
}

}  // namespace

// The tails include the slash, so only the whole file name matches. Another name, such as
// "other.vob", gives null, the case of a file that cannot be opened.
FAKE_EXPORT void* DMXP_Create(const char16_t* path)
{
    if (EndsWith(path, u"/movie.vob")) return &g_movie;
    if (EndsWith(path, u"/empty.vob")) return &g_empty;
    return nullptr;
}
FAKE_EXPORT void DMXP_Release(void*) {}
// The comma expression stores the result and then returns 0 for success, as the getters below do.
FAKE_EXPORT int DMXP_GetProgramCounts(void*, int* count, int) { return *count = 1, 0; }
// The flag converts to 1 or 0 whichever kind of stream is asked for, so the movie has one of each
// kind and the empty file none.
FAKE_EXPORT int DMXP_GetStreamCounts(void* f, int, int* count, int) { return *count = static_cast<File*>(f)->hasStreams, 0; }
FAKE_EXPORT int DMXP_GetFrameRate(void*, double* v, int, int) { return *v = 25, 0; }
FAKE_EXPORT int DMXP_GetVideoBitRate(void*, int* v, int, int) { return *v = 6'000'000, 0; }
FAKE_EXPORT int DMXP_GetAudioBitRate(void*, int* v, int, int) { return *v = 448'000, 0; }
FAKE_EXPORT int DMXP_GetAspectRatio(void*, int* x, int* y, int, int) { return *x = 16, *y = 9, 0; }
FAKE_EXPORT int DMXP_GetWidth(void*, int* v, int, int) { return *v = 720, 0; }
FAKE_EXPORT int DMXP_GetHeight(void*, int* v, int, int) { return *v = 576, 0; }
FAKE_EXPORT int DMXP_GetWaveFormat(void*, win::WAVEFORMATEX* w, int, int)
{
    *w = {};
    w->nChannels = 6;
    w->nSamplesPerSec = 48000;
    return 0;
}
FAKE_EXPORT int DMXP_GetAudioMediaType(void*, Guid* g, int, int) { return *g = kAc3Audio, 0; }
FAKE_EXPORT int DMXP_GetVideoMediaType(void*, Guid* g, int, int) { return *g = kMpeg2Video, 0; }
// In units of 100 ns, 10,000 to the millisecond: 600,000,000 is the 60,000 ms the binding's test
// expects.
FAKE_EXPORT int DMXP_GetDuration(void*, std::int64_t* units, int, int, int) { return *units = 600'000'000, 0; }
#ifndef QZ_FAKE_DEMUXTA_INCOMPLETE
// An id other than 0x10 still succeeds with length 4 but a null value, so the caller must check
// the pointer before reading through it.
FAKE_EXPORT int DMXP_GetProperty(void*, int id, int* length, const void** value, int*, int, int)
{
    *length = 4;
    *value = id == 0x10 ? &kInfo1 : nullptr;
    return 0;
}
#endif
