// Bytes kept compressed (zstd) in memory: written piece by piece and read back in the same order,
// so that neither side needs the whole unpacked stream at once.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>

struct ZSTD_CCtx_s;
struct ZSTD_DCtx_s;

namespace Canvora {

class PackedBytesWriter {
public:
    PackedBytesWriter();
    ~PackedBytesWriter();
    PackedBytesWriter(const PackedBytesWriter&) = delete;
    PackedBytesWriter& operator=(const PackedBytesWriter&) = delete;

    bool Append(const void* data, std::size_t bytes);
    // The packed stream, or a null array when packing failed (out of memory).
    QByteArray Finish();

private:
    bool Drive(const void* data, std::size_t bytes, bool last);

    struct Free {
        void operator()(ZSTD_CCtx_s* context) const;
    };
    std::unique_ptr<ZSTD_CCtx_s, Free> m_context;
    QByteArray m_packed;
    bool m_failed = false;
};

class PackedBytesReader {
public:
    explicit PackedBytesReader(const QByteArray& packed);
    ~PackedBytesReader();
    PackedBytesReader(const PackedBytesReader&) = delete;
    PackedBytesReader& operator=(const PackedBytesReader&) = delete;

    // The next `bytes` bytes of the stream; false when the stream ends first or is damaged.
    bool Read(void* data, std::size_t bytes);

private:
    struct Free {
        void operator()(ZSTD_DCtx_s* context) const;
    };
    std::unique_ptr<ZSTD_DCtx_s, Free> m_context;
    const QByteArray m_packed;
    std::size_t m_position = 0;
    bool m_failed = false;
};

}  // namespace Canvora
