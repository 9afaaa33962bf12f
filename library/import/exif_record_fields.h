// Where each property id lives in the EXIF record: its offset, its size, the form of its value
// and its bit in the presence mask.
#pragma once

#include "library/import/exif_information.h"

#include <cstddef>
#include <cstdint>
#include <span>

enum class ExifFieldForm {
    Text,           // UTF-16 text, cut to the field
    Comment,        // the user comment, decoded by its character-set code
    Version,        // four bytes
    Bytes,          // a fixed number of bytes: rationals, coordinates, 16- and 8-bit numbers
    GpsReference,   // one letter and its terminator
    SoundFileFlag,  // the sound-file word; no presence bit
};

struct ExifRecordField {
    std::uint32_t id;
    std::size_t offset;
    std::size_t bytes;
    ExifFieldForm form;
    int bit;  // -1: none
};

std::span<const ExifRecordField> ExifRecordFields();
const ExifRecordField* FindExifRecordField(std::uint32_t id);
