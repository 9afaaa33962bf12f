#include "mediainfo/mpeg_stream_scan.h"

#include "mediainfo/ascii_case.h"
#include "mediainfo/audio_configs.h"
#include "mediainfo/bit_reader.h"
#include "mediainfo/byte_order.h"
#include "mediainfo/h264_sps.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/mpeg_audio.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kScanLimit = 1'048'576;
constexpr std::size_t kPacketSearchBytes = 102'400;
constexpr std::size_t kEndWindow = 65'536;
constexpr std::size_t kEndStep = 64'512;
constexpr std::int64_t kLongestGopTime = 86'399'999;  // a day of time codes
constexpr std::uint64_t kPtsWrap = std::uint64_t(1) << 33;

constexpr int kMpeg1 = 100, kMpeg2 = 101, kAtsc = 103;

constexpr double kFrameRates[9] = {0, 23.976, 24, 25, 29.97, 30, 50, 59.94, 60};
constexpr double kPelAspects[15] = {0,      1.0,    0.6735, 0.7031, 0.7615, 0.8055, 0.8437, 0.8935,
                                    0.9157, 0.9815, 1.0255, 1.0695, 1.095,  1.1575, 1.2015};
constexpr std::uint32_t kVariableBitrate = 0x3FFFF;  // the sequence header's "no fixed rate" marker
constexpr std::size_t kMaxStreamTypes = 64;

// Stream types of a transport stream's program map.
constexpr std::uint8_t kMpeg1Video = 0x01, kMpeg2Video = 0x02, kMpeg1Audio = 0x03, kMpeg2Audio = 0x04,
                       kAdtsAudio = 0x0F, kMpeg4Video = 0x10, kLatmAudio = 0x11, kH264Video = 0x1B, kHevcVideo = 0x24,
                       kAc3Audio = 0x81, kVc1Video = 0xEA;

bool IsVideoType(std::uint8_t t)
{
    return t == kMpeg1Video || t == kMpeg2Video || t == kMpeg4Video || t == kH264Video || t == kHevcVideo || t == kVc1Video;
}
bool IsAudioType(std::uint8_t t)
{
    return t == kMpeg1Audio || t == kMpeg2Audio || t == kAdtsAudio || t == kLatmAudio || t == kAc3Audio;
}

// The codec a program map names for a video stream the scan could not read.
const char16_t* VideoTypeName(std::uint8_t t)
{
    switch (t) {
    case kMpeg1Video: return u"MPEG-1";
    case kMpeg2Video: return u"MPEG-2";
    case kMpeg4Video: return u"MPEG-4";
    case kH264Video: return u"H.264";
    case kHevcVideo: return u"HEVC";
    case kVc1Video: return u"VC-1";
    default: return nullptr;
    }
}

// Identifiers that recorders of this system's family put at offset 11 of the first transport packet.
constexpr std::array<std::array<std::uint8_t, 16>, 5> kRecorderIds{{
    {0x6D, 0x6A, 0x84, 0xE3, 0x32, 0x66, 0x4F, 0x6F, 0xA9, 0x5D, 0xB9, 0x9C, 0x56, 0xEC, 0xAC, 0xEA},
    {0x25, 0xE3, 0x95, 0x05, 0x39, 0x25, 0x43, 0x01, 0x92, 0x98, 0x6D, 0x88, 0x74, 0x8C, 0x54, 0xF3},
    {0xCD, 0x49, 0xAD, 0xBE, 0xA2, 0xB2, 0x49, 0xAF, 0xB7, 0x1E, 0xDC, 0xF7, 0xDE, 0x3F, 0x2D, 0xB7},
    {0xE3, 0x20, 0xEB, 0x82, 0x13, 0x8B, 0x4A, 0x8B, 0x89, 0x38, 0x09, 0xF6, 0x2E, 0xE6, 0xBE, 0x2A},
    {0xF9, 0x84, 0xE5, 0xE5, 0xAD, 0xD2, 0x44, 0x51, 0x93, 0x48, 0x7B, 0x19, 0x97, 0x10, 0x26, 0xDC},
}};

