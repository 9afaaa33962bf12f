#include "mediainfo/asf_packets.h"

#include "mediainfo/byte_cursor.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kFramesMeasured = 64;

// A field whose width a two-bit length type gives: absent, a byte, a word or a double word.
std::uint32_t Field(ByteCursor& c, unsigned lengthType)
{
    switch (lengthType & 3) {
    case 1: return c.U8();
    case 2: return c.LE16();
    case 3: return c.LE32();
    default: return 0;
    }
}

}  // namespace

std::optional<double> AsfFrameRateFromPackets(const std::uint8_t* data, std::size_t size, std::uint32_t packetSize,
                                              int stream)
{
    std::vector<std::uint32_t> times;  // presentation times (ms) of the stream's frames
    std::optional<std::uint32_t> lastObject;
    for (std::size_t at = 0; packetSize > 0 && at + packetSize <= size && times.size() < kFramesMeasured;
         at += packetSize) {
        ByteCursor c(data + at, packetSize);
        std::uint8_t flags = c.U8();
        if (flags & 0x80) {  // error correction data first
            c.Skip(flags & 0x0F);
            flags = c.U8();
        }
        const std::uint8_t properties = c.U8();
        Field(c, flags >> 5);  // packet length: the packets have one size
        Field(c, flags >> 1);  // sequence
        const std::uint32_t padding = Field(c, flags >> 3);
        c.Skip(6);  // send time, duration
        const bool multiple = flags & 1;
        const std::uint8_t payloadFlags = multiple ? c.U8() : 0;
        const int payloads = multiple ? payloadFlags & 0x3F : 1;
        for (int i = 0; i < payloads && !c.Exhausted(); ++i) {
            const int number = c.U8() & 0x7F;
            const std::uint32_t object = Field(c, properties >> 4);
            const std::uint32_t offset = Field(c, properties >> 2);
            const std::uint32_t replicated = Field(c, properties);
            // The replicated data of a media object's payload: its size, then its presentation time.
            // A compressed payload (length 1) has the time in the offset field, then a time delta.
            std::optional<std::uint32_t> time;
            if (replicated == 1) time = offset;
            else if (replicated >= 8 && c.Remaining() >= 8) time = LoadLE32(c.Here() + 4);
            c.Skip(replicated);
            const std::size_t length = multiple ? Field(c, payloadFlags >> 6) : c.Remaining() - std::min<std::size_t>(padding, c.Remaining());
            if (number == stream && time && (replicated == 1 || offset == 0) && object != lastObject) {
                times.push_back(*time);
                lastObject = object;
            }
            c.Skip(length);
        }
    }
    // Frames come in decoding order: the first three quarters of their times, in presentation
    // order, follow each other without a gap.
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size() * 3 / 4;
    if (n < 2 || times[n - 1] <= times[0]) return std::nullopt;
    return double(n - 1) * 1000 / double(times[n - 1] - times[0]);
}
