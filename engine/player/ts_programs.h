// The transport-stream program table that the transport-stream player fills while it builds its
// graph, and the program descriptions handed to callers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace player {

inline constexpr std::uint32_t kVideoKindByte = 1;  // high byte of a video stream's kind
inline constexpr std::uint32_t kAudioKindByte = 2;
inline constexpr std::uint32_t kOtherKind = 0x302;

constexpr bool IsVideoKind(std::uint32_t kind) { return (kind >> 8) == kVideoKindByte; }
constexpr bool IsAudioKind(std::uint32_t kind) { return (kind >> 8) == kAudioKindByte; }
constexpr bool IsSubtitleKind(std::uint32_t kind) { return kind == 0x301 || kind == 0x303 || kind == 0x306; }

// One stream of a program as the demultiplexer describes it.
struct TsStreamRecord {
    std::uint8_t described[72] = {};  // written by the transport-stream player, not read here
    std::uint32_t pid = 0;
    std::uint32_t streamId = 0;
    std::uint32_t substreamFilter = 0;
    std::int32_t dataOffset = 0;
    std::uint32_t programId = 0;
    std::uint32_t kind = 0;
    std::uint32_t reserved = 0;
    std::uint32_t isDefault = 0;
};
static_assert(sizeof(TsStreamRecord) == 104);
static_assert(offsetof(TsStreamRecord, pid) == 72);
static_assert(offsetof(TsStreamRecord, isDefault) == 100);

inline constexpr int kMaxProgramStreams = 20;
inline constexpr int kMaxPrograms = 100;

struct TsProgramEntry {
    std::uint32_t programId = 0;
    std::uint32_t streamCount = 0;    // records in use; never read beyond kMaxProgramStreams
    std::uint32_t audioCount = 0;
    std::uint32_t subtitleCount = 0;  // kinds 0x301, 0x303, 0x306
    std::uint32_t otherCount = 0;     // kind 0x302
    std::uint32_t valid = 0;          // 1 when the program has a video or an audio stream
    std::array<TsStreamRecord, kMaxProgramStreams> streams{};
};
static_assert(sizeof(TsProgramEntry) == 2104);
static_assert(offsetof(TsProgramEntry, streams) == 24);

// The demultiplexer's description of one stream (operation 16 of its stream interface).
struct TsStreamDescription {
    std::uint8_t first = 0;
    std::uint8_t descriptor = 0;
    std::uint8_t reserved[2] = {};
    std::uint32_t length = 0;
    const std::uint8_t* data = nullptr;
};

struct TsAudioEntry {
    std::uint32_t pid = 0;
    std::uint32_t kind = 0;
    std::uint32_t descriptor = 0;
    std::uint8_t* data = nullptr;  // a copy of the descriptor data, owned by the player
};

struct TsPidEntry {
    std::uint32_t pid = 0;
    std::uint32_t reserved = 0;
    std::uint32_t descriptor = 0;
    std::uint32_t reserved2 = 0;
    std::uint8_t* data = nullptr;  // owned by the player
    void* unused = nullptr;
};

// One valid program as handed to callers. Pointer fields are pointer-sized; the arrays and the
// descriptor copies belong to the player until it is destroyed.
struct TsProgramInfo {
    std::uint32_t size = sizeof(TsProgramInfo);
    std::uint32_t reserved0[4] = {};
    std::uint32_t videoPid = 0;
    std::uint32_t audioCount = 0;
    std::uint32_t defaultAudio = 0;   // index among the audio streams; follows SetCurAudioStream
    std::uint32_t otherCount = 0;
    std::uint32_t reserved1 = 0;
    std::uint32_t subtitleCount = 0;
    std::uint32_t currentSubtitle = 0;  // follows SetCurSubtitle
    std::uint32_t fourthCount = 0;
    std::uint32_t reserved2[8] = {};
    std::uint32_t streamCount = 0;
    std::uint8_t reserved3[536] = {};
    std::uint32_t reserved4 = 0;
    TsAudioEntry* audio = nullptr;
    TsPidEntry* other = nullptr;
    TsPidEntry* subtitles = nullptr;
    TsPidEntry* fourth = nullptr;
    void* descriptorNodes = nullptr;
    void* last = nullptr;
};
static_assert(offsetof(TsProgramInfo, videoPid) == 20);
static_assert(offsetof(TsProgramInfo, currentSubtitle) == 44);
static_assert(offsetof(TsProgramInfo, streamCount) == 84);
static_assert(offsetof(TsProgramInfo, reserved4) == 624);

}  // namespace player