// A 33-bit time stamp in its 5-byte field.
std::uint64_t TimeStampAt(const std::uint8_t* p)
{
    return (std::uint64_t((p[0] >> 1) & 7) << 30) | (std::uint64_t(LoadBE16(p + 1) >> 1) << 15) | (LoadBE16(p + 3) >> 1);
}

class MpegScan {
public:
    MpegScan(MediaFileParser& out, MfiReader& in) : m_out(out), m_in(in) {}

    win::HRESULT Run()
    {
        m_fileSize = m_in.GetSize();
        m_in.SeekTo(0);
        m_data = ReadBlock(m_in, m_fileSize ? std::min<std::uint64_t>(m_fileSize, kScanLimit) : kScanLimit);
        if (HasRecorderSignature()) {
            m_out.SetFlag(MFI_PROP_HAS_VIDEO, true);
            m_out.SetFlag(MFI_PROP_HAS_AUDIO, true);
            m_out.SetLong(MFI_PROP_MEDIA_TYPE, mediatype::MpegStream);
            m_out.SetLong(MFI_PROP_SUBTYPE, kMpeg2);
            return win::S_OK;
        }
        while (!(m_video && m_audio) && m_pos < m_data.size())
            if (!Step()) break;
        return Finish();
    }

private:
    // Bytes of the scanned part; reads past its end give zero.
    std::size_t Size() const { return m_data.size(); }
    std::uint8_t At(std::size_t i) const { return i < Size() ? m_data[i] : 0; }
    std::uint32_t Word(std::size_t i) const { return i + 4 <= Size() ? LoadBE32(&m_data[i]) : 0; }
    std::uint8_t U8() { return At(m_pos++); }
    std::uint16_t BE16()
    {
        const std::uint16_t v = std::uint16_t((At(m_pos) << 8) | At(m_pos + 1));
        m_pos += 2;
        return v;
    }
    std::uint32_t BE32()
    {
        const std::uint32_t v = Word(m_pos);
        m_pos += 4;
        return v;
    }
    bool StartCodeAt(std::size_t i) const { return i + 4 <= Size() && m_data[i] == 0 && m_data[i + 1] == 0 && m_data[i + 2] == 1; }

    // Moves to the next start code 00 00 01 `code` before `limit`.
    bool SlideTo(std::uint8_t code, std::size_t limit)
    {
        limit = std::min(limit, Size());
        for (; m_pos + 4 <= limit; ++m_pos)
            if (StartCodeAt(m_pos) && m_data[m_pos + 3] == code) return true;
        return false;
    }

    bool HasRecorderSignature() const
    {
        for (std::size_t record : {0, 192})
            if (record + 192 <= Size() && Size() >= 384 && m_data[record + 4] == 0x47 && m_data[record + 33] == 0xEA)
                return true;
        if (Size() < 188) return false;
        for (const auto& id : kRecorderIds)
            if (std::memcmp(&m_data[11], id.data(), id.size()) == 0) return true;
        return false;
    }

    // One step of the scan; false when the scan ends.
    bool Step()
    {
        std::optional<std::size_t> packetEnd;
        if (!ReadTransportPackets(packetEnd)) return false;
        if (!packetEnd && !StartCodeAt(m_pos)) {
            // Lost: find the next start code, then a pack, sequence, or first audio or video stream.
            ++m_pos;
            while (!(StartCodeAt(m_pos) && (m_data[m_pos + 3] == 0xBA || m_data[m_pos + 3] == 0xB3 ||
                                            m_data[m_pos + 3] == 0xC0 || m_data[m_pos + 3] == 0xE0)))
                if (++m_pos + 4 > Size()) return false;
        }
        return HandleStartCode(packetEnd);
    }

