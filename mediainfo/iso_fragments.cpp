// Movie fragments: files written as they are recorded (so that a recording survives a crash) keep an
// empty movie and put their samples in fragments after it. Each fragment says, per track, how many
// samples it holds and how long each is; their sums are the tracks' lengths.
#include "mediainfo/byte_cursor.h"
#include "mediainfo/iso_media_parser.h"
#include "mediainfo/mfi_reader.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr int kMaxFragments = 200'000;                // a day of one-second fragments, and more
constexpr std::uint64_t kMaxRunBytes = 4u << 20;      // of one track run's sample records
constexpr std::uint32_t kDefaultDurationPresent = 0x08;  // track fragment header flags
constexpr std::uint32_t kDataOffsetPresent = 0x01, kFirstSampleFlagsPresent = 0x04, kSampleDurationPresent = 0x100;

}  // namespace

IsoMediaParser::TrackTiming* IsoMediaParser::TrackOf(std::uint32_t id)
{
    const auto it = std::find_if(m_tracks.begin(), m_tracks.end(), [id](const TrackTiming& t) { return t.id == id; });
    return it == m_tracks.end() ? nullptr : &*it;
}

// "trex": after version and flags, the track, its default sample description and duration.
void IsoMediaParser::ReadTrackExtends(MfiReader& in, const Atom& mvex)
{
    m_fragmented = true;
    m_trackDefaults.clear();
    ForEachChild(in, mvex.payload, mvex.end, [&](const Atom& a) {
        if (a.type == Fourcc("trex") && a.payloadSize() >= 16 && in.SeekTo(a.payload + 4)) {
            const std::uint32_t id = ReadBE32(in);
            ReadBE32(in);
            m_trackDefaults.emplace_back(id, ReadBE32(in));
        }
        return true;
    });
}

void IsoMediaParser::ReadFragment(MfiReader& in, const Atom& moof)
{
    ForEachChild(in, moof.payload, moof.end, [&](const Atom& traf) {
        if (traf.type != Fourcc("traf")) return true;
        TrackTiming* track = nullptr;
        std::uint32_t defaultDuration = 0;
        ForEachChild(in, traf.payload, traf.end, [&](const Atom& a) {
            if (a.type == Fourcc("tfhd") && in.SeekTo(a.payload)) {
                // Flags, the track, then the fields the flags name: base offset, sample description,
                // default duration.
                std::uint8_t b[24] = {};
                ReadBytes(in, b, std::uint32_t(std::min<std::uint64_t>(a.payloadSize(), sizeof b)));
                const std::uint32_t flags = LoadBE32(b) & 0xFFFFFF;
                track = TrackOf(LoadBE32(b + 4));
                const std::size_t at = 8 + (flags & 0x01 ? 8 : 0) + (flags & 0x02 ? 4 : 0);
                defaultDuration = track ? track->defaultDuration : 0;
                if (flags & kDefaultDurationPresent) defaultDuration = LoadBE32(b + at);
            } else if (a.type == Fourcc("trun") && track && in.SeekTo(a.payload)) {
                const std::vector<std::uint8_t> run = ReadBlock(in, std::min(a.payloadSize(), kMaxRunBytes));
                ByteCursor c(run.data(), run.size());
                const std::uint32_t flags = c.BE32() & 0xFFFFFF;
                const std::uint32_t count = c.BE32();
                if (flags & kDataOffsetPresent) c.Skip(4);
                if (flags & kFirstSampleFlagsPresent) c.Skip(4);
                // Each sample's record holds a word for each of duration, size, flags, time offset.
                const std::size_t record = 4 * std::size_t(std::popcount(flags & 0xF00));
                std::uint64_t ticks = 0;
                if (flags & kSampleDurationPresent) {
                    for (std::uint32_t i = 0; i < count && c.Remaining() >= record; ++i) {
                        ticks += LoadBE32(c.Here());
                        c.Skip(record);
                    }
                } else {
                    ticks = std::uint64_t(count) * defaultDuration;
                }
                track->samples += count;
                track->ticks += ticks;
            }
            return true;
        });
        return true;
    });
}

void IsoMediaParser::ReadMovieFragments(MfiReader& in, std::uint64_t from, std::uint64_t end)
{
    for (TrackTiming& t : m_tracks)
        for (const auto& [id, duration] : m_trackDefaults)
            if (t.id == id) t.defaultDuration = duration;
    int fragments = 0;
    ForEachChild(in, from, end, [&](const Atom& a) {
        if (a.type != Fourcc("moof")) return true;
        ReadFragment(in, a);
        return ++fragments < kMaxFragments;
    });
    for (const TrackTiming& t : m_tracks) {
        if (t.timescale == 0 || t.ticks == 0) continue;
        const double ms = double(t.ticks) * 1000 / t.timescale;
        m_fragmentsMs = std::max(m_fragmentsMs, std::int64_t(ms));
        if (t.kind == TrackKind::Video) SetDouble(MFI_PROP_FRAME_RATE, double(t.samples) * 1000 / ms);
    }
    if (m_fragmentsMs > 0) SetDurations(m_fragmentsMs);
}
