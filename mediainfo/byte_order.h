// Integers from bytes already in memory.
#pragma once

#include <cstdint>

inline std::uint16_t LoadLE16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
// Bytes are widened before shifting: as a plain int, a top byte from 0x80 up would reach the sign
// bit.
inline std::uint32_t LoadLE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint64_t LoadLE64(const std::uint8_t* p) { return LoadLE32(p) | (std::uint64_t(LoadLE32(p + 4)) << 32); }
inline std::uint16_t LoadBE16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }
// The bytes 00 00 AC 44 give 44100 here, but 0x44AC0000 through LoadLE32.
inline std::uint32_t LoadBE32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
// The first four bytes form the high half.
inline std::uint64_t LoadBE64(const std::uint8_t* p) { return (std::uint64_t(LoadBE32(p)) << 32) | LoadBE32(p + 4); }
