/*
 * Tracks a position over a stream and builds the reads of integers, GUIDs, texts and blocks on it.
 * The helpers all end in Read or Seek, which keep the position in step with the source; moving the
 * source directly would break that. Integer helpers fill missing bytes with zero, while the
 * ReadExact family reports a short read.
 */
#include "mediainfo/mfi_reader.h"

#include <algorithm>

MfiReader::MfiReader(IMfiStream& source) : m_source(source)
{
    if (const char16_t* path = source.GetPath()) m_path = path;
}

bool MfiReader::Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead)
{
    std::uint32_t got = 0;
    // A count of 0 does not reach the source and returns false.
    const bool ok = count && m_source.Read(buffer, count, &got);
    m_position += got;
    if (bytesRead) *bytesRead = got;
    // A partial read counts as success, so callers that need every byte must compare the number
    // read.
    return ok && got;
}

bool MfiReader::Seek(std::int64_t offset, int origin)
{
    const auto raw = std::uint64_t(offset);
    if (!m_source.Seek(std::uint32_t(raw), std::int32_t(raw >> 32), origin)) return false;
    // Worked out only after the source accepts the move. Unsigned addition handles negative
    // offsets too: 100 plus the wrapped -4 is 96.
    const std::uint64_t base = origin == 0 ? 0 : origin == 1 ? m_position : m_source.GetSize();
    m_position = base + raw;
    return true;
}

namespace {

template <std::size_t N>
void ReadRaw(MfiReader& in, std::uint8_t (&bytes)[N])
{
    std::uint32_t got = 0;
    in.Read(bytes, N, &got);
    for (std::size_t i = got; i < N; ++i) bytes[i] = 0;
}

template <typename T, std::size_t N>
T LittleEndian(MfiReader& in)
{
    std::uint8_t b[N];
    ReadRaw(in, b);
    T v = 0;
    // Starts at the last byte, the most significant: 34 12 becomes 0x12, then 0x1234.
    for (std::size_t i = N; i-- > 0;) v = T(v << 8) | b[i];
    return v;
}

template <typename T, std::size_t N>
T BigEndian(MfiReader& in)
{
    std::uint8_t b[N];
    ReadRaw(in, b);
    T v = 0;
    // With fewer bytes than the type holds, the top stays zero: 01 02 03 gives 0x00010203.
    for (std::size_t i = 0; i < N; ++i) v = T(v << 8) | b[i];
    return v;
}

bool ReadExact(MfiReader& in, void* out, std::uint32_t n)
{
    std::uint32_t got = 0;
    // On a short read the bytes that came are already in the output and the position has moved
    // past them.
    return in.Read(out, n, &got) && got == n;
}

}  // namespace

std::uint8_t ReadByte(MfiReader& in) { return LittleEndian<std::uint8_t, 1>(in); }
std::uint16_t ReadLE16(MfiReader& in) { return LittleEndian<std::uint16_t, 2>(in); }
std::uint32_t ReadLE32(MfiReader& in) { return LittleEndian<std::uint32_t, 4>(in); }
std::uint16_t ReadBE16(MfiReader& in) { return BigEndian<std::uint16_t, 2>(in); }
std::uint32_t ReadBE24(MfiReader& in) { return BigEndian<std::uint32_t, 3>(in); }
std::uint32_t ReadBE32(MfiReader& in) { return BigEndian<std::uint32_t, 4>(in); }
std::uint64_t ReadBE64(MfiReader& in) { return BigEndian<std::uint64_t, 8>(in); }

std::uint64_t ReadLE64(MfiReader& in)
{
    // Two statements fix the order of the reads; within one expression the high word might be read
    // first.
    const std::uint64_t low = ReadLE32(in);
    const std::uint64_t high = ReadLE32(in);
    return (high << 32) + low;
}

MfiGuid ReadGuid(MfiReader& in)
{
    MfiGuid g;
    // The first three fields are little-endian and the last eight bytes keep file order, so 30 26
    // B2 75 gives 0x75B22630.
    g.data1 = ReadLE32(in);
    g.data2 = ReadLE16(in);
    g.data3 = ReadLE16(in);
    ReadRaw(in, g.data4);
    return g;
}

std::uint32_t ReadWide(MfiReader& in, char16_t* out, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) out[i] = char16_t(ReadLE16(in));
    // Reports the requested count even at the end of the stream, where the missing units are 0.
    return count;
}

std::uint32_t ReadBytes(MfiReader& in, void* out, std::uint32_t count)
{
    std::uint32_t got = 0;
    in.Read(out, count, &got);
    return got;
}

std::vector<std::uint8_t> ReadBlock(MfiReader& in, std::uint64_t count)
{
    // Steps grow from 64 KiB to 1 MiB, so a short stream costs a small buffer whatever was asked for.
    // Where the stream knows its size, what is there is read in one step of up to 1 MiB.
    constexpr std::uint64_t kLargestStep = 1u << 20;
    std::uint64_t step = 1u << 16;
    if (const std::uint64_t end = in.End(); end != std::numeric_limits<std::uint64_t>::max()) {
        // The inner min makes a position past the end leave 0 bytes instead of wrapping to a huge
        // count.
        count = std::min(count, end - std::min(end, in.Position()));
        // With 300000 bytes left, the step becomes 300000 and one read does it.
        step = std::clamp(count, step, kLargestStep);
    }
    std::vector<std::uint8_t> block;
    while (block.size() < count) {
        const std::size_t at = block.size();
        const auto want = std::uint32_t(std::min<std::uint64_t>(step, count - at));
        step = std::min(step * 2, kLargestStep);
        block.resize(at + want);
        const std::uint32_t got = ReadBytes(in, block.data() + at, want);
        // Trims the block to what arrived, so a short read leaves no zero padding.
        block.resize(at + got);
        if (got < want) break;
    }
    return block;
}

bool ReadExact1(MfiReader& in, void* out) { return ReadExact(in, out, 1); }
bool ReadExact2(MfiReader& in, void* out) { return ReadExact(in, out, 2); }
bool ReadExact4(MfiReader& in, void* out) { return ReadExact(in, out, 4); }

// A negative count moves back; a refused move leaves the position unchanged.
bool Skip(MfiReader& in, std::int64_t count) { return in.Seek(count, 1); }
