// The sixty EXIF properties that the display reader shows, in order: the property id, the text id
// of its display name and the rule that turns its value into a text.
#pragma once

#include <cstdint>
#include <span>

enum class ExifValueRule {
    Text,
    Comment,
    Version,
    Integer,
    Number,
    FNumber,
    ExposureTime,
    ShutterSpeed,
    ExposureBias,
    FocalLength,
    Compression,
    Flash,
    Date,
    Latitude,
    Longitude,
    Altitude,
    Codes,      // a 16-bit code named by a text
    ByteCodes,  // an 8-bit code named by a text
};

// Codes first to last are named by the texts firstText, firstText + 1, ...
struct ExifCodeRange {
    int first;
    int last;
    int firstText;
};

struct ExifDisplayEntry {
    std::uint32_t id;
    int nameText;
    ExifValueRule rule;
    std::span<const ExifCodeRange> codes = {};  // for Codes and ByteCodes
    int otherText = 0;                      // the text of any other code; 0: none
};

std::span<const ExifDisplayEntry> ExifDisplayTable();

// Text ids of the words that values carry.
namespace ExifText {
inline constexpr int FlashFired = 16;
inline constexpr int NoFlash = 17;
inline constexpr int BitsPerPixel = 55;
inline constexpr int Seconds = 129;
inline constexpr int Millimetres = 130;
}  // namespace ExifText
