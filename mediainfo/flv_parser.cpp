// Flash video: the audio format of the first audio tag, the codec and picture size of the first video
// tag, and duration, size, data rate and frame rate from the "onMetaData" script tag. Without metadata
// the duration is the last tag's time stamp.
#include "mediainfo/audio_configs.h"
#include "mediainfo/bit_reader.h"
#include "mediainfo/byte_cursor.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// A header read starts 4 bytes before the tag proper, at the size field that closes the tag before
// it. That makes 4 + 1 + 3 + 4 + 3 = 15 bytes and puts the tag type at h[4].
constexpr std::uint32_t kTagHeaderBytes = 15;  // previous tag size, type, data size, time stamp, stream id

class FlvParser final : public MediaFileParser {
public:
    FlvParser()
    {
        SetLong(MFI_PROP_MEDIA_TYPE, 0);
        SetLong(MFI_PROP_SUBTYPE, 0);
        SetFlag(MFI_PROP_SEEKABLE, true);
    }

    // Walks from tag to tag by their data sizes and hands a body to its reader only while that
    // kind of tag is still wanted. The walk goes on after everything has been found, because
    // without a metadata duration it needs the time stamp of the last tag.
    win::HRESULT Parse(MfiReader& in) override
    {
        in.SeekTo(0);
        const std::uint64_t end = in.End();
        // 46 4C 56 is "FLV"; the mask leaves the fourth byte, the version, out of the test.
        if ((ReadBE32(in) & 0x464C5600u) != 0x464C5600u) {
            SetLong(MFI_PROP_MEDIA_TYPE, 0);
            return win::E_FAIL;
        }
        ReadByte(in);  // flags
        // The header ends with its own length, normally 9, which is where the first
        // previous-tag-size field lies.
        for (std::uint64_t pos = ReadBE32(in); pos < end;) {
            std::uint8_t h[kTagHeaderBytes];
            if (!in.SeekTo(pos) || ReadBytes(in, h, sizeof h) != sizeof h) break;
            const std::uint8_t type = h[4];
            // No tag has type 0: what follows is no longer tags (a download allocated ahead and not
            // yet written holds zeros).
            if (type == 0) break;
            const std::uint32_t dataSize = (std::uint32_t(h[5]) << 16) | (h[6] << 8) | h[7];
            const std::uint32_t timeStamp = (std::uint32_t(h[8]) << 16) | (h[9] << 8) | h[10];
            // Runs before the script tag is read, so a duration found there is not overwritten by
            // its own tag's time stamp. Both values are in milliseconds.
            if (!m_durationFromMetadata) m_duration = timeStamp;
            if (type == 8 && !m_audioFound && dataSize > 0) ReadAudioTag(in, dataSize);
            else if (type == 9 && !m_videoFound) ReadVideoTag(in, dataSize);
            else if (type == 18 && !m_metadataSeen) ReadScriptTag(in, dataSize);
            // The step uses the size from the tag header, not the reader's position, so it does
            // not matter how much of the body was read. A tag without data still moves on by 15
            // bytes, so the loop cannot stall.
            pos += kTagHeaderBytes + std::uint64_t(dataSize);
        }
        // Metadata alone is not enough: at least one audio or video tag must have been accepted.
        if (!m_videoFound && !m_audioFound) return win::E_FAIL;
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::FlashVideo);
        SetFlag(MFI_PROP_HAS_VIDEO, m_videoFound);
        SetFlag(MFI_PROP_HAS_AUDIO, m_audioFound);
        const std::int32_t duration = ClampToInt32(m_duration);
        // The overall duration is written only when the metadata gave it; a time stamp serves just
        // the stream durations below.
        if (m_durationFromMetadata) SetLong(MFI_PROP_DURATION, duration);
        if (m_videoFound) SetLong(MFI_PROP_VIDEO_DURATION, duration);
        if (m_audioFound) SetLong(MFI_PROP_AUDIO_DURATION, duration);
        return win::S_OK;
    }