    // Walks transport packets from the current position. Leaves `packetEnd` set when a packet holds the
    // start of a stream that is still wanted (the position is then at its start code); false when the
    // scan ends.
    bool ReadTransportPackets(std::optional<std::size_t>& packetEnd)
    {
        while (m_pos + 4 <= Size() && m_data[m_pos] == 0x47) {
            const std::size_t packet = m_pos;
            const int pid = ((m_data[packet + 1] & 0x1F) << 8) | m_data[packet + 2];
            if (pid >= 2 && pid <= 15) return true;
            m_transport = true;
            m_subtype = kMpeg2;
            const int adaptation = (m_data[packet + 3] >> 4) & 3;
            const std::size_t end = packet + 188;
            m_pos = packet + 4;
            if (adaptation == 2 || pid == 0 || pid == 1 || pid == 0x1FFF) {
                m_pos = end;
                continue;
            }
            if (adaptation == 3) m_pos += 1 + std::size_t(At(m_pos));
            // A stream the program map named is known by its type, others by their stream id.
            const auto known = m_streamTypes.find(pid);
            const std::uint8_t type = known == m_streamTypes.end() ? 0 : known->second;
            if (StartCodeAt(m_pos)) {
                const std::uint8_t id = m_data[m_pos + 3];
                const bool video = IsVideoType(type) || (type == 0 && id >= 0xE0 && id <= 0xEF);
                const bool audio = IsAudioType(type) || (type == 0 && id >= 0xC0 && id <= 0xDF);
                if ((video && !m_video) || (audio && !m_audio)) {
                    m_pesType = type;
                    packetEnd = end;
                    return true;
                }
                if (video || audio) {
                    m_pos = end;
                    continue;
                }
            }
            if (known != m_streamTypes.end()) {  // the rest of a stream's data: no table
                m_pos = end;
                continue;
            }
            const std::uint8_t pointer = U8();
            m_pos += pointer;
            if (U8() == 2 && pointer == 0) {
                ReadProgramMap(end);
                if (m_video && m_audio) return false;
            }
            m_pos = end;
        }
        return true;
    }

    // A program map section: the type of each elementary stream, by PID. A private stream type 0x80
    // to 0x8F announces AC-3 audio, whose own frames say what it is when the scan reaches them.
    void ReadProgramMap(std::size_t packetEnd)
    {
        const std::size_t sectionLength = BE16() & 0x3FF;
        const std::size_t sectionEnd = std::min(m_pos + sectionLength, packetEnd);
        m_pos += 7;
        std::size_t descriptors = BE16() & 0x3FF;
        while (m_pos + descriptors + 5 <= sectionEnd) {
            m_pos += descriptors;
            const std::uint8_t streamType = U8();
            const int pid = BE16() & 0x1FFF;
            descriptors = BE16() & 0xFFF;
            if (m_streamTypes.size() < kMaxStreamTypes) m_streamTypes[pid] = streamType;
            if (streamType >= 0x80 && streamType < 0x90) m_ac3Announced = true;
            if (IsVideoType(streamType) && !m_videoType) m_videoType = streamType;
        }
    }

