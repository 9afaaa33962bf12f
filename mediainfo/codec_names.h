// Codec naming shared by the parsers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The name of a wave format tag ("PCM", "AAC", ...), or empty for a tag that has none.
std::u16string_view WaveFormatTagName(std::uint16_t tag);

// The four bytes of a FOURCC (big-endian number, as Fourcc() makes) as text, stopping at a zero byte,
// widened with the system code page.
std::u16string FourccText(std::uint32_t fourcc);

// The name of an MPEG-4 visual profile-and-level byte, or empty when it has none.
std::u16string_view Mpeg4VisualProfileName(std::uint8_t profileAndLevel);

// The audio codec name an elementary stream descriptor gives: from its object type indication and
// its decoder specific information. Empty when the indication names nothing (the caller keeps the
// name it had).
std::u16string_view Mpeg4AudioCodecName(std::uint8_t objectTypeIndication, const std::uint8_t* specificInfo,
                                        std::size_t specificInfoSize);

// The name of a video or audio FOURCC (big-endian number, as Fourcc() makes) as container headers
// state it: "XviD", "H.264", ...; the FOURCC's text when it has no name of its own.
std::u16string FourccCodecName(std::uint32_t fourcc);