private:
    // The reader stands just past the tag header, so d[0] is the first body byte: 4 bits of
    // format, 2 of rate, 1 of sample size, 1 of channels. For 0xAF the format is 10 (AAC), the
    // rate index 3 (44100), with 16 bits and two channels.
    void ReadAudioTag(MfiReader& in, std::uint32_t dataSize)
    {
        std::uint8_t d[16] = {};
        ReadBytes(in, d, std::min<std::uint32_t>(dataSize, sizeof d));
        const std::uint8_t flags = d[0];
        struct Format {
            const char16_t* name;
            std::uint16_t tag;
        };
        static constexpr std::uint32_t kRates[] = {5500, 11025, 22050, 44100};
        const int format = flags >> 4;
        const Format f = format == 0 || format == 3   ? Format{u"PCM", 1}
                         : format == 1                ? Format{u"ADPCM", 2}
                         : format == 2                ? Format{u"MPEG Layer-3", 85}
                         : format >= 4 && format <= 6 ? Format{u"Nellymoser", 0}
                         : format == 10               ? Format{u"AAC", 8198}
                                                      : Format{u"UnKnown", 0};
        win::WAVEFORMATEX wave;
        wave.wFormatTag = f.tag;
        wave.nSamplesPerSec = kRates[(flags >> 2) & 3];
        wave.wBitsPerSample = (flags & 2) ? 16 : 8;
        wave.nChannels = (flags & 1) ? 2 : 1;
        wave.nAvgBytesPerSec = wave.wBitsPerSample * wave.nSamplesPerSec / 8;
        // The flags of AAC always say 44.1 kHz stereo; its configuration, in the first audio tag,
        // says what the stream is.
        if (format == 10 && d[1] == 0) {
            if (const auto config = ParseAudioSpecificConfig(d + 2, std::min<std::uint32_t>(dataSize, sizeof d) - 2)) {
                wave.nSamplesPerSec = config->sampleRate;
                // A configuration that gives no channel count leaves the one from the flags.
                if (config->channels) wave.nChannels = win::WORD(config->channels);
            }
        }
        SetString(MFI_PROP_AUDIO_CODEC, f.name);
        SetWaveFormat(wave);
        m_audioFound = true;
    }

    void ReadVideoTag(MfiReader& in, std::uint32_t dataSize)
    {
        std::uint8_t d[16] = {};
        // At most 16 bytes are needed; what a shorter tag does not fill stays zero.
        ReadBytes(in, d, std::min<std::uint32_t>(dataSize, sizeof d));
        int codec = d[0] & 0x0F;
        if (codec >= 8) codec -= 16;  // a signed 4-bit field
        // Codecs 8 to 15 are negative by now and leave here along with 0 and 1. m_videoFound stays
        // false, so the next video tag gets a try.
        if (codec < 2) return;
        const std::uint8_t* body = d + 1;
        const char16_t* name = u"Screen video";
        std::uint32_t width = 0, height = 0;
        bool sized = true;
        if (codec == 2) {
            // The 17-bit start code ends in a 1, which is the top bit of body[2]. Without it the
            // tag is passed over and a later one is tried.
            if (!(body[2] & 0x80)) return;
            name = u"H263";
            BitReader bits(body, sizeof d - 1);
            bits.SkipBits(17 + 5 + 8);  // start code, version, temporal reference
            static constexpr std::uint32_t kSizes[8][2] = {{0, 0}, {0, 0}, {352, 288}, {176, 144},
                                                          {128, 96}, {320, 240}, {160, 120}, {0, 0}};
            // Code 0 is followed by two 8-bit sizes and code 1 by two 16-bit ones; the others
            // index the table, so code 3 means 176 x 144.
            const std::uint32_t code = bits.Read(3);
            if (code <= 1) {
                const int fieldBits = code == 0 ? 8 : 16;
                width = bits.Read(fieldBits);
                height = bits.Read(fieldBits);
            } else {
                width = kSizes[code][0];
                height = kSizes[code][1];
            }
        } else if (codec == 4 || codec == 5) {
            name = u"FLV4";
            // The size is counted in blocks of 16 pixels, height first: body[3] = 15 and body[4] =
            // 20 give 320 x 240.
            width = 16u * body[4];
            height = 16u * body[3];
            SetLong(MFI_PROP_SUBTYPE, 1);
        } else if (codec == 7) {
            name = u"H264";
            // Keeps the zero width and height from replacing a size that the metadata may have set
            // already.
            sized = false;
        } else {
            // The top 4 bits of each word hold the block size, the low 12 the picture size.
            width = LoadBE16(body) & 0xFFFu;
            height = LoadBE16(body + 2) & 0xFFFu;
        }
        SetFlag(MFI_PROP_HAS_VIDEO, true);
        SetString(MFI_PROP_VIDEO_CODEC, name);
        // These are the same properties the metadata fills, so the later of the two tags in the
        // file decides.
        if (sized) {
            SetLong(MFI_PROP_WIDTH, std::int32_t(width));
            SetLong(MFI_PROP_HEIGHT, std::int32_t(height));
        }
        m_videoFound = true;
    }

    void ReadScriptTag(MfiReader& in, std::uint32_t dataSize)
    {
        const std::vector<std::uint8_t> data = ReadBlock(in, dataSize);
        ByteCursor c(data.data(), data.size());
        if (c.U8() != 2) return;
        const bool metadata = c.Bytes(c.BE16()) == "onMetaData";
        // Another script tag does not count as seen, so the search goes on with the next one.
        if (!metadata) return;
        m_metadataSeen = true;
        if (c.U8() != 8) return;
        // The entry count is only the file's claim; an exhausted cursor ends the loop before it is
        // reached.
        for (std::uint32_t entries = c.BE32(); entries > 0 && !c.Exhausted(); --entries) {
            const std::string_view name = c.Bytes(c.BE16());
            const std::uint8_t type = c.U8();
            if (type == 1) {
                c.Skip(1);
            } else if (type == 2) {
                c.Skip(c.BE16());
            } else if (type == 0) {
                const double number = std::bit_cast<double>(c.BE64());
                if (!c.Exhausted()) TakeMetadataNumber(name, number);
            } else {
                // The length of other value types is not known here, so the next name could not be
                // found. Entries already taken keep their effect.
                return;  // the rest of the tag is not read
            }
        }
    }

    void TakeMetadataNumber(std::string_view name, double number)
    {
        if (name == "duration") {
            // Seconds become milliseconds: 12.5 gives 12500. A result of 0 counts as not stated,
            // and the time stamps of later tags take over again.
            m_duration = TruncateToInt32(number * 1000);
            if (m_duration != 0) m_durationFromMetadata = true;
        } else if (name == "width") {
            SetLong(MFI_PROP_WIDTH, TruncateToInt32(number));
        } else if (name == "height") {
            SetLong(MFI_PROP_HEIGHT, TruncateToInt32(number));
        } else if (name == "videodatarate") {
            // Data rates are stated in kilobits and stored in bits per second: 700 becomes 700000.
            SetLong(MFI_PROP_VIDEO_BITRATE, TruncateToInt32(number * 1000));
        } else if (name == "audiodatarate") {
            SetLong(MFI_PROP_AUDIO_BITRATE, TruncateToInt32(number * 1000));
        } else if (name == "framerate") {
            SetDouble(MFI_PROP_FRAME_RATE, number);
        }
    }

    std::int64_t m_duration = 0;
    bool m_durationFromMetadata = false;
    bool m_metadataSeen = false;
    bool m_videoFound = false;
    bool m_audioFound = false;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeFlvParser(int, int) { return std::make_unique<FlvParser>(); }
