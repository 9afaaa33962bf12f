// The display texts of EXIF values: an f-number such as F/2.8, an exposure time such as 1/125 with
// its unit, a local date and time, a position in degrees, minutes and seconds with its hemisphere.
// Numbers are written the same in every locale; only dates follow the user's formats.
#pragma once

#include "library/import/exif_display_table.h"

#include <QString>

#include <functional>
#include <optional>

// Reads a property into a zeroed buffer of `size` bytes; false when the property is absent.
using ExifValueSource = std::function<bool(std::uint32_t id, void* buffer, std::uint32_t size)>;
// The text of a text id; empty when there is none.
using ExifTextLookup = std::function<QString(int textId)>;

// Where the value comes from decides how a user comment is stored.
enum class ExifValueOrigin { Record, Picture };

// The entry's value as display text (an empty text: the entry has no value), or nothing when the
// value could not be read.
std::optional<QString> ExifValueText(const ExifDisplayEntry& entry, ExifValueOrigin origin,
                                     const ExifValueSource& source, const ExifTextLookup& text);