    bool HandleStartCode(std::optional<std::size_t> packetEnd)
    {
        if (!packetEnd) m_pesType = 0;
        const std::uint8_t code = At(m_pos + 3);
        const std::size_t start = m_pos;
        m_pos += 4;
        if (code == 0xBA) {
            m_packSeen = true;
            if ((U8() >> 6) == 1) {
                m_subtype = kMpeg2;
                m_pos += 8;
                m_pos += U8() & 7;
            } else {
                m_subtype = kMpeg1;
                m_pos += 7;
            }
        } else if (code == 0xB9) {
            m_pos += 2;
        } else if (code == 0xB3 && !m_video && !m_audio) {
            const std::uint16_t length = BE16();
            const std::size_t next = m_pos + length;
            m_subtype = kMpeg1;
            m_elementary = true;
            m_pos = start;
            if (ParseSequenceHeader(start + length, false)) m_video = true;
            m_pos = next;
        } else if (code >= 0xE0 && code <= 0xEF && !m_video) {
            m_streamCode = 0x100u | code;
            if (m_subtype == 0) m_subtype = kMpeg2;
            const auto end = PesEnd(packetEnd);
            const std::size_t payload = m_pos;
            const std::size_t limit = end.value_or(Size());
            m_video = m_pesType == kH264Video ? ParseH264(limit) : ParseSequenceHeader(limit, true);
            if (!m_video && m_pesType == 0 && (m_transport || m_packSeen)) {
                // A systems stream without a program map to say: H.264 is known by its parameter set.
                m_pos = payload;
                m_video = ParseH264(limit);
            }
            m_pos = end ? *end : m_video ? m_pos : payload;
        } else if (code >= 0xC0 && code <= 0xDF && !m_audio) {
            if (m_streamCode == 0) m_streamCode = 0x100u | code;
            const auto end = PesEnd(packetEnd);
            const std::size_t payload = m_pos;
            SkipPesHeader();
            // The stream's own first frame, inside its packet: AAC in ADTS frames, or MPEG audio.
            const std::size_t limit = std::min(end.value_or(Size()), Size());
            m_audio = DescribeAdts(limit) || DescribeMpegAudio(limit);
            m_pos = end.value_or(payload);
        } else if (code == 0xBD || code == 0xBF) {
            const auto end = PesEnd(packetEnd);
            const std::size_t payload = m_pos;
            const std::size_t limit = std::min(end.value_or(Size()), Size());
            SkipPesHeader();
            // In a transport stream the program map names AC-3; in a program stream a first byte
            // names the substream.
            const std::uint8_t substream = m_pesType == kAc3Audio ? 0x80 : U8();
            const bool found = substream >= 0x80 && substream <= 0x87   ? DescribeAc3(limit)
                               : substream >= 0x88 && substream <= 0x8F ? DescribeDts()
                               : substream >= 0xA0 && substream <= 0xA7 ? DescribeLpcm()
                                                                        : false;
            if (found) m_audio = true;
            m_pos = end.value_or(payload);
        } else if (code >= 0xBA) {
            const std::size_t payload = m_pos + 2;
            m_pos = PesEnd(packetEnd).value_or(payload);
        }
        return true;
    }

    // Where a PES whose length comes next ends: its length, or the end of its transport packet. An
    // unbounded PES (length 0, as transport streams carry video) has no end to move to.
    std::optional<std::size_t> PesEnd(std::optional<std::size_t> packetEnd)
    {
        const std::uint16_t length = BE16();
        if (packetEnd) return packetEnd;
        if (length) return m_pos + length;
        return std::nullopt;
    }

    // Returns the PTS when the PES header carries one. MPEG-2 headers and the older MPEG-1 form.
    std::optional<std::uint64_t> SkipPesHeader()
    {
        const std::uint8_t first = At(m_pos);
        if ((first & 0xC0) == 0x80) {
            const std::uint8_t flags = At(m_pos + 1);
            const std::size_t end = m_pos + 3 + At(m_pos + 2);
            std::optional<std::uint64_t> pts;
            if (flags & 0x80 && m_pos + 8 <= Size()) pts = TimeStampAt(&m_data[m_pos + 3]);
            m_pos = end;
            return pts;
        }
        while (At(m_pos) == 0xFF && m_pos < Size()) ++m_pos;
        if ((At(m_pos) & 0xC0) == 0x40) m_pos += 2;
        const std::uint8_t marker = At(m_pos) >> 4;
        std::optional<std::uint64_t> pts;
        if ((marker == 2 || marker == 3) && m_pos + 5 <= Size()) pts = TimeStampAt(&m_data[m_pos]);
        m_pos += marker == 2 ? 5 : marker == 3 ? 10 : 1;
        return pts;
    }

