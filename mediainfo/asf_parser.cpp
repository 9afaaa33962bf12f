// ASF files (WMV, WMA, ASF, dvr-ms): the header objects are read, never the packets, and the streams
// are reduced to one video and one audio description, the stream with the highest bit rate of each kind.
// Every object is read within its own size and the file's: sizes below 24 end a walk, and counts never
// reach past the bytes of their object.
#include "mediainfo/ascii_case.h"
#include "mediainfo/asf_packets.h"
#include "mediainfo/byte_cursor.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The walk in Parse acts on the GUIDs named in IsHeaderChild and on the two index GUIDs.
// kExtendedStreamProperties and kMetadata are recognised only inside the header extension, and
// kData only when the frame rate has to be measured.
constexpr MfiGuid kHeader = GuidOf("75B22630-668E-11CF-A6D9-00AA0062CE6C");
constexpr MfiGuid kFileProperties = GuidOf("8CABDCA1-A947-11CF-8EE4-00C00C205365");
constexpr MfiGuid kSimpleIndex = GuidOf("33000890-E5B1-11CF-89F4-00A0C90349CB");
constexpr MfiGuid kIndex = GuidOf("D6E229D3-35DA-11D1-9034-00A0C90349BE");
constexpr MfiGuid kHeaderExtension = GuidOf("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
constexpr MfiGuid kStreamProperties = GuidOf("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
constexpr MfiGuid kContentDescription = GuidOf("75B22633-668E-11CF-A6D9-00AA0062CE6C");
constexpr MfiGuid kExtendedContentDescription = GuidOf("D2D0A440-E307-11D2-97F0-00A0C95EA850");
constexpr MfiGuid kStreamBitrateProperties = GuidOf("7BF875CE-468D-11D1-8D82-006097C9A2B2");
constexpr MfiGuid kCodecList = GuidOf("86D15240-311D-11D0-A3A4-00A0C90348F6");
constexpr MfiGuid kMarkerFlag = GuidOf("E59EE762-FB84-4B46-95ED-D2BD70E80FDE");
constexpr MfiGuid kExtendedStreamProperties = GuidOf("14E6A5CB-C672-4332-8399-A96952065B5A");
constexpr MfiGuid kMetadata = GuidOf("C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA");
constexpr MfiGuid kVideoMedia = GuidOf("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
constexpr MfiGuid kAudioMedia = GuidOf("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
constexpr MfiGuid kBinaryMedia = GuidOf("3AFB65E2-47EF-40F2-AC2C-70A90D71D343");
constexpr MfiGuid kBinaryAudioMajor = GuidOf("31178C9D-03E1-4528-B582-3DF9DB22F503");
constexpr MfiGuid kMpeg1AudioSubtype = GuidOf("E436EB81-524F-11CE-9F53-0020AF0BA770");
constexpr MfiGuid kWaveFormatEx = GuidOf("05589F81-C356-11CE-BF01-00AA0055595A");
constexpr MfiGuid kData = GuidOf("75B22636-668E-11CF-A6D9-00AA0062CE6C");

constexpr std::uint64_t kObjectHeader = 24;      // GUID and 64-bit size
constexpr std::size_t kMaxName = 127;            // characters kept of a codec name
// Caps the memory taken for one object at 16 MiB, whatever size the file claims; the walk still
// steps over the full size.
constexpr std::uint64_t kMaxObjectRead = 1 << 24;  // bytes of one header object that are read
constexpr std::size_t kMaxStreams = 256;           // stream records kept; real files have a handful
constexpr std::uint64_t kDataObjectHeader = 50;    // GUID, size, file id, packet count, reserved
constexpr std::uint64_t kPacketBytesRead = 1 << 20;
// With packets of at most 64 KiB, the 1 MiB read for measuring has room for at least 16 of them.
constexpr std::uint32_t kMaxPacketSize = 1 << 16;

// These values go into StreamRecord::kind and Choose. The codec list numbers its types differently
// (1 video, 2 audio), so the two must not be mixed.
enum Kind { Audio = 0, Video = 1, Other = 2 };

// What the header says of one stream, gathered by number from several objects that may come in any
// order. A record can exist before its kind is known: a bit rate alone creates one, and it stays
// Other until a stream properties object fills it in.
struct StreamRecord {
    std::uint16_t number = 0;
    int kind = Other;
    std::int32_t width = 0, height = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t bitrate = 0;
    double frameRate = 0;
    std::uint64_t duration = 0;
    // Empty unless a wave format was read or assumed; Finish then reports no wave format and has
    // no average byte rate to fall back on.
    std::optional<win::WAVEFORMATEX> format;
    // Must be built in the same byte order as CodecListEntry::information, since ListedCodec
    // compares the two directly.
    std::uint32_t codecKey = 0;  // FOURCC as stored (video) or wave format tag (audio)
    std::u16string videoName, audioName;
};

struct CodecListEntry {
    std::uint16_t type = 0;  // 1 video, 2 audio
    std::u16string name;
    std::uint32_t information = 0;
};

// The first three GUID fields are stored little-endian and the last eight bytes in written order,
// so 75B22630 is found in the file as 30 26 B2 75.
MfiGuid TakeGuid(ByteCursor& c)
{
    MfiGuid g;
    g.data1 = c.LE32();
    g.data2 = c.LE16();
    g.data3 = c.LE16();
    const std::string_view rest = c.Bytes(8);
    std::copy(rest.begin(), rest.end(), g.data4);
    return g;
}

// `bytes` bytes of UTF-16 text, up to its first zero character.
std::u16string TakeText(ByteCursor& c, std::size_t bytes)
{
    // All the bytes are consumed here, even when the text ends early at a zero, so the caller's
    // cursor lands on the next field.
    const std::string_view raw = c.Bytes(std::min(bytes, c.Remaining()));
    std::u16string text;
    // A trailing odd byte is dropped: 5 bytes give at most 2 characters.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        // The casts to unsigned keep a byte such as 0xE9 from being sign-extended, which would
        // fill the upper half of the character with ones.
        const char16_t ch = char16_t(std::uint8_t(raw[i]) | (std::uint8_t(raw[i + 1]) << 8));
        if (ch == 0) break;
        text.push_back(ch);
    }
    return text;
}

std::u16string Shortened(std::u16string text)
{
    if (text.size() > kMaxName) text.resize(kMaxName);
    return text;
}

// Expects the code loaded big-endian, unlike codecKey. The name is a fallback: Finish prefers the
// one from the file's codec list.
std::u16string_view VideoCodecName(std::uint32_t fourcc)
{
    switch (fourcc) {
    case Fourcc("DVR "): return u"MPEG2";
    case Fourcc("WMV1"): return u"WMV1";
    case Fourcc("M4S2"): return u"M4S2";
    case Fourcc("WMV2"): return u"WMV2";
    case Fourcc("WMV3"): return u"WMV3";
    case Fourcc("MPG4"): return u"MPG4";
    default: return u"WMV";
    }
}

// Parse walks the top-level objects and hands the body of each known header child to a Read
// method. Those methods collect streams and codec names, and set at once the properties that need
// no choice between streams. Finish makes the choice after the walk, because a stream's format,
// bit rate and codec name come from different objects. The collected state is not reset, so one
// instance serves one Parse.
class AsfParser final : public MediaFileParser {
public:
    explicit AsfParser(int mediaType)
    {
        // The media type given here is provisional: Finish replaces it once a video or audio
        // stream is found. The flags start false so that they are set even when the file has
        // nothing to say about them.
        SetLong(MFI_PROP_MEDIA_TYPE, mediaType);
        SetFlag(MFI_PROP_SEEKABLE, false);
        SetFlag(MFI_PROP_HAS_VIDEO, false);
        SetFlag(MFI_PROP_HAS_AUDIO, false);
    }

    // Fails when the file does not start with the header GUID, or when no video or audio stream
    // was found. Damage further on merely ends the walk, and what was read up to there still
    // counts.
    win::HRESULT Parse(MfiReader& in) override
    {
        in.SeekTo(0);
        if (!(ReadGuid(in) == kHeader)) return win::E_FAIL;
        m_headerSize = ReadLE64(in);
        const std::uint64_t end = in.End();
        bool endedAtIndex = false;
        // The header's children start at byte 30, after GUID (16), size (8), object count (4) and
        // two reserved bytes. The walk does not stop at the header's end: it steps over the data
        // object by its size and so reaches an index behind it.
        for (std::uint64_t pos = 30; pos + kObjectHeader <= end;) {
            in.SeekTo(pos);
            const MfiGuid id = ReadGuid(in);
            if (id == MfiGuid{}) break;
            const std::uint64_t size = ReadLE64(in);
            // Tested before the size because nothing of this object is read: its presence is
            // enough, and the seekable flag from the file properties stands as it is.
            if (id == kIndex) {
                endedAtIndex = true;
                break;
            }
            // A size below 24 could not even cover the object's own GUID and size; a zero would
            // keep the loop at the same position forever.
            if (size < kObjectHeader) break;
            if (id == kSimpleIndex) {
                ReadSimpleIndex(in);
                endedAtIndex = true;
                break;
            }
            if (IsHeaderChild(id)) {
                // The read comes before the check against the file's end, so an object cut off by
                // the end of the file still yields what is there.
                const std::vector<std::uint8_t> body = ReadBlock(in, std::min(size - kObjectHeader, kMaxObjectRead));
                ByteCursor c(body.data(), body.size());
                ReadObject(id, c);
            }
            // Comparing with the rest of the file, rather than adding first, keeps a huge 64-bit
            // size from wrapping pos around. The loop condition guarantees that end - pos is not
            // negative.
            if (size > end - pos) break;
            pos += size;
        }
        // Without an index the flag stays false, whatever the file properties claim. This has to
        // precede Finish, which sets it to true for files with audio only.
        if (endedAtIndex) SetFlag(MFI_PROP_SEEKABLE, m_seekable);
        return Finish(in) ? win::S_OK : win::E_FAIL;
    }

private:
    // Decides which objects are loaded into memory at all; the data object is not among them and
    // is passed over. A GUID added here also needs a branch in ReadObject, and the other way
    // round.
    static bool IsHeaderChild(const MfiGuid& id)
    {
        for (const MfiGuid& known : {kFileProperties, kHeaderExtension, kStreamProperties, kContentDescription,
                                     kExtendedContentDescription, kStreamBitrateProperties, kCodecList, kMarkerFlag})
            if (id == known) return true;
        return false;
    }

    void ReadObject(const MfiGuid& id, ByteCursor& c)
    {
        if (id == kFileProperties) ReadFileProperties(c);
        else if (id == kHeaderExtension) ReadHeaderExtension(c);
        else if (id == kStreamProperties) ReadStreamProperties(c);
        else if (id == kContentDescription) ReadContentDescription(c);
        else if (id == kExtendedContentDescription) ReadExtendedContentDescription(c);
        else if (id == kStreamBitrateProperties) ReadBitrates(c);
        else if (id == kCodecList) ReadCodecList(c);
        else if (id == kMarkerFlag) SetFlag(MFI_PROP_ASF_FLAG, c.U8() == 1);
    }

    // Expects the reader right behind the object's GUID and size, where Parse leaves it. An index
    // with no entries makes the file count as not seekable.
    void ReadSimpleIndex(MfiReader& in)
    {
        Skip(in, 16 + 12);  // file id, entry time interval, maximum packet count
        m_seekable = m_seekable && ReadLE32(in) != 0;
    }

    void ReadFileProperties(ByteCursor& c)
    {
        c.Skip(16 + 24);  // file id, file size, creation date, data packet count
        const std::uint64_t play = c.LE64();
        c.Skip(8);  // send duration
        // The preroll is in milliseconds and the play duration in units of 100 ns. A play duration
        // of 630,000,000 with a preroll of 3,000 ms gives 630,000,000 - 30,000,000 = 600,000,000
        // units, or 60,000 ms.
        const std::uint64_t prerollUnits = std::uint64_t(c.LE32()) * 10'000;
        c.Skip(4);
        // Bit 1 of the flags marks a seekable file. It is kept back until the walk has found an
        // index.
        m_seekable = (c.LE32() & 2) != 0;
        m_packetSize = c.LE32();  // the smallest packet size, which is every packet's
        // A preroll beyond the play duration leaves nothing to play, rather than a wrapped-around time.
        m_duration = play > prerollUnits ? (play - prerollUnits) / 10'000 : 0;
        SetLong(MFI_PROP_DURATION, std::int32_t(std::uint32_t(m_duration)));
    }

    // Finds the record of a stream or adds one. The reference points into m_streams, so the next
    // call that adds a stream may invalidate it: finish writing through it before calling Record
    // again.
    StreamRecord& Record(std::uint16_t number)
    {
        for (StreamRecord& r : m_streams)
            if (r.number == number) return r;
        if (m_streams.size() == kMaxStreams) {
            // Cleared on each use, so nothing carries over from one surplus stream to the next.
            // Choose does not look at this record, so such streams are never reported.
            m_ignored = StreamRecord{};
            return m_ignored;
        }
        m_streams.push_back({});
        m_streams.back().number = number;
        return m_streams.back();
    }

    void ReadStreamProperties(ByteCursor& c)
    {
        const MfiGuid type = TakeGuid(c);
        if (!(type == kVideoMedia || type == kAudioMedia || type == kBinaryMedia)) return;
        c.Skip(24);  // error correction type, time offset
        const std::uint32_t typeSpecificLength = c.LE32();
        c.LE32();  // error correction data length
        // The low seven bits are the stream number; the others are flags and would make the lookup
        // miss the record.
        const std::uint16_t number = c.LE16() & 0x7F;
        c.Skip(4);
        StreamRecord& r = Record(number);
        // A cursor of its own keeps the format readers inside the type-specific data, even if the
        // stated length is larger than the object.
        ByteCursor t(c.Here(), std::min<std::size_t>(typeSpecificLength, c.Remaining()));
        if (type == kVideoMedia) ReadVideoFormat(t, r);
        else if (type == kAudioMedia) ReadAudioFormat(t, r);
        else ReadBinaryFormat(t, r);
    }

    void ReadVideoFormat(ByteCursor& t, StreamRecord& r)
    {
        SetFlag(MFI_PROP_HAS_VIDEO, true);
        // Copies the duration known so far, so the file properties must have been read earlier in
        // the walk; otherwise this is 0.
        SetLongLong(MFI_PROP_VIDEO_DURATION, std::int64_t(m_duration));
        r.kind = Video;
        r.duration = m_duration;
        t.Skip(4 + 4 + 1 + 2);  // encoded width and height, reserved flags, format data size
        t.LE32();               // header size
        r.width = std::int32_t(t.LE32());
        r.height = std::int32_t(t.LE32());
        t.LE16();  // planes
        r.bitsPerPixel = t.LE16();
        const std::string_view compression = t.Bytes(4);
        // The same four bytes are loaded twice. For WMV3 (57 4D 56 33) the big-endian value
        // 0x574D5633 is compared with Fourcc constants, and the little-endian 0x33564D57 becomes
        // the key for the codec list. With fewer than four bytes both are 0.
        const std::uint32_t fourcc = compression.size() == 4 ? LoadBE32(reinterpret_cast<const std::uint8_t*>(compression.data())) : 0;
        r.codecKey = compression.size() == 4 ? LoadLE32(reinterpret_cast<const std::uint8_t*>(compression.data())) : 0;
        r.videoName = VideoCodecName(fourcc);
        // A single stream of this type settles the media type of the whole file in Finish,
        // whichever video stream is chosen there.
        if (fourcc == Fourcc("DVR ")) m_dvrMs = true;
        if (fourcc == Fourcc("M4S2")) SetLong(MFI_PROP_SUBTYPE, 263);
    }

    void ReadAudioFormat(ByteCursor& t, StreamRecord& r)
    {
        SetFlag(MFI_PROP_HAS_AUDIO, true);
        SetLongLong(MFI_PROP_AUDIO_DURATION, std::int64_t(m_duration));
        r.kind = Audio;
        r.duration = m_duration;
        win::WAVEFORMATEX w;
        w.wFormatTag = t.LE16();
        w.nChannels = t.LE16();
        w.nSamplesPerSec = t.LE32();
        w.nAvgBytesPerSec = t.LE32();
        w.nBlockAlign = t.LE16();
        w.wBitsPerSample = t.LE16();
        r.format = w;
        r.codecKey = w.wFormatTag;
        const std::u16string_view name = WaveFormatTagName(w.wFormatTag);
        r.audioName = name.empty() ? u"WMA" : name;
    }

    void ReadBinaryFormat(ByteCursor& t, StreamRecord& r)
    {
        // Either the major type or the subtype can mark the stream as audio. Both GUIDs must be
        // taken in this order, even when the first already decides, because the fields behind them
        // are found by position.
        r.kind = TakeGuid(t) == kBinaryAudioMajor ? Audio : Other;
        if (TakeGuid(t) == kMpeg1AudioSubtype) r.kind = Audio;
        if (r.kind == Audio) {
            SetFlag(MFI_PROP_HAS_AUDIO, true);
            SetLongLong(MFI_PROP_AUDIO_DURATION, std::int64_t(m_duration));
            r.duration = m_duration;
        }
        t.Skip(12);  // fixed-size flag, temporal compression, sample size
        const MfiGuid formatType = TakeGuid(t);
        t.LE32();  // format data size
        if (formatType == kWaveFormatEx) {
            const std::string_view raw = t.Bytes(18);
            win::WAVEFORMATEX w;
            // Copies sizeof w bytes out of 18, so the structure has to stay packed to that size.
            // When the data is shorter, w keeps its default values.
            if (raw.size() == 18) std::memcpy(&w, raw.data(), sizeof w);
            r.format = w;
            const std::u16string_view name = WaveFormatTagName(w.wFormatTag);
            r.audioName = name.empty() ? u"MPEG1 Audio" : name;
            r.codecKey = w.wFormatTag;
        } else if (r.kind == Audio) {
            // Audio without a wave format gets an assumed one: stereo, 48,000 Hz, 16 bits. These
            // numbers are not read from the file.
            win::WAVEFORMATEX w;
            w.wFormatTag = 80;
            w.nChannels = 2;
            w.nSamplesPerSec = 48000;
            w.wBitsPerSample = 16;
            r.format = w;
            r.audioName = u"MPEG1 Audio";
            r.codecKey = w.wFormatTag;
        }
    }

    void ReadContentDescription(ByteCursor& c)
    {
        std::uint16_t lengths[5];
        // All five lengths, in bytes, stand before the texts, and the texts follow in the same
        // order. Only the first two are used, so the rest of the object is left unread.
        for (std::uint16_t& l : lengths) l = c.LE16();
        const std::u16string title = TakeText(c, lengths[0]);
        const std::u16string author = TakeText(c, lengths[1]);
        SetString(MFI_PROP_TITLE, title);
        SetString(MFI_PROP_AUTHOR, author);
    }

    void ReadExtendedContentDescription(ByteCursor& c)
    {
        const std::uint16_t count = c.LE16();
        for (std::uint16_t i = 0; i < count && !c.Exhausted(); ++i) {
            const std::u16string name = TakeText(c, c.LE16());
            const std::uint16_t dataType = c.LE16();
            const std::uint16_t valueLength = c.LE16();
            // The value gets its own cursor and c moves past it at once, so a value that is
            // skipped or only partly read cannot shift the next entry.
            ByteCursor value(c.Here(), std::min<std::size_t>(valueLength, c.Remaining()));
            c.Skip(valueLength);
            if (dataType != 0) continue;
            if (EqualsIgnoringCase(name, u"WM/Genre")) SetString(MFI_PROP_GENRE, TakeText(value, valueLength));
            else if (EqualsIgnoringCase(name, u"WM/AlbumTitle")) SetString(MFI_PROP_ALBUM, TakeText(value, valueLength));
        }
    }

    void ReadBitrates(ByteCursor& c)
    {
        const std::uint16_t count = c.LE16();
        // An entry is a 2-byte number and a 4-byte rate. Requiring all 6 bytes keeps a cut-off
        // entry from storing a wrong rate.
        for (std::uint16_t i = 0; i < count && c.Remaining() >= 6; ++i) {
            const std::uint16_t number = c.LE16();
            // Overwrites a rate from the extended stream properties if that came earlier; the
            // object read last wins.
            Record(number).bitrate = c.LE32();
        }
    }

    void ReadCodecList(ByteCursor& c)
    {
        c.Skip(16);
        const std::uint32_t count = c.LE32();
        for (std::uint32_t i = 0; i < count && c.Remaining() >= 8; ++i) {
            CodecListEntry e;
            e.type = c.LE16();
            // Name and description lengths count characters, hence the doubling to bytes. The
            // shortening happens after all bytes of the name are consumed.
            e.name = Shortened(TakeText(c, std::size_t(c.LE16()) * 2));
            c.Skip(std::size_t(c.LE16()) * 2);  // description
            const std::uint16_t informationLength = c.LE16();
            // The length selects the width of the key: two bytes compare with a wave format tag,
            // four with a video FOURCC. Other lengths are skipped and leave information at 0.
            if (informationLength == 2) e.information = c.LE16();
            else if (informationLength == 4) e.information = c.LE32();
            else c.Skip(informationLength);
            if (!c.Exhausted()) m_codecList.push_back(std::move(e));
        }
    }

    void ReadHeaderExtension(ByteCursor& c)
    {
        c.Skip(16 + 2);  // reserved GUID and field
        const std::uint32_t dataSize = c.LE32();
        ByteCursor data(c.Here(), std::min<std::size_t>(dataSize, c.Remaining()));
        while (data.Remaining() >= kObjectHeader) {
            const MfiGuid id = TakeGuid(data);
            const std::uint64_t size = data.LE64();
            // The lower bound is tested first because size - kObjectHeader would wrap around for a
            // smaller size. Unlike in Parse, a nested object that overruns its container is not
            // read at all.
            if (size < kObjectHeader || size - kObjectHeader > data.Remaining()) return;
            ByteCursor object(data.Here(), std::size_t(size - kObjectHeader));
            data.Skip(std::size_t(size - kObjectHeader));
            if (id == kExtendedStreamProperties) ReadExtendedStreamProperties(object);
            else if (id == kMetadata) ReadMetadata(object);
        }
    }

    void ReadExtendedStreamProperties(ByteCursor& c)
    {
        c.Skip(16);  // start and end time
        const std::uint32_t dataBitrate = c.LE32();
        c.Skip(4 + 24);  // buffer size, alternate rates and sizes, maximum object size, flags
        const std::uint16_t number = c.LE16();
        c.LE16();  // language index
        const std::uint64_t timePerFrame = c.LE64();
        const std::uint16_t nameCount = c.LE16();
        const std::uint16_t extensionCount = c.LE16();
        for (std::uint16_t i = 0; i < nameCount && !c.Exhausted(); ++i) {
            c.LE16();
            c.Skip(c.LE16());
        }
        StreamRecord& r = Record(number);
        r.bitrate = dataBitrate;
        // The time per frame is in units of 100 ns: 400,000 gives 10,000,000 / 400,000 = 25 frames
        // per second. A zero leaves the rate at 0, which makes Finish measure it.
        if (const auto low = std::uint32_t(timePerFrame)) r.frameRate = 10'000'000.0 / low;
        for (std::uint16_t i = 0; i < extensionCount && !c.Exhausted(); ++i) {
            // Each extension system is a GUID and a 2-byte size (18 bytes), then a 4-byte length
            // and that many bytes. They must be stepped over exactly to find the object behind
            // them.
            c.Skip(18);
            c.Skip(c.LE32());
        }
        // A stream properties object may follow inside.
        if (c.Remaining() >= kObjectHeader && TakeGuid(c) == kStreamProperties) {
            c.LE64();
            // May add a record and so move m_streams; r must not be used from here on.
            ReadStreamProperties(c);
        }
    }

    void ReadMetadata(ByteCursor& c)
    {
        struct Profile {
            std::u16string_view name;
            std::int32_t code;
        };
        static constexpr Profile kProfiles[] = {{u"SP", 0x100},    {u"SP@LL", 0x200}, {u"SP@ML", 0x300},
                                                {u"MP@LL", 0x400}, {u"MP@ML", 0x500}, {u"MP@HL", 0x600},
                                                {u"CP", 0x700},    {u"I1", 0x800},    {u"I2", 0x900}};
        const std::uint16_t count = c.LE16();
        for (std::uint16_t i = 0; i < count && !c.Exhausted(); ++i) {
            c.Skip(4);  // reserved, stream number
            const std::uint16_t nameLength = c.LE16();
            const std::uint16_t dataType = c.LE16();
            const std::uint32_t dataLength = c.LE32();
            // The name is ignored: a text value under any name sets the profile if the whole of it
            // matches a table entry, so "mp@hl" sets 0x600. If several values match, the last one
            // stays.
            c.Skip(nameLength);
            if (dataType != 0 || dataLength > c.Remaining()) {
                c.Skip(dataLength);
                continue;
            }
            const std::u16string value = TakeText(c, dataLength);
            for (const Profile& p : kProfiles)
                if (EqualsIgnoringCase(value, p.name)) SetLong(MFI_PROP_ASF_PROFILE, p.code);
        }
    }

    // The comparison is strict, so among equal bit rates, or when none is known, the first stream
    // recorded wins. Returns null when there is no stream of the kind; otherwise the pointer holds
    // as long as m_streams is not added to.
    const StreamRecord* Choose(int kind) const
    {
        const StreamRecord* best = nullptr;
        for (const StreamRecord& r : m_streams)
            if (r.kind == kind && (!best || r.bitrate > best->bitrate)) best = &r;
        return best;
    }

    const CodecListEntry* ListedCodec(std::uint16_t type, std::uint32_t key) const
    {
        for (const CodecListEntry& e : m_codecList)
            if (e.type == type && e.information == key) return &e;
        return nullptr;
    }

    // The frame rate the header does not state (writers leave the extended stream properties out):
    // from the presentation times in the first data packets.
    double MeasuredFrameRate(MfiReader& in, const StreamRecord& video) const
    {
        // The header size should lead straight to the data object. Checking the GUID there
        // prevents packets from being read at a wrong place when that size is off. A result of 0
        // means that the rate is unknown.
        if (m_packetSize == 0 || m_packetSize > kMaxPacketSize || !in.SeekTo(m_headerSize) || !(ReadGuid(in) == kData))
            return 0;
        if (!in.SeekTo(m_headerSize + kDataObjectHeader)) return 0;
        const std::vector<std::uint8_t> packets = ReadBlock(in, kPacketBytesRead);
        return AsfFrameRateFromPackets(packets.data(), packets.size(), m_packetSize, video.number).value_or(0);
    }

    bool Finish(MfiReader& in)
    {
        const StreamRecord* video = Choose(Video);
        const StreamRecord* audio = Choose(Audio);
        if (video) {
            std::u16string name = video->videoName;
            // A name from the file's own codec list takes precedence over the built-in one.
            if (const CodecListEntry* e = ListedCodec(1, video->codecKey)) name = e->name;
            SetShort(MFI_PROP_WIDTH, video->width);
            SetShort(MFI_PROP_HEIGHT, video->height);
            SetShort(MFI_PROP_BITS_PER_PIXEL, video->bitsPerPixel);
            SetLong(MFI_PROP_VIDEO_BITRATE, std::int32_t(video->bitrate));
            // The packets are read only when the header states no rate, which spares most of a
            // megabyte of reading otherwise.
            const double frameRate = video->frameRate > 0 ? video->frameRate : MeasuredFrameRate(in, *video);
            SetDouble(MFI_PROP_FRAME_RATE, frameRate);
            // Both factors are cut to whole numbers first, so the count is an estimate: 90,500 ms
            // at 29.97 frames per second gives 90 * 29 = 2,610.
            SetLong(MFI_PROP_FRAME_COUNT, TruncateToInt32(double(m_duration / 1000) * TruncateToInt32(frameRate)));
            if (!name.empty()) SetString(MFI_PROP_VIDEO_CODEC, name);
        }
        if (audio) {
            std::u16string name = audio->audioName;
            if (const CodecListEntry* e = ListedCodec(2, audio->codecKey)) name = e->name;
            // Without a stream bit rate object, the format's average bytes per second.
            const std::uint32_t bitrate = audio->bitrate || !audio->format ? audio->bitrate : audio->format->nAvgBytesPerSec * 8;
            SetLong(MFI_PROP_AUDIO_BITRATE, std::int32_t(bitrate));
            if (!name.empty()) SetString(MFI_PROP_AUDIO_CODEC, name);
            if (audio->format) SetWaveFormat(*audio->format);
        }
        // Tested first because such a file also has a video stream and would otherwise be reported
        // as Windows Media video.
        if (m_dvrMs) {
            SetLong(MFI_PROP_MEDIA_TYPE, mediatype::DvrMs);
        } else if (video) {
            SetLong(MFI_PROP_MEDIA_TYPE, mediatype::WindowsMediaVideo);
        } else if (audio) {
            SetLong(MFI_PROP_MEDIA_TYPE, mediatype::WindowsMediaAudio);
            SetFlag(MFI_PROP_SEEKABLE, true);
        }
        return video || audio;
    }

    std::uint64_t m_headerSize = 0;
    std::uint64_t m_duration = 0;
    std::uint32_t m_packetSize = 0;
    bool m_seekable = false;
    bool m_dvrMs = false;
    std::vector<StreamRecord> m_streams;
    StreamRecord m_ignored;  // takes what is said of streams beyond the cap
    std::vector<CodecListEntry> m_codecList;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeAsfParser(int mediaType, int) { return std::make_unique<AsfParser>(mediaType); }
