// Builds media file bytes for tests, and streams that serve them to the library.
#pragma once

#include "mediainfo/mfi_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mediatest {

// Each writer appends at the end and returns the same object, so calls chain. A chain yields a
// reference, so a result that must outlive the statement is copied into a Bytes, as Chunk does
// with b.
class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<std::uint8_t> bytes) : data(bytes) {}

    Bytes& u8(unsigned v) { return push(v, 1, true); }
    Bytes& be16(unsigned v) { return push(v, 2, true); }
    Bytes& be24(unsigned v) { return push(v, 3, true); }
    Bytes& be32(std::uint64_t v) { return push(v, 4, true); }
    Bytes& be64(std::uint64_t v) { return push(v, 8, true); }
    Bytes& le16(unsigned v) { return push(v, 2, false); }
    Bytes& le32(std::uint64_t v) { return push(v, 4, false); }
    Bytes& text(std::string_view s) { data.insert(data.end(), s.begin(), s.end()); return *this; }
    Bytes& zeros(std::size_t n) { data.insert(data.end(), n, 0); return *this; }
    Bytes& add(const Bytes& b) { data.insert(data.end(), b.data.begin(), b.data.end()); return *this; }
    Bytes& bytes(const std::vector<std::uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); return *this; }
    Bytes& fill(std::size_t n, std::uint8_t v) { data.insert(data.end(), n, v); return *this; }
    std::size_t size() const { return data.size(); }

    std::vector<std::uint8_t> data;

private:
    // Appends the low n bytes of v and drops higher bits silently: be16(0x12345) gives 23 45,
    // le16(0x12345) gives 45 23.
    Bytes& push(std::uint64_t v, int n, bool bigEndian)
    {
        for (int i = 0; i < n; ++i) data.push_back(std::uint8_t(v >> (8 * (bigEndian ? n - 1 - i : i))));
        return *this;
    }
};

// An ISO/QuickTime atom: 32-bit size, type, payload.
inline Bytes Atom(std::string_view type, const Bytes& payload = {})
{
    // The size counts its own 8 header bytes, so an atom with no payload says 8.
    return Bytes().be32(8 + payload.size()).text(type).add(payload);
}

// A RIFF chunk: type, little-endian size, payload, padded to even.
inline Bytes Chunk(std::string_view id, const Bytes& payload)
{
    // The size leaves out both the header and the pad byte: a 3-byte payload is written with size
    // 3 and takes 12 bytes.
    Bytes b = Bytes().text(id).le32(payload.size()).add(payload);
    if (payload.size() & 1) b.u8(0);
    return b;
}

inline Bytes List(std::string_view type, const Bytes& chunks) { return Chunk("LIST", Bytes().text(type).add(chunks)); }

// A caller's stream over bytes, or over a file of `size` bytes that holds `regions` and zeros elsewhere
// (so that files of several GiB cost nothing). Counts reads; seeks anywhere at or after the start.
class TestStream : public IMfiStream {
public:
    explicit TestStream(std::vector<std::uint8_t> bytes) : m_size(bytes.size()) { m_regions.emplace_back(0, std::move(bytes)); }
    explicit TestStream(std::uint64_t size) : m_size(size) {}

    // Does not enlarge the file: bytes placed past m_size are never read. Where regions overlap,
    // the one put last wins, because Read copies them in this order.
    void put(std::uint64_t offset, std::vector<std::uint8_t> bytes) { m_regions.emplace_back(offset, std::move(bytes)); }
    void setPath(std::u16string path) { m_path = std::move(path); m_hasPath = true; }
    // Reports its size as unknown (0), as a caller's stream may.
    void hideSize() { m_sizeHidden = true; }
    int reads() const { return m_reads; }

    // Only the reported size is hidden; Read and Seek still work with m_size.
    std::uint64_t GetSize() override { return m_sizeHidden ? 0 : m_size; }
    int Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) override
    {
        ++m_reads;
        // Clipped to what is left: a read across the end is short but succeeds, and one at or past
        // the end gets 0 bytes and returns 0.
        const std::uint64_t n = m_position < m_size ? std::min<std::uint64_t>(count, m_size - m_position) : 0;
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::memset(out, 0, std::size_t(n));
        for (const auto& [offset, bytes] : m_regions) {
            // The overlap of region and request: for 50 bytes at offset 100 and a read of 80 at
            // position 60, from is 100 and to is 140, so 40 bytes land at out + 40.
            const std::uint64_t from = std::max(offset, m_position);
            const std::uint64_t to = std::min(offset + bytes.size(), m_position + n);
            if (from < to) std::memcpy(out + (from - m_position), bytes.data() + (from - offset), std::size_t(to - from));
        }
        m_position += n;
        if (bytesRead) *bytesRead = std::uint32_t(n);
        return n != 0;
    }
    int Seek(std::uint32_t low, std::int32_t high, int origin) override
    {
        // The halves form one signed 64-bit offset: low 0xFFFFFFF6 with high -1 is -10.
        const auto offset = std::int64_t((std::uint64_t(std::uint32_t(high)) << 32) | low);
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? std::int64_t(m_position) : std::int64_t(m_size);
        // A target before the start fails and leaves the position as it was; one past the end is
        // accepted, and the next Read then returns 0.
        if (base + offset < 0) return 0;
        m_position = std::uint64_t(base + offset);
        return 1;
    }
    const char16_t* GetPath() override { return m_hasPath ? m_path.c_str() : nullptr; }

private:
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> m_regions;
    std::u16string m_path;
    bool m_hasPath = false;
    bool m_sizeHidden = false;
    int m_reads = 0;
};

}  // namespace mediatest