    // The video sequence header within `limit`: picture size, frame rate, aspect, bit rate, and the
    // time code of the first group of pictures.
    bool ParseSequenceHeader(std::size_t limit, bool insidePes)
    {
        bool ptsFound = false;
        if (insidePes && (m_subtype == kMpeg2 || m_subtype == kAtsc)) {
            const std::uint8_t first = At(m_pos);
            if (first >= 0x40 && first <= 0x7F) {
                m_pos += 3;
            } else if (first >= 0x80 && first <= 0xBF) {
                const auto pts = SkipPesHeader();
                if (!pts) return false;
                m_firstPts = *pts;
                ptsFound = true;
            }
        }
        if (!SlideTo(0xB3, limit)) return false;
        m_pos += 4;
        const std::uint32_t f = BE32(), g = BE32();
        const int width = int(f >> 20), height = int((f >> 8) & 0xFFF), aspectCode = int((f >> 4) & 15);
        m_frameRateCode = int(f & 15);
        m_out.SetShort(MFI_PROP_WIDTH, width);
        m_out.SetShort(MFI_PROP_HEIGHT, height);
        if (m_frameRateCode < 9) {
            m_frameRate = kFrameRates[m_frameRateCode];
            m_out.SetDouble(MFI_PROP_FRAME_RATE, m_frameRate);
        }
        // 18 bits in units of 400 bit/s; all ones mark a variable rate, which has no figure.
        if (const std::uint32_t rate = (g >> 14) & 0x3FFFF; rate != kVariableBitrate)
            m_out.SetLong(MFI_PROP_VIDEO_BITRATE, std::int32_t(rate * 400));
        if (!insidePes) {
            if (g & 2) m_pos += 64;
            if (g & 1) m_pos += 64;
            if (Word(m_pos) == 0x1B5) {
                m_subtype = kMpeg2;
                m_pos += 4;
            }
        }
        double aspect = 0;
        if (m_subtype == kMpeg1 && aspectCode < 15 && height) aspect = kPelAspects[aspectCode] * width / height;
        if (m_subtype != kMpeg1) {
            static constexpr double kDisplayAspects[] = {0, 0, 4.0 / 3, 16.0 / 9, 2.2};
            aspect = aspectCode >= 2 && aspectCode <= 4 ? kDisplayAspects[aspectCode] : height ? double(width) / height : 0;
        }
        if (aspect != 0) m_out.SetDouble(MFI_PROP_ASPECT, aspect);
        if (ptsFound || !SlideTo(0xB8, limit)) return m_subtype != kMpeg1;
        m_pos += 4;
        m_firstGop = GopMilliseconds(BE32());
        return true;
    }

    std::int64_t GopMilliseconds(std::uint32_t t) const
    {
        std::int64_t ms = ((t >> 26) & 31) * 3'600'000LL + ((t >> 20) & 63) * 60'000LL + ((t >> 13) & 63) * 1000LL;
        if (m_frameRateCode >= 1 && m_frameRateCode <= 8)
            ms += std::int64_t(((t >> 7) & 63) * 1000 / kFrameRates[m_frameRateCode]);
        return ms;
    }

    // An H.264 stream's parameter set within `limit`, after the packet's header (whose time stamp is
    // the first).
    bool ParseH264(std::size_t limit)
    {
        if (const auto pts = SkipPesHeader()) m_firstPts = *pts;
        if (m_pos >= limit) return false;
        const auto sps = FindH264Sps(m_data.data() + m_pos, limit - m_pos);
        if (!sps) return false;
        m_out.SetShort(MFI_PROP_WIDTH, sps->width);
        m_out.SetShort(MFI_PROP_HEIGHT, sps->height);
        if (sps->frameRate > 0) {
            m_frameRate = sps->frameRate;
            m_out.SetDouble(MFI_PROP_FRAME_RATE, m_frameRate);
        }
        m_videoName = u"H.264";
        m_pos = limit;
        return true;
    }

    bool DescribeAdts(std::size_t limit)
    {
        for (std::size_t at = m_pos; at + 7 <= limit; ++at) {
            const auto h = ParseAdtsHeader(m_data.data() + at, limit - at);
            if (!h) continue;
            m_out.SetString(MFI_PROP_AUDIO_CODEC, u"AAC");
            win::WAVEFORMATEX wave;
            wave.nChannels = win::WORD(h->config.channels);
            wave.nSamplesPerSec = h->config.sampleRate;
            wave.wBitsPerSample = 16;
            m_out.SetWaveFormat(wave);
            return true;
        }
        return false;
    }

