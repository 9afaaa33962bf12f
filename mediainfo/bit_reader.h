// Reads bit fields, most significant bit first, from bytes in memory; past the end it reads zeros.
#pragma once

#include <cstddef>
#include <cstdint>

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint32_t Read(int bits)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++m_bit) {
            const std::size_t byte = m_bit / 8;
            const std::uint32_t b = byte < m_size ? (m_data[byte] >> (7 - m_bit % 8)) & 1 : 0;
            value = (value << 1) | b;
        }
        return value;
    }
    void SkipBits(int bits) { m_bit += std::size_t(bits); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_bit = 0;
};
