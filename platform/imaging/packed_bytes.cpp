/*
 * Compresses a byte stream with zstd in pieces and reads it back in pieces of any size. Append and
 * Finish both run through Drive, which grows the packed array as output appears. On either side a
 * failure is remembered, and later calls fail as well.
 */
#include "platform/imaging/packed_bytes.h"

#include <zstd.h>

#include <limits>
#include <utility>

namespace Canvora {
namespace {

// Fast, and the streams kept here are mostly runs of zeros.
constexpr int kLevel = 1;

}  // namespace

void PackedBytesWriter::Free::operator()(ZSTD_CCtx_s* context) const
{
    ZSTD_freeCCtx(context);
}

void PackedBytesReader::Free::operator()(ZSTD_DCtx_s* context) const
{
    ZSTD_freeDCtx(context);
}

PackedBytesWriter::PackedBytesWriter() : m_context(ZSTD_createCCtx())
{
    // The null test comes first, as the parameter can only be set on an existing context.
    m_failed = !m_context || ZSTD_isError(ZSTD_CCtx_setParameter(m_context.get(), ZSTD_c_compressionLevel, kLevel));
}

PackedBytesWriter::~PackedBytesWriter() = default;

bool PackedBytesWriter::Drive(const void* data, std::size_t bytes, bool last)
{
    if (m_failed) return false;
    ZSTD_inBuffer in{data, bytes, 0};
    const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
    // Each pass offers zstd one more block of room and then trims the array to what was written.
    // Appending is done once the input is consumed, though zstd may still hold data back;
    // finishing is done when nothing is left to flush.
    for (;;) {
        const std::size_t room = ZSTD_CStreamOutSize();
        const auto used = std::size_t(m_packed.size());
        // The array's size is an int, so the stream fails before it could pass that limit.
        if (used + room > std::size_t(std::numeric_limits<int>::max())) return !(m_failed = true);
        m_packed.resize(int(used + room));
        ZSTD_outBuffer out{m_packed.data() + used, room, 0};
        const std::size_t left = ZSTD_compressStream2(m_context.get(), &out, &in, mode);
        m_packed.resize(int(used + out.pos));
        if (ZSTD_isError(left)) return !(m_failed = true);
        const bool done = last ? left == 0 : in.pos == in.size;
        if (done) return true;
    }
}

bool PackedBytesWriter::Append(const void* data, std::size_t bytes)
{
    return Drive(data, bytes, false);
}

QByteArray PackedBytesWriter::Finish()
{
    // Even a stream without data packs to a few bytes, so an empty array means failure.
    if (!Drive(nullptr, 0, true)) return {};
    m_packed.squeeze();
    return std::exchange(m_packed, QByteArray());
}

PackedBytesReader::PackedBytesReader(const QByteArray& packed) : m_context(ZSTD_createDCtx()), m_packed(packed)
{
    m_failed = !m_context;
}

PackedBytesReader::~PackedBytesReader() = default;

// Fills all the bytes asked for or fails, continuing where the previous call stopped. With 100
// bytes in the stream, a second read of 60 gets 40 and then stalls, which gives false; without
// that test the loop would not end.
bool PackedBytesReader::Read(void* data, std::size_t bytes)
{
    ZSTD_outBuffer out{data, bytes, 0};
    while (!m_failed && out.pos < out.size) {
        ZSTD_inBuffer in{m_packed.constData(), std::size_t(m_packed.size()), m_position};
        const std::size_t written = out.pos;
        const std::size_t result = ZSTD_decompressStream(m_context.get(), &out, &in);
        const bool stalled = in.pos == m_position && out.pos == written;  // the stream ended early
        m_position = in.pos;
        if (ZSTD_isError(result) || stalled) m_failed = true;
    }
    return !m_failed;
}

}  // namespace Canvora