    bool DescribeMpegAudio(std::size_t limit)
    {
        const auto h = FindMpegAudioHeader(m_data.data(), limit, m_pos);
        if (!h) return false;
        m_out.SetString(MFI_PROP_AUDIO_CODEC, h->codecName());
        m_out.SetLong(MFI_PROP_AUDIO_BITRATE, h->bitrateKbps() * 1000);
        win::WAVEFORMATEX wave;
        wave.nChannels = h->mono() ? 1 : 2;
        wave.nSamplesPerSec = win::DWORD(h->sampleRate());
        wave.wBitsPerSample = 16;
        m_out.SetWaveFormat(wave);
        return true;
    }

    bool DescribeAc3(std::size_t limit)
    {
        for (; m_pos + 2 <= limit; ++m_pos)
            if (m_data[m_pos] == 0x0B && m_data[m_pos + 1] == 0x77) break;
        if (m_pos + 8 > limit) return false;
        // After the sync word and the check word: rate code (2 bits), frame size code (6), stream id
        // (5), service (3), coding mode (3), the mixing levels the mode has, the low-frequency channel.
        BitReader bits(m_data.data() + m_pos + 4, 4);
        const std::uint32_t rateCode = bits.Read(2), sizeCode = bits.Read(6);
        bits.SkipBits(8);
        const std::uint32_t mode = bits.Read(3);
        if ((mode & 1) && mode != 1) bits.SkipBits(2);
        if (mode & 4) bits.SkipBits(2);
        if (mode == 2) bits.SkipBits(2);
        const std::uint32_t lowFrequency = bits.Read(1);
        m_pos += 8;
        if ((sizeCode >> 1) >= 19) return false;
        static constexpr std::uint32_t kRates[4] = {48000, 44100, 32000, 0};
        win::WAVEFORMATEX wave;
        wave.nSamplesPerSec = kRates[rateCode];
        wave.nChannels = win::WORD(Ac3Channels(mode) + lowFrequency);
        wave.wBitsPerSample = 16;
        m_out.SetWaveFormat(wave);
        m_out.SetLong(MFI_PROP_AUDIO_BITRATE, std::int32_t(Ac3Bitrate(sizeCode >> 1)));
        m_out.SetString(MFI_PROP_AUDIO_CODEC, u"DOLBY_AC3");
        return true;
    }

    bool DescribeDts()
    {
        m_out.SetString(MFI_PROP_AUDIO_CODEC, u"DTS");
        return true;
    }

    bool DescribeLpcm()
    {
        m_pos += 4;
        const std::uint8_t v = U8();
        static constexpr int kBits[4] = {16, 20, 24, 0};
        win::WAVEFORMATEX wave;
        wave.wBitsPerSample = win::WORD(kBits[v >> 6]);
        wave.nSamplesPerSec = (v & 0x30) == 0 ? 48000 : (v & 0x30) == 0x10 ? 96000 : 0;
        wave.nChannels = win::WORD((v & 7) + 1);
        m_out.SetWaveFormat(wave);
        m_out.SetLong(MFI_PROP_AUDIO_BITRATE, std::int32_t(wave.nSamplesPerSec * wave.wBitsPerSample * wave.nChannels));
        m_out.SetString(MFI_PROP_AUDIO_CODEC, u"LPCM");
        return true;
    }

