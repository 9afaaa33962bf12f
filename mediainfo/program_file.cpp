/*
 * Tells programs from media by their first bytes: an ELF magic decides at once, while "MZ" counts
 * only if the offset stored at 60 leads to a "PE\0\0" signature, so the two letters alone prove
 * nothing.
 */
#include "mediainfo/program_file.h"

#include "mediainfo/mfi_reader.h"

#include <cstring>

bool IsProgramFile(MfiReader& reader, const std::uint8_t* head, std::size_t headSize)
{
    if (headSize >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) return true;
    if (headSize < 2 || head[0] != 0x4D || head[1] != 0x5A) return false;
    const std::uint64_t restore = reader.Position();
    bool pe = false;
    if (reader.SeekTo(60)) {
        const std::uint32_t headerOffset = ReadLE32(reader);
        std::uint8_t signature[4] = {};
        pe = reader.SeekTo(headerOffset) && ReadBytes(reader, signature, 4) == 4 &&
             std::memcmp(signature, "PE\0\0", 4) == 0;
    }
    reader.SeekTo(restore);
    return pe;
}
