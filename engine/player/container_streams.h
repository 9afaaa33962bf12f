// The stream tables that the Ogg and Matroska players fill and hand to callers.
#pragma once

#include "platform/dshow/interfaces.h"

#include <cstdint>

namespace player {

// A pin's media type as the Ogg stream table keeps it: the object and format pointers are always
// null, since what they referred to is gone when the fill returns; readers use the two types only.
struct OggMediaType {
    win::GUID majortype{};
    win::GUID subtype{};
    std::int32_t bFixedSizeSamples = 0;
    std::int32_t bTemporalCompression = 0;
    std::uint32_t lSampleSize = 0;
    win::GUID formattype{};
    void* pUnk = nullptr;
    std::uint32_t cbFormat = 0;
    void* pbFormat = nullptr;
};

struct OggStreamEntry {
    OggMediaType type;
    std::int32_t group = -1;  // equal for entries of the same major type and subtype
};

inline constexpr int kOggMaxStreams = 50;

// Filled by GetOGGStreamsInfo. `select` is a reference owned by the record, released and replaced
// at the next fill. The counts grow from the values the record holds; a caller passes a zeroed
// record, with the groups at -1 where group numbers are wanted.
struct OggStreamsInfo {
    dshow::IAMStreamSelect* select = nullptr;
    std::int32_t streamCount = 0;
    std::int32_t audioCount = 0;
    std::int32_t videoCount = 0;
    std::int32_t textCount = 0;
    std::int32_t unused[3] = {};
    OggStreamEntry entries[kOggMaxStreams];
};

// What GetMKVStreamsInfo copies out: a count is 1 when the splitter has a pin of that kind; an
// index is the stream of that kind in use.
struct MkvStreamsInfo {
    std::int32_t audioCount = 0;
    std::int32_t audioIndex = 0;
    std::int32_t subtitleCount = 0;
    std::int32_t subtitleIndex = 0;
    std::int32_t videoCount = 0;
    std::int32_t videoIndex = 0;
    std::int32_t kindCount = 0;
};
static_assert(sizeof(MkvStreamsInfo) == 28);

}  // namespace player
