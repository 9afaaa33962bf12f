// The atom tree shared by QuickTime movies and the ISO media family (MP4, 3GP, M4A): movie and media
// durations, tracks, sample tables and sample descriptions. The two parsers differ in a few hooks.
//
// Every atom is read at its absolute offset and bounded by its parent's end and by the file's end. An
// atom's size covers its header; size 1 means a 64-bit size follows the type, size 0 means "to the end
// of the enclosing atom"; any other size below the header's ends the walk.
#pragma once

#include "mediainfo/media_file_parser.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class IsoMediaParser : public MediaFileParser {
protected:
    struct Atom {
        std::uint32_t type = 0;
        std::uint64_t start = 0;
        std::uint64_t payload = 0;  // first byte after the header
        std::uint64_t end = 0;      // end of the atom, within its parent
        std::uint64_t payloadSize() const { return end - payload; }
    };
    enum class TrackKind { Unknown = -1, Sound = 0, Video = 1, Other = 2 };

    // The atom at `pos` inside [.., limit); false when none fits there.
    static bool ReadAtom(MfiReader& in, std::uint64_t pos, std::uint64_t limit, Atom& atom);
    // Calls `visit` for every child in [begin, end); a visit that returns false fails the walk.
    static bool ForEachChild(MfiReader& in, std::uint64_t begin, std::uint64_t end,
                             const std::function<bool(const Atom&)>& visit);

    // The brands of a file type atom: the major brand first, then the compatible ones.
    static std::vector<std::uint32_t> ReadBrands(MfiReader& in, const Atom& ftyp);

    // The movie atom: "mvhd", "trak", "udta" and whatever OnMovieChild takes. False fails the file.
    bool ParseMovie(MfiReader& in, const Atom& movie);

    // Hooks.
    virtual bool OnMovieChild(MfiReader&, const Atom&) { return true; }  // atoms the walk does not know
    virtual void SetDurations(std::int64_t durationMs) = 0;
    virtual void OnHandler(MfiReader&, const Atom&) {}
    virtual void OnMediaInformationChild(const Atom&) {}
    virtual void OnUserDataChild(const Atom&) = 0;
    virtual void ReadSampleEntry(MfiReader& in, const Atom& entry, std::uint32_t format) = 0;

    // Helpers for sample entries: the video picture size and the MPEG-4 visual profile in "esds".
    struct VideoEntry {
        std::uint16_t width = 0;
        std::uint16_t height = 0;
    };
    static VideoEntry ReadVideoEntry(MfiReader& in, const Atom& entry);
    void ReadVisualProfile(MfiReader& in, const Atom& entry);

    // A sound description (versions 0, 1 and 2), with what the codec configuration inside it states:
    // the elementary stream descriptor of MPEG-4 audio (directly or in a "wave" atom), or the
    // configuration boxes of AC-3, Opus and ALAC. Containers' own channel and rate fields are often
    // placeholders (two channels in every MP4 file, no rate above 65,535 Hz); the configuration's win.
    struct SoundEntry {
        win::WAVEFORMATEX wave;      // tag 0
        std::uint16_t version = 0;
        std::uint32_t samplesPerPacket = 0, bytesPerFrame = 0;  // version 1
        std::uint32_t statedBitrate = 0;                      // by the configuration; 0 when none
        bool hasDescriptor = false;
        std::u16string descriptorName;                        // the descriptor's codec name, if any
    };
    SoundEntry ReadSoundEntry(MfiReader& in, const Atom& entry, std::uint32_t format);
    // Sets the wave format; for MPEG audio in a movie its first frame gives channels and rate, which
    // the sample table leads to (read when the table ends).
    void SetSoundFormat(const SoundEntry& sound);

    // The bit rate every parser sets at its end: the stream's size over the duration.
    void SetStreamBitrate(std::uint64_t streamSize);
    // The movie header's duration, which edit lists shorten to what is shown (the priming samples of
    // AAC audio are not); the longest media's when the movie header gives none; the fragments' for a
    // file written as it was recorded (its movie holds no samples).
    std::int64_t DurationMs() const
    {
        return m_movieMs > 0 ? m_movieMs : m_longestMs > 0 ? m_longestMs : m_fragmentsMs;
    }

    // A movie whose samples are all in movie fragments after it ("mvex"): the fragments in
    // [from, end) are summed for the durations and the video's frame rate.
    bool IsFragmented() const { return m_fragmented; }
    void ReadMovieFragments(MfiReader& in, std::uint64_t from, std::uint64_t end);

    bool m_videoFound = false;
    bool m_audioFound = false;
    TrackKind m_trackKind = TrackKind::Unknown;
    std::uint8_t m_trackHeader[96] = {};

private:
    // What the fragments need of a track: its id, clock and kind, and what they hold of it.
    struct TrackTiming {
        std::uint32_t id = 0;
        std::uint32_t timescale = 0;
        TrackKind kind = TrackKind::Unknown;
        std::uint32_t defaultDuration = 0;  // of the movie's track extends
        std::uint64_t samples = 0, ticks = 0;
    };

    bool ParseTrack(MfiReader& in, const Atom& track);
    TrackTiming ParseMedia(MfiReader& in, const Atom& media);
    void ReadTrackExtends(MfiReader& in, const Atom& mvex);
    void ReadFragment(MfiReader& in, const Atom& moof);
    TrackTiming* TrackOf(std::uint32_t id);
    void ParseSampleTable(MfiReader& in, const Atom& table);
    void ReadSoundConfiguration(MfiReader& in, const Atom& box, SoundEntry& sound);
    void ReadElementaryStreamDescriptor(MfiReader& in, const Atom& esds, SoundEntry& sound);
    void TakeFirstMpegAudioFrame(MfiReader& in, std::uint64_t chunkOffset);
    // A "mvhd" or "mdhd" (versions 0 and 1); false when it is too short.
    static bool ReadDuration(MfiReader& in, const Atom& atom, std::int64_t& durationMs, std::uint32_t* scale = nullptr);

    std::int64_t m_movieMs = 0;
    std::int64_t m_longestMs = 0;
    std::int64_t m_fragmentsMs = 0;
    bool m_fragmented = false;
    std::vector<TrackTiming> m_tracks;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_trackDefaults;  // track id, sample duration
    std::uint32_t m_sampleCount = 0;
    std::int64_t m_trackDurationMs = 0;
    bool m_mpegAudioSound = false;  // the current sound description holds MPEG audio frames
    win::WAVEFORMATEX m_soundWave;
};
