/*
 * Walks the atom tree of a movie and turns it into durations, a video frame rate, a wave format
 * and codec properties. ParseMovie goes through the movie's children, and each track descends
 * through ParseTrack and ParseMedia to ParseSampleTable, which hands sample entries to the derived
 * parser's hook. The Read helpers here decode those entries' fields. Tracks are read one after
 * another and share members for kind, sample count, duration and sound format, so these are reset
 * between tracks or tables. Each track's clock and id are also kept in m_tracks for summing movie
 * fragments later.
 */
#include "mediainfo/iso_media_parser.h"

#include "mediainfo/audio_configs.h"
#include "mediainfo/byte_cursor.h"
#include "mediainfo/byte_order.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/mpeg_audio.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Tracks past this number are still parsed for their properties but not stored, which bounds
// m_tracks and the searches through it.
constexpr std::size_t kMaxTracks = 64;

constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    // The test subtracts instead of adding, so it cannot wrap itself: a = 100 with b = 2^64 - 1
    // gives the maximum, not 99.
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// value / scale in milliseconds, without overflow for 64-bit values.
std::int64_t ToMilliseconds(std::uint64_t value, std::uint32_t scale)
{
    // Whole seconds and the remainder are scaled apart: 100,000 at scale 44,100 is 2 * 1000 +
    // 11,800 * 1000 / 44,100 = 2,267 ms. The scale must not be zero; ReadDuration checks that
    // before calling.
    const std::uint64_t ms = value / scale * 1000 + value % scale * 1000 / scale;
    return std::int64_t(std::min<std::uint64_t>(ms, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

// On success the reader stands at the payload, and start < payload <= end <= limit holds, so
// payloadSize() cannot go below zero and a walk that continues at `end` moves forward.
bool IsoMediaParser::ReadAtom(MfiReader& in, std::uint64_t pos, std::uint64_t limit, Atom& atom)
{
    std::uint8_t h[16];
    // pos >= limit is tested first because limit - pos is unsigned and would wrap to a huge room.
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
    // The size counts the header, so it must be at least 8, or 16 when the 64-bit size is present.
    // Accepting less would put the end before the payload and could make a walk stand still.
    if (size < atom.payload - pos) return false;
    // A size that runs past the parent is cut to the limit rather than rejected, so a truncated
    // last atom is still visited. The saturating sum keeps a huge 64-bit size from wrapping to an
    // end before pos.
    atom.end = std::min(SaturatingAdd(pos, size), limit);
    return true;
}

bool IsoMediaParser::ForEachChild(MfiReader& in, std::uint64_t begin, std::uint64_t end,
                                  const std::function<bool(const Atom&)>& visit)
{
    Atom atom;
    // Each step seeks to an absolute offset, so a visitor may leave the reader anywhere. An
    // unreadable or malformed atom ends the loop but still counts as success; only a visitor's
    // false makes the walk fail.
    for (std::uint64_t pos = begin; ReadAtom(in, pos, end, atom); pos = atom.end) {
        if (!visit(atom)) return false;
    }
    return true;
}

std::vector<std::uint32_t> IsoMediaParser::ReadBrands(MfiReader& in, const Atom& ftyp)
{
    std::vector<std::uint32_t> brands;
    if (!in.SeekTo(ftyp.payload)) return brands;
    const std::vector<std::uint8_t> b = ReadBlock(in, std::min<std::uint64_t>(ftyp.payloadSize(), 1024));
    // A 20-byte payload is read at offsets 0, 8, 12 and 16, giving four brands; a tail shorter
    // than four bytes is dropped.
    for (std::size_t at = 0; at + 4 <= b.size(); at += at == 0 ? 8 : 4) brands.push_back(LoadBE32(&b[at]));  // past the minor version
    return brands;
}

bool IsoMediaParser::ReadDuration(MfiReader& in, const Atom& atom, std::int64_t& durationMs, std::uint32_t* scale)
{
    std::uint8_t b[32];
    // Version 1 has 64-bit times and duration: 4 + 8 + 8 + 4 + 8 = 32 bytes. Other versions are
    // read as 4 + 4 + 4 + 4 + 4 = 20. An empty payload takes the 20 and then fails the size check
    // below.
    const std::uint64_t want = atom.payloadSize() >= 1 && in.SeekTo(atom.payload) && ReadByte(in) == 1 ? 32 : 20;
    if (atom.payloadSize() < want || !in.SeekTo(atom.payload) || ReadBytes(in, b, std::uint32_t(want)) != want)
        return false;
    const bool longFields = want == 32;
    const std::uint32_t timescale = LoadBE32(b + (longFields ? 20 : 12));
    const std::uint64_t duration = longFields ? LoadBE64(b + 24) : LoadBE32(b + 16);
    // A zero timescale leaves the caller's duration as it was, yet the call succeeds and reports
    // the zero through `scale`.
    if (timescale != 0) durationMs = ToMilliseconds(duration, timescale);
    if (scale) *scale = timescale;
    return true;
}

// The first child that returns false, such as a short movie header or track header, stops the
// walk, and the atoms after it are not read.
bool IsoMediaParser::ParseMovie(MfiReader& in, const Atom& movie)
{
    const bool ok = ForEachChild(in, movie.payload, movie.end, [&](const Atom& a) {
        if (a.type == Fourcc("mvhd")) {
            // A movie header is 100 bytes (112 in version 1); a shorter one fails the movie.
            return a.payloadSize() >= 100 && ReadDuration(in, a, m_movieMs);
        }
        if (a.type == Fourcc("trak")) return ParseTrack(in, a);
        // The defaults are only stored by track id here and matched when the fragments are read,
        // so "mvex" may come before or after the tracks.
        if (a.type == Fourcc("mvex")) ReadTrackExtends(in, a);
        if (a.type == Fourcc("udta")) {
            ForEachChild(in, a.payload, a.end, [&](const Atom& child) {
                OnUserDataChild(child);
                return true;
            });
            return true;
        }
        return OnMovieChild(in, a);
    });
    // This waits for the end of the walk because DurationMs() falls back on the longest media when
    // the movie header gives no duration. It also runs after a failed walk, with whatever was
    // found by then.
    if (DurationMs() > 0) SetDurations(DurationMs());
    return ok;
}

bool IsoMediaParser::ParseTrack(MfiReader& in, const Atom& track)
{
    return ForEachChild(in, track.payload, track.end, [&](const Atom& a) {
        if (a.type == Fourcc("tkhd")) {
            // Clearing first keeps bytes of the previous track's longer header from showing
            // through. No seek is needed, since ReadAtom has just left the reader at the payload.
            std::fill(std::begin(m_trackHeader), std::end(m_trackHeader), 0);
            const auto n = std::uint32_t(std::min<std::uint64_t>(a.payloadSize(), sizeof m_trackHeader));
            return n >= 84 && ReadBytes(in, m_trackHeader, n) == n;
        }
        if (a.type == Fourcc("mdia")) {
            TrackTiming timing = ParseMedia(in, a);
            // The id comes from the header read last, so the track header has to precede "mdia".
            // Version 1 has 4 + 8 + 8 = 20 bytes before the id, version 0 has 4 + 4 + 4 = 12.
            timing.id = LoadBE32(m_trackHeader + (m_trackHeader[0] == 1 ? 20 : 12));  // after the times
            if (m_tracks.size() < kMaxTracks) m_tracks.push_back(timing);
        }
        return true;
    });
}

IsoMediaParser::TrackTiming IsoMediaParser::ParseMedia(MfiReader& in, const Atom& media)
{
    TrackTiming timing;
    // Without this reset, a track lacking a usable "mdhd" would have its frame rate computed from
    // the previous track's duration.
    m_trackDurationMs = 0;
    ForEachChild(in, media.payload, media.end, [&](const Atom& a) {
        if (a.type == Fourcc("hdlr")) {
            OnHandler(in, a);
        } else if (a.type == Fourcc("mdhd")) {
            if (ReadDuration(in, a, m_trackDurationMs, &timing.timescale))
                m_longestMs = std::max(m_longestMs, m_trackDurationMs);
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
    const std::int64_t duration = m_trackDurationMs ? m_trackDurationMs : DurationMs();
    // 3,000 samples over 120,000 ms give 3,000 * 1000 / 120,000 = 25 frames per second. This
    // stands after the walk because count, kind and duration come from different atoms in no
    // assumed order.
    if (m_trackKind == TrackKind::Video && duration > 0)
        SetDouble(MFI_PROP_FRAME_RATE, double(m_sampleCount) * 1000 / double(duration));
    // The kind is copied out before the shared state is cleared; the next track may have no "hdlr"
    // or "stsz" to overwrite it.
    timing.kind = m_trackKind;
    m_sampleCount = 0;
    m_trackKind = TrackKind::Unknown;
    return timing;
}

// The sample entries and the chunk offsets may come in either order, so the first offset is only
// remembered during the walk and used once all atoms are seen.
void IsoMediaParser::ParseSampleTable(MfiReader& in, const Atom& table)
{
    m_mpegAudioSound = false;
    std::optional<std::uint64_t> firstChunk;
    ForEachChild(in, table.payload, table.end, [&](const Atom& a) {
        if (a.type == Fourcc("stsz")) {
            // The sample count follows version and flags and the common sample size, four bytes
            // each.
            if (a.payloadSize() >= 12 && in.SeekTo(a.payload + 8)) m_sampleCount = ReadBE32(in);
        } else if (a.type == Fourcc("stco") || a.type == Fourcc("co64")) {
            // Version and flags, the entry count, then the chunk offsets.
            const bool wide = a.type == Fourcc("co64");
            // The minimum is version and flags, the count and one offset: 4 + 4 + 8 = 16 or 4 + 4
            // + 4 = 12. A table with no entries leaves firstChunk unset.
            if (a.payloadSize() >= (wide ? 16u : 12u) && in.SeekTo(a.payload + 4) && ReadBE32(in) > 0)
                firstChunk = wide ? ReadBE64(in) : ReadBE32(in);
        } else if (a.type == Fourcc("stsd")) {
            if (!in.SeekTo(a.payload + 4)) return true;
            std::uint32_t entries = ReadBE32(in);
            Atom entry;
            for (std::uint64_t pos = a.payload + 8; entries > 0 && ReadAtom(in, pos, a.end, entry); --entries) {
                // Every sample entry begins with 8 bytes of reserved fields and data reference.
                // ReadSoundEntry subtracts these 8 from the payload size without a check of its
                // own, so shorter entries must be kept out here.
                if (entry.payloadSize() >= 8) ReadSampleEntry(in, entry, entry.type);
                pos = entry.end;
            }
        }
        return true;
    });
    // By now the entry hook has had its chance to call SetSoundFormat, whose stored wave format
    // the frame's values are merged into.
    if (m_mpegAudioSound && firstChunk) TakeFirstMpegAudioFrame(in, *firstChunk);
}

IsoMediaParser::VideoEntry IsoMediaParser::ReadVideoEntry(MfiReader& in, const Atom& entry)
{
    // After the 8 bytes of reserved fields and data reference: 16 bytes of version, vendor and
    // qualities, then the width and height.
    VideoEntry v;
    // 8 + 16 bytes come before the two 16-bit fields, hence 28. A shorter entry gives a picture of
    // 0 by 0.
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
    // The descriptors are not decoded; the bytes are searched for the start code, and the first
    // match decides. The bounds keep data[j + 4], the profile byte, inside the block. For 00 00 01
    // B0 03 the profile is 3.
    for (std::size_t j = 0; j + 12 < n && j + 4 < data.size(); ++j) {
        if (data[j] != 0 || data[j + 1] != 0 || data[j + 2] != 1 || data[j + 3] != 0xB0) continue;
        const std::uint8_t profile = data[j + 4];
        SetLong(MFI_PROP_MPEG4_PROFILE, profile);
        // The number is set even for a profile without a name; the codec property is then left
        // untouched.
        if (const std::u16string_view name = Mpeg4VisualProfileName(profile); !name.empty())
            SetString(MFI_PROP_VIDEO_CODEC, name);
        return;
    }
}

void IsoMediaParser::SetStreamBitrate(std::uint64_t streamSize)
{
    // Bytes * 8 / milliseconds is kilobits per second, cut to a whole number before scaling:
    // 1,500,000 bytes over 10,000 ms give 1,200, set as 1,200,000. Without a duration the property
    // is not set, which also avoids dividing by zero.
    if (DurationMs() > 0)
        SetLong(MFI_PROP_VIDEO_BITRATE, ClampToInt32(std::int64_t(streamSize * 8 / std::uint64_t(DurationMs())) * 1000));
}

// The container's own fields are read first and the configuration boxes after them, so that the
// boxes overwrite the channels, rate and sample size. The entry's payload must hold at least 8
// bytes.
IsoMediaParser::SoundEntry IsoMediaParser::ReadSoundEntry(MfiReader& in, const Atom& entry, std::uint32_t format)
{
    // After the 8 bytes of reserved fields and data reference: version, revision and vendor; then
    // channels, sample size, compression id, packet size and the 16.16 sample rate. Version 1 adds
    // four packet fields; version 2 reuses the fields from the channels on and states the rate as a
    // double, the channels and the bits per channel in 32 bits each.
    SoundEntry sound;
    // Zeroed because a short entry fills only part of it; fields beyond its end then read as 0.
    // Offsets into it count from 8 bytes into the payload.
    std::uint8_t b[56] = {};
    if (!in.SeekTo(entry.payload + 8)) return sound;
    ReadBytes(in, b, std::uint32_t(std::min<std::uint64_t>(sizeof b, entry.payloadSize() - 8)));
    sound.version = LoadBE16(b);
    win::WAVEFORMATEX& w = sound.wave;
    w.nChannels = LoadBE16(b + 8);
    w.wBitsPerSample = LoadBE16(b + 10);
    // The upper half of the 16.16 value is whole hertz: 0xAC440000 gives 44,100.
    w.nSamplesPerSec = LoadBE32(b + 16) >> 16;
    std::uint64_t children = entry.payload + 28;
    if (sound.version == 1) {
        sound.samplesPerPacket = LoadBE32(b + 20);
        sound.bytesPerFrame = LoadBE32(b + 28);
        children = entry.payload + 44;
    } else if (sound.version == 2) {
        const double rate = std::bit_cast<double>(LoadBE64(b + 24));
        // The range test also turns a NaN into 0; converting a double that does not fit the
        // integer type would be undefined. Adding 0.5 rounds to the nearest hertz.
        w.nSamplesPerSec = rate > 0 && rate < 1e9 ? win::DWORD(rate + 0.5) : 0;
        w.nChannels = win::WORD(std::min<std::uint32_t>(LoadBE32(b + 32), 0xFFFF));
        w.wBitsPerSample = win::WORD(std::min<std::uint32_t>(LoadBE32(b + 40), 0xFFFF));
        children = entry.payload + 64;
    }
    ForEachChild(in, children, entry.end, [&](const Atom& box) {
        ReadSoundConfiguration(in, box, sound);
        return true;
    });
    if (format == Fourcc(".mp3") || format == Fourcc("ms\0\x55")) m_mpegAudioSound = true;
    // Derived only after the boxes have had their say on channels and sample size: 16 bits * 2
    // channels / 8 = 4 bytes, and at 44,100 Hz 176,400 bytes per second.
    w.nBlockAlign = win::WORD(std::uint32_t(w.wBitsPerSample) * w.nChannels / 8);
    w.nAvgBytesPerSec = w.nSamplesPerSec * w.nBlockAlign;
    return sound;
}

void IsoMediaParser::ReadSoundConfiguration(MfiReader& in, const Atom& box, SoundEntry& sound)
{
    win::WAVEFORMATEX& w = sound.wave;
    if (box.type == Fourcc("wave")) {  // QuickTime keeps the descriptor in a "wave" atom
        ForEachChild(in, box.payload, box.end, [&](const Atom& inner) {
            if (inner.type == Fourcc("esds")) ReadElementaryStreamDescriptor(in, inner, sound);
            return true;
        });
    } else if (box.type == Fourcc("esds")) {
        ReadElementaryStreamDescriptor(in, box, sound);
    } else if (box.type == Fourcc("dac3") && box.payloadSize() >= 3 && in.SeekTo(box.payload)) {
        // Sample rate code (2 bits), stream id (5), service (3), coding mode (3), low-frequency
        // channel (1), bit rate code (5).
        const std::uint32_t v = ReadBE24(in);
        static constexpr std::uint32_t kRates[4] = {48000, 44100, 32000, 0};
        // For the bytes 10 3D E0 the rate code is 0 (48,000 Hz), the coding mode 7, the
        // low-frequency bit 1, which adds one channel, and the bit rate code 15. Rate code 3 gives
        // a rate of 0.
        w.nSamplesPerSec = kRates[v >> 22];
        w.nChannels = win::WORD(Ac3Channels((v >> 11) & 7) + ((v >> 10) & 1));
        sound.statedBitrate = Ac3Bitrate((v >> 5) & 31);
    } else if (box.type == Fourcc("dOps") && box.payloadSize() >= 2 && in.SeekTo(box.payload + 1)) {
        w.nChannels = ReadByte(in);  // after the version: the output channel count
    } else if (box.type == Fourcc("alac") && box.payloadSize() >= 28 && in.SeekTo(box.payload + 4)) {
        // The decoder's configuration after version and flags: frame length, compatible version, bit
        // depth, three tuning bytes, channels, maximum run, maximum frame bytes, average bit rate,
        // sample rate.
        std::uint8_t c[24];
        // The 28 bytes asked for above are 4 of version and flags plus these 24. A short read
        // returns before any field of the wave format changes.
        if (ReadBytes(in, c, sizeof c) != sizeof c) return;
        w.wBitsPerSample = c[5];
        w.nChannels = c[9];
        w.nSamplesPerSec = LoadBE32(c + 20);
    }
}

// Descriptors of a tag byte and a length of one to four 7-bit groups: the elementary stream
// descriptor, inside it the decoder configuration (object type and average bit rate), inside that the
// decoder specific information (for AAC, its AudioSpecificConfig).
void IsoMediaParser::ReadElementaryStreamDescriptor(MfiReader& in, const Atom& esds, SoundEntry& sound)
{
    if (esds.payloadSize() <= 4 || !in.SeekTo(esds.payload)) return;
    const std::vector<std::uint8_t> data = ReadBlock(in, std::min<std::uint64_t>(esds.payloadSize(), 1 << 16));
    ByteCursor c(data.data(), data.size());
    c.Skip(4);  // version and flags
    sound.hasDescriptor = true;
    std::uint8_t objectType = 0;
    std::string_view specific;
    // Descriptors 3 and 4 contain the next one right after their fixed fields, so the loop reads
    // those fields and goes on into the content instead of skipping by length. Tag 5 or an
    // unexpected tag ends it.
    while (c.Remaining() > 0 && !c.Exhausted()) {
        const std::uint8_t tag = c.U8();
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = c.U8();
            // A set high bit means another group follows: 81 00 gives 1 * 128 + 0 = 128, and the
            // padded form 80 80 80 22 gives 34.
            length = (length << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        if (tag == 3) {
            c.Skip(2);  // ES_ID
            const std::uint8_t flags = c.U8();
            if (flags & 0x80) c.Skip(2);           // the stream it depends on
            if (flags & 0x40) c.Skip(c.U8());      // a URL
            if (flags & 0x20) c.Skip(2);           // the clock reference stream
        } else if (tag == 4) {
            objectType = c.U8();
            c.Skip(8);  // stream type, buffer size, maximum bit rate
            // Zero, or a value read past the end of the data, does not replace a rate already
            // stated.
            if (const std::uint32_t bitrate = c.BE32(); bitrate != 0 && !c.Exhausted()) sound.statedBitrate = bitrate;
        } else {
            if (tag == 5) specific = c.Bytes(std::min<std::size_t>(length, c.Remaining()));
            break;
        }
    }
    // `specific` is a view into `data`, so it must not outlive this call; with no tag 5 it is
    // empty and its size is 0.
    const auto* info = reinterpret_cast<const std::uint8_t*>(specific.data());
    sound.descriptorName = Mpeg4AudioCodecName(objectType, info, specific.size());
    // These object types are MPEG-2 and MPEG-1 audio, whose channels and rate are taken from the
    // first frame instead of a configuration.
    if (objectType == 0x69 || objectType == 0x6B) m_mpegAudioSound = true;
    if (objectType != 0x40 && (objectType < 0x66 || objectType > 0x68)) return;
    if (const auto config = ParseAudioSpecificConfig(info, specific.size())) {
        sound.wave.nSamplesPerSec = config->sampleRate;
        // A channel count of 0 in the configuration keeps the count found so far.
        if (config->channels) sound.wave.nChannels = win::WORD(config->channels);
    }
}

void IsoMediaParser::SetSoundFormat(const SoundEntry& sound)
{
    // The copy is kept because TakeFirstMpegAudioFrame may correct it and set the format again
    // when the sample table ends.
    m_soundWave = sound.wave;
    SetWaveFormat(sound.wave);
}

// The offset is absolute in the file. If the frame header cannot be read or gives no rate, the
// format already set stays in force.
void IsoMediaParser::TakeFirstMpegAudioFrame(MfiReader& in, std::uint64_t chunkOffset)
{
    std::uint8_t b[4];
    if (!in.SeekTo(chunkOffset) || ReadBytes(in, b, 4) != 4) return;
    const auto h = MpegAudioHeaderAt(b, 4, 0);
    if (!h || h->sampleRate() == 0) return;
    m_soundWave.nChannels = h->mono() ? 1 : 2;
    m_soundWave.nSamplesPerSec = win::DWORD(h->sampleRate());
    // The sizes follow from the channels and rate just replaced, so they are worked out again
    // before the format is set a second time; the bits per sample remain the container's.
    m_soundWave.nBlockAlign = win::WORD(std::uint32_t(m_soundWave.wBitsPerSample) * m_soundWave.nChannels / 8);
    m_soundWave.nAvgBytesPerSec = m_soundWave.nSamplesPerSec * m_soundWave.nBlockAlign;
    SetWaveFormat(m_soundWave);
}
