// Where each EXIF property id lives in a file (directory and tag) and the form its value takes in
// a PropertyRequest.
#pragma once

#include <cstdint>
#include <span>

namespace Canvora {

enum class ExifIfd { Image, Photo, Gps };

// Value forms of properties: UTF-16 text with its terminator; 16-bit, 32-bit and 8-bit numbers;
// a rational (8 bytes) or three (24 bytes); four version bytes; and the user comment as stored
// (an 8-byte character-set code, then the text; "UNICODE" text is little-endian UTF-16).
enum class ExifForm {
    Text,           // ASCII in the file
    XpText,         // UTF-16 bytes in the file
    UndefinedText,  // bytes in the file, read as UTF-8
    Short,
    Long,
    Byte,        // a BYTE in the file
    Undefined1,  // one UNDEFINED byte in the file
    Rational,
    SRational,
    Rational3,
    Version,
    Comment,
};

struct ExifTagInfo {
    std::uint32_t id;
    ExifIfd ifd;
    std::uint16_t tag;
    ExifForm form;
};

std::span<const ExifTagInfo> ExifTags();
const ExifTagInfo* FindExifTag(std::uint32_t id);
const ExifTagInfo* FindExifTag(ExifIfd ifd, std::uint16_t tag);

}  // namespace Canvora