    // Reads windows at the end of the file backwards for the last group of pictures (and the pictures
    // after it) and, for MPEG-2 systems streams, the last time stamp of the first video stream.
    bool ScanEnd()
    {
        if (m_fileSize == 0) return false;
        const bool wantPts = (m_subtype == kMpeg2 || m_subtype == kAtsc) && !m_elementary && m_streamCode != 0;
        bool gop = false, pts = false;
        std::uint64_t start = m_fileSize > kEndWindow ? m_fileSize - kEndWindow : 0;
        std::uint64_t countedFrom = m_fileSize;  // windows overlap: each picture is counted once
        for (;;) {
            m_in.SeekTo(start);
            const std::vector<std::uint8_t> w = ReadBlock(m_in, kEndWindow);
            for (std::size_t i = w.size() >= 4 ? w.size() - 3 : 0; i-- > 0 && !pts;) {
                if (w[i] != 0 || w[i + 1] != 0 || w[i + 2] != 1) continue;
                const std::uint32_t code = 0x100u | w[i + 3];
                if (!gop && code == 0x100 && start + i < countedFrom) ++m_picturesAfterLastGop;
                if (!gop && code == 0x1B8 && i + 8 <= w.size()) {
                    m_lastGop = GopMilliseconds(LoadBE32(&w[i + 4]));
                    m_lastGopFound = gop = true;
                } else if (wantPts && code == m_streamCode && i + 14 <= w.size() && (w[i + 6] & 0xC0) == 0x80 &&
                           (w[i + 7] & 0x80)) {
                    m_lastPts = TimeStampAt(&w[i + 9]);
                    pts = true;
                }
                if (gop && !wantPts) break;
            }
            if (pts || (gop && !wantPts) || start == 0 || m_fileSize - start + kEndStep > kScanLimit) break;
            countedFrom = start;
            start = start > kEndStep ? start - kEndStep : 0;
        }
        return gop || pts;
    }

    win::HRESULT Finish()
    {
        if (m_subtype == 0 || !(m_video || m_audio)) {
            if (m_subtype == 0 || !FoundPacketSize()) return EqualsIgnoringCase(ExtensionOf(m_in.Path()), u"EVO") ? win::S_OK : win::E_FAIL;
        } else {
            FoundPacketSize();
        }
        bool durationSet = false;
        if (ScanEnd()) {
            // Both spans end where the last picture starts: the pictures shown from there are added.
            const double frame = m_frameRate > 0 ? 1000 / m_frameRate : 0;
            std::int64_t g = m_lastGop - m_firstGop;
            if (g > kLongestGopTime || g < 0) g = 0;
            if (g > 0 || m_lastGopFound) g += std::int64_t(m_picturesAfterLastGop * frame + 0.5);
            const std::int64_t p = m_firstPts && m_lastPts
                                       ? std::int64_t((*m_lastPts + kPtsWrap - *m_firstPts) % kPtsWrap / 90 + frame + 0.5)
                                       : 0;
            const std::int64_t duration = m_subtype != kMpeg1 && p > g ? p : g;
            if (duration > 0) {
                m_out.SetLong(MFI_PROP_DURATION, ClampToInt32(duration));
                durationSet = true;
            }
        }
        if (!durationSet) {
            const std::int64_t bitrate = m_out.Integer(MFI_PROP_VIDEO_BITRATE).value_or(0);
            if (bitrate > 0) m_out.SetLong(MFI_PROP_DURATION, ClampToInt32(std::int64_t(m_fileSize * 8000 / std::uint64_t(bitrate))));
        }
        m_out.SetLong(MFI_PROP_MEDIA_TYPE, mediatype::MpegStream);
        m_out.SetLong(MFI_PROP_SUBTYPE, m_subtype);
        if (m_video) {
            const char16_t* named = VideoTypeName(m_videoType);
            m_out.SetString(MFI_PROP_VIDEO_CODEC, !m_videoName.empty() ? m_videoName.c_str()
                                                  : named            ? named
                                                  : m_subtype == kMpeg1 ? u"MPEG-1"
                                                                        : u"MPEG-2");
            m_out.SetFlag(MFI_PROP_HAS_VIDEO, true);
        }
        if (!m_audio && m_ac3Announced) {  // announced by the program map, its frames not reached
            m_audio = true;
            m_out.SetString(MFI_PROP_AUDIO_CODEC, u"DOLBY_AC3");
            win::WAVEFORMATEX wave;
            wave.nChannels = 2;
            wave.nSamplesPerSec = 48000;
            m_out.SetWaveFormat(wave);
        }
        if (m_audio) m_out.SetFlag(MFI_PROP_HAS_AUDIO, true);
        if (m_packetSize) {
            for (int id : {MFI_PROP_WIDTH, MFI_PROP_HEIGHT})
                if (m_out.Integer(id).value_or(0) == 0) m_out.SetShort(id, 1);
            if (m_out.Integer(MFI_PROP_FRAME_COUNT).value_or(0) == 0) m_out.SetLong(MFI_PROP_FRAME_COUNT, 1000);
        }
        return win::S_OK;
    }

