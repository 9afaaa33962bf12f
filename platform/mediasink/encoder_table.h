// The one table from the encoder names that save settings use (compressor friendly names,
// QuickTime codec and sound format names, the saving engine's own encoder names) to FFmpeg
// encoders. An entry whose encoder Debian's FFmpeg does not build keeps its row and is found
// "absent", so callers fail with their own documented code.
#pragma once

#include <string>
#include <string_view>

namespace mediasink {

enum class MediaKind { Video, Audio };

// The lists a row belongs to.
enum EncoderList : unsigned {
    ListNone = 0,
    ListAvi = 1,        // the system's compressors that AVI outputs offer
    ListQuickTime = 2,  // QuickTime codecs and sound formats, in their documented order
};

struct EncoderEntry {
    MediaKind kind;
    unsigned lists;       // EncoderList bits
    const char* name;     // as documented; compared ignoring case
    const char* encoders; // FFmpeg encoder names to try in order, comma separated; empty: none on Linux
    const char* tag;      // four-character code to store in the container, or empty for the default
};

// The row for a documented name (ignoring case), or null when the name is unknown.
const EncoderEntry* FindEncoderEntry(MediaKind kind, std::u16string_view name);
const EncoderEntry* FindEncoderEntry(MediaKind kind, std::string_view name);
// The first FFmpeg encoder of a row that this FFmpeg has, or empty.
std::string AvailableEncoder(const EncoderEntry& entry);
// Every row, in table order, for listing.
int EncoderEntryCount();
const EncoderEntry& EncoderEntryAt(int index);

}  // namespace mediasink
