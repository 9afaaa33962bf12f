// Reads fields from bytes already in memory without ever passing their end: a read that does not fit
// yields zero and marks the cursor as exhausted.
#pragma once

#include "mediainfo/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Remaining() const { return m_size - m_at; }
    std::size_t Offset() const { return m_at; }
    bool Exhausted() const { return m_exhausted; }
    const std::uint8_t* Here() const { return m_data + m_at; }

    bool Has(std::size_t n)
    {
        if (n <= Remaining()) return true;
        m_exhausted = true;
        m_at = m_size;
        return false;
    }
    void Skip(std::size_t n) { m_at += Has(n) ? n : 0; }
    std::uint8_t U8() { return Has(1) ? m_data[m_at++] : 0; }
    std::uint16_t BE16() { return Take<std::uint16_t, 2>(LoadBE16); }
    std::uint32_t BE32() { return Take<std::uint32_t, 4>(LoadBE32); }
    std::uint64_t BE64() { return Take<std::uint64_t, 8>(LoadBE64); }
    std::uint16_t LE16() { return Take<std::uint16_t, 2>(LoadLE16); }
    std::uint32_t LE32() { return Take<std::uint32_t, 4>(LoadLE32); }
    std::uint64_t LE64() { return Take<std::uint64_t, 8>(LoadLE64); }
    // `n` bytes as a view; empty when they are not all there.
    std::string_view Bytes(std::size_t n)
    {
        if (!Has(n)) return {};
        const std::string_view view(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return view;
    }

private:
    template <typename T, std::size_t N, typename Load>
    T Take(Load load)
    {
        if (!Has(N)) return 0;
        const T value = load(m_data + m_at);
        m_at += N;
        return value;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_exhausted = false;
};