    // The transport packet-size search, run once: a packet size makes the file a transport stream
    // with video, typed 103 when it carries ATSC tables.
    bool FoundPacketSize()
    {
        if (m_packetSizeSearched) return m_packetSize.has_value();
        m_packetSizeSearched = true;
        m_packetSize = FindTransportPacketSize(m_data.data(), Size());
        if (!m_packetSize) return false;
        m_video = true;
        m_transport = true;
        m_subtype = CarriesAtscTables(m_data.data(), Size(), *m_packetSize) ? kAtsc : kMpeg2;
        return true;
    }

    MediaFileParser& m_out;
    MfiReader& m_in;
    std::uint64_t m_fileSize = 0;
    std::vector<std::uint8_t> m_data;  // the scanned start of the file
    std::size_t m_pos = 0;
    bool m_video = false, m_audio = false;
    int m_subtype = 0;
    bool m_transport = false;
    bool m_packSeen = false;
    bool m_elementary = false;
    std::uint32_t m_streamCode = 0;  // the first video (or audio) stream's start code
    int m_frameRateCode = 0;
    double m_frameRate = 0;
    bool m_lastGopFound = false;
    int m_picturesAfterLastGop = 0;
    std::map<int, std::uint8_t> m_streamTypes;  // by PID, from the program map
    std::uint8_t m_pesType = 0;                 // the program map's type of the packet being read
    std::uint8_t m_videoType = 0;               // the program map's first video type
    bool m_ac3Announced = false;
    std::u16string m_videoName;                 // the video codec, when it is not MPEG video
    std::int64_t m_firstGop = 0, m_lastGop = 0;
    std::optional<std::uint64_t> m_firstPts, m_lastPts;
    std::optional<int> m_packetSize;
    bool m_packetSizeSearched = false;
};

}  // namespace

win::HRESULT ScanMpegStream(MediaFileParser& out, MfiReader& in) { return MpegScan(out, in).Run(); }

std::optional<int> FindTransportPacketSize(const std::uint8_t* data, std::size_t size)
{
    for (const int stride : {188, 192, 204, 208}) {
        for (std::size_t at = 0; at < kPacketSearchBytes && at + 2080 < size; ++at) {
            int k = 0;
            while (k < 11 && data[at + std::size_t(k * stride)] == 0x47) ++k;
            if (k == 11) return stride;
        }
    }
    return std::nullopt;
}

bool CarriesAtscTables(const std::uint8_t* data, std::size_t size, int packetSize)
{
    size = std::min(size, kScanLimit);
    if (packetSize < 188 || size <= 188) return false;
    static constexpr char kMarker[] = "Veltrane";
    int counted = 0;
    for (std::size_t at = 0; at < size && size - at > 188;) {
        const std::uint8_t* p = data + at;
        if (p[0] != 0x47) {
            ++at;
            continue;
        }
        at += std::size_t(packetSize);
        if (p[1] & 0x80) continue;  // transport error
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        const bool start = p[1] & 0x40, payload = p[3] & 0x10;
        if (pid == 0x1FFB) {
            std::size_t offset = 4;
            if (p[3] & 0x20) offset += 1 + std::size_t(p[4]);
            if (!start || !payload || offset > 187) {
                ++counted;
                continue;
            }
            offset += 1;  // the pointer field
            if (offset + 1 < 188 && p[offset] >= 0xC7 && p[offset] <= 0xCA && p[offset + 1] >= 0xF0) return true;
        } else if (pid == 0x1FFF && start && p[3] == 0x10 && p[4] == 0 && p[5] == 0xFE &&
                   std::memcmp(p + 6, kMarker, sizeof kMarker - 1) == 0) {
            return true;
        }
    }
    return counted > 2;
}
