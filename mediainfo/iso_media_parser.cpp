#include "mediainfo/iso_media_parser.h"

#include "mediainfo/byte_order.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/mfi_reader.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// value / scale in milliseconds, without overflow for 64-bit values.
std::int64_t ToMilliseconds(std::uint64_t value, std::uint32_t scale)
{
    const std::uint64_t ms = value / scale * 1000 + value % scale * 1000 / scale;
    return std::int64_t(std::min<std::uint64_t>(ms, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

bool IsoMediaParser::ReadAtom(MfiReader& in, std::uint64_t pos, std::uint64_t limit, Atom& atom)
{
    std::uint8_t h[16];
    if (pos >= limit || limit - pos < 8 || !in.SeekTo(pos) || ReadBytes(in, h, 8) != 8) return false;
    std::uint64_t size = LoadBE32(h);
    atom.type = LoadBE32(h + 4);
    atom.start = pos;
    atom.payload = pos + 8;
    if (size == 1) {
        if (limit - pos < 16 || ReadBytes(in, h + 8, 8) != 8) return false;
        size = LoadBE64(h + 8);
        atom.payload = pos + 16;
    } else if (size == 0) {
        size = limit - pos;
    }
    if (size < atom.payload - pos) return false;
    atom.end = std::min(SaturatingAdd(pos, size), limit);
    return true;
}

bool IsoMediaParser::ForEachChild(MfiReader& in, std::uint64_t begin, std::uint64_t end,
                                  const std::function<bool(const Atom&)>& visit)
{
    Atom atom;
    for (std::uint64_t pos = begin; ReadAtom(in, pos, end, atom); pos = atom.end) {
        if (!visit(atom)) return false;
    }
    return true;
}

bool IsoMediaParser::ReadDuration(MfiReader& in, const Atom& atom, std::int64_t& durationMs)
{
    std::uint8_t b[32];
    const std::uint64_t want = atom.payloadSize() >= 1 && in.SeekTo(atom.payload) && ReadByte(in) == 1 ? 32 : 20;
    if (atom.payloadSize() < want || !in.SeekTo(atom.payload) || ReadBytes(in, b, std::uint32_t(want)) != want)
        return false;
    const bool longFields = want == 32;
    const std::uint32_t scale = LoadBE32(b + (longFields ? 20 : 12));
    const std::uint64_t duration = longFields ? LoadBE64(b + 24) : LoadBE32(b + 16);
    if (scale == 0) return true;
    durationMs = ToMilliseconds(duration, scale);
    m_longestMs = std::max(m_longestMs, durationMs);
    SetDurations(m_longestMs);
    return true;
}

bool IsoMediaParser::ParseMovie(MfiReader& in, const Atom& movie)
{
    return ForEachChild(in, movie.payload, movie.end, [&](const Atom& a) {
        if (a.type == Fourcc("mvhd")) {
            // A movie header is 100 bytes (112 in version 1); a shorter one fails the movie.
            std::int64_t ms = 0;
            return a.payloadSize() >= 100 && ReadDuration(in, a, ms);
        }
        if (a.type == Fourcc("trak")) return ParseTrack(in, a);
        if (a.type == Fourcc("udta")) {
            ForEachChild(in, a.payload, a.end, [&](const Atom& child) {
                OnUserDataChild(child);
                return true;
            });
            return true;
        }
        return OnMovieChild(in, a);
    });
}

bool IsoMediaParser::ParseTrack(MfiReader& in, const Atom& track)
{
    return ForEachChild(in, track.payload, track.end, [&](const Atom& a) {
        if (a.type == Fourcc("tkhd")) {
            std::fill(std::begin(m_trackHeader), std::end(m_trackHeader), 0);
            const auto n = std::uint32_t(std::min<std::uint64_t>(a.payloadSize(), sizeof m_trackHeader));
            return n >= 84 && ReadBytes(in, m_trackHeader, n) == n;
        }
        if (a.type == Fourcc("mdia")) ParseMedia(in, a);
        return true;
    });
}

void IsoMediaParser::ParseMedia(MfiReader& in, const Atom& media)
{
    m_trackDurationMs = 0;
    ForEachChild(in, media.payload, media.end, [&](const Atom& a) {
        if (a.type == Fourcc("hdlr")) {
            OnHandler(in, a);
        } else if (a.type == Fourcc("mdhd")) {
            ReadDuration(in, a, m_trackDurationMs);
        } else if (a.type == Fourcc("minf")) {
            ForEachChild(in, a.payload, a.end, [&](const Atom& child) {
                if (child.type == Fourcc("stbl")) ParseSampleTable(in, child);
                else OnMediaInformationChild(child);
                return true;
            });
        }
        return true;
    });
    // The frame rate of a video track: its samples over its own duration.
    const std::int64_t duration = m_trackDurationMs ? m_trackDurationMs : m_longestMs;
    if (m_trackKind == TrackKind::Video && duration > 0)
        SetDouble(MFI_PROP_FRAME_RATE, double(m_sampleCount) * 1000 / double(duration));
    m_sampleCount = 0;
    m_trackKind = TrackKind::Unknown;
}

void IsoMediaParser::ParseSampleTable(MfiReader& in, const Atom& table)
{
    ForEachChild(in, table.payload, table.end, [&](const Atom& a) {
        if (a.type == Fourcc("stsz")) {
            if (a.payloadSize() >= 12 && in.SeekTo(a.payload + 8)) m_sampleCount = ReadBE32(in);
        } else if (a.type == Fourcc("stsd")) {
            if (!in.SeekTo(a.payload + 4)) return true;
            std::uint32_t entries = ReadBE32(in);
            Atom entry;
            for (std::uint64_t pos = a.payload + 8; entries > 0 && ReadAtom(in, pos, a.end, entry); --entries) {
                if (entry.payloadSize() >= 8) ReadSampleEntry(in, entry, entry.type);
                pos = entry.end;
            }
        }
        return true;
    });
}

IsoMediaParser::VideoEntry IsoMediaParser::ReadVideoEntry(MfiReader& in, const Atom& entry)
{
    // After the 8 bytes of reserved fields and data reference: 16 bytes of version, vendor and
    // qualities, then the width and height.
    VideoEntry v;
    if (entry.payloadSize() >= 28 && in.SeekTo(entry.payload + 24)) {
        v.width = ReadBE16(in);
        v.height = ReadBE16(in);
    }
    return v;
}

void IsoMediaParser::ReadVisualProfile(MfiReader& in, const Atom& entry)
{
    // The atom after the 78-byte visual sample description: an "esds" holding the decoder
    // configuration, whose visual object sequence start code 00 00 01 B0 precedes the profile byte.
    Atom esds;
    if (!ReadAtom(in, entry.payload + 78, entry.end, esds) || esds.type != Fourcc("esds")) return;
    const std::uint64_t n = esds.end - esds.start;
    if (n <= 12 || !in.SeekTo(esds.payload)) return;
    const std::vector<std::uint8_t> data = ReadBlock(in, n - 8);
    for (std::size_t j = 0; j + 12 < n && j + 4 < data.size(); ++j) {
        if (data[j] != 0 || data[j + 1] != 0 || data[j + 2] != 1 || data[j + 3] != 0xB0) continue;
        const std::uint8_t profile = data[j + 4];
        SetLong(MFI_PROP_MPEG4_PROFILE, profile);
        if (const std::u16string_view name = Mpeg4VisualProfileName(profile); !name.empty())
            SetString(MFI_PROP_VIDEO_CODEC, name);
        return;
    }
}

void IsoMediaParser::SetStreamBitrate(std::uint64_t streamSize)
{
    if (m_longestMs > 0)
        SetLong(MFI_PROP_VIDEO_BITRATE, ClampToInt32(std::int64_t(streamSize * 8 / std::uint64_t(m_longestMs)) * 1000));
}
