// Recognises program files, whose bytes must never be taken for media: Windows PE executables and,
// on this system, ELF programs and libraries.
#pragma once

#include <cstddef>
#include <cstdint>

class MfiReader;

// `head` holds the first bytes of the file (at least 4 when the file has them). The PE test reads the
// header offset at 60 through `reader` and restores its position afterwards.
bool IsProgramFile(MfiReader& reader, const std::uint8_t* head, std::size_t headSize);
