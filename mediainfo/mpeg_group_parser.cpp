// MPEG program, transport and elementary streams. A file with a path is analysed by the media analysis
// library MediaInfoLib when it is installed; otherwise by the MPEG parser library Demuxta when that is
// installed, else by our own scan of the stream.
#include "mediainfo/demuxta_library.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_info_engine.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/mpeg_stream_scan.h"
#include "mediainfo/parser_factory.h"
#include "mediainfo/program_file.h"
#include "mediainfo/utf.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kMaxFormatText = 259;

// MediaInfoLib's names of what this parser is for: program and transport streams (also in their Blu-ray
// forms) and elementary MPEG video. It opens any readable file, and names MP4 ("MPEG-4") and MP3 ("MPEG
// Audio") files with the same word, so its answer counts only for these.
constexpr std::u16string_view kMpegFamilyFormats[] = {u"MPEG-PS", u"MPEG-TS", u"MPEG Video", u"BDAV", u"BDMV"};

// The number at the start of a text (digits, and for doubles a decimal point), or 0.
template <typename T>
T NumberAt(const std::string& text, std::size_t* used = nullptr)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (used) *used = error == std::errc() ? std::size_t(end - text.data()) : 0;
    return error == std::errc() ? value : T{};
}

// Our own analysis as a parser of its own, whose findings complete another's.
class OwnScan final : public MediaFileParser {
public:
    win::HRESULT Parse(MfiReader& in) override { return ScanMpegStream(*this, in); }
};

class MpegGroupParser final : public MediaFileParser {
public:
    MpegGroupParser()
    {
        SetFlag(MFI_PROP_SEEKABLE, true);
        SetFlag(MFI_PROP_HAS_VIDEO, false);
        SetFlag(MFI_PROP_HAS_AUDIO, false);
    }

    win::HRESULT Parse(MfiReader& in) override
    {
        // Both analyses search for short sync patterns, which programs hold by chance.
        std::uint8_t head[4] = {};
        in.SeekTo(0);
        if (IsProgramFile(in, head, ReadBytes(in, head, sizeof head))) return win::E_FAIL;
        if (!in.Path().empty()) {
            if (const MediaInfoEngine* engine = MediaInfoEngine::Get()) {
                if (ReadWithEngine(*engine, in.Path()) != win::S_OK) return win::E_FAIL;
                CompleteFromOwnScan(in);
                return win::S_OK;
            }
        }
        if (const DemuxtaLibrary* demuxta = DemuxtaLibrary::Get()) return demuxta->Describe(*this, in);
        return ScanMpegStream(*this, in);
    }

private:
    win::HRESULT ReadWithEngine(const MediaInfoEngine& engine, std::u16string_view path)
    {
        using Kind = MediaInfoEngine::StreamKind;
        const MediaInfoEngine::Session mi(engine, path);
        std::u16string format = mi.Text(Kind::General, "Format");
        format.resize(std::min(format.size(), kMaxFormatText));
        const auto number = [&](Kind kind, const char* parameter) {
            return NumberAt<int>(Utf16ToUtf8(mi.Text(kind, parameter)));
        };
        const bool mpegFamily = std::find(std::begin(kMpegFamilyFormats), std::end(kMpegFamilyFormats), format) !=
                                std::end(kMpegFamilyFormats);
        if (!mi.Opened() || !mpegFamily ||
            (number(Kind::Video, "StreamCount") == 0 && number(Kind::Audio, "StreamCount") == 0))
            return win::E_FAIL;
        // Texts that the library has left empty in some versions fall back to their neighbours.
        const auto textOr = [&](Kind kind, const char* parameter, const char* fallback) {
            std::u16string text = mi.Text(kind, parameter);
            return text.empty() ? mi.Text(kind, fallback) : text;
        };

        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::MpegStream);
        SetLong(MFI_PROP_SUBTYPE, mi.Text(Kind::Video, "Format_Version") == u"Version 1" ? 100 : 101);
        SetShort(MFI_PROP_WIDTH, number(Kind::Video, "Width"));
        SetShort(MFI_PROP_HEIGHT, number(Kind::Video, "Height"));
        const double frameRate = NumberAt<double>(Utf16ToUtf8(mi.Text(Kind::Video, "FrameRate")));
        SetDouble(MFI_PROP_FRAME_RATE, frameRate);
        const std::string aspect = Utf16ToUtf8(mi.Text(Kind::Video, "DisplayAspectRatio/String"));
        std::size_t used = 0;
        const int x = NumberAt<int>(aspect, &used);
        if (used && used < aspect.size() && aspect[used] == ':') {
            std::size_t usedY = 0;
            const int y = NumberAt<int>(aspect.substr(used + 1), &usedY);
            if (usedY && y != 0) SetDouble(MFI_PROP_ASPECT, double(x) / y);
        }
        const int duration = number(Kind::General, "Duration");
        SetLong(MFI_PROP_DURATION, duration);
        SetLong(MFI_PROP_FRAME_COUNT, ClampToInt32(std::int64_t(duration / 1000) * TruncateToInt32(frameRate)));
        SetLong(MFI_PROP_VIDEO_BITRATE, number(Kind::Video, "BitRate"));
        SetLong(MFI_PROP_AUDIO_BITRATE, number(Kind::Audio, "BitRate"));
        if (number(Kind::Video, "StreamCount") != 0) SetFlag(MFI_PROP_HAS_VIDEO, true);
        if (number(Kind::Audio, "StreamCount") != 0) SetFlag(MFI_PROP_HAS_AUDIO, true);
        if (const auto codec = textOr(Kind::Video, "Codec/String", "Format"); !codec.empty())
            SetString(MFI_PROP_VIDEO_CODEC, codec);
        if (const auto codec = textOr(Kind::Audio, "Codec/String", "Format"); !codec.empty())
            SetString(MFI_PROP_AUDIO_CODEC, codec);
        win::WAVEFORMATEX wave;
        wave.nChannels = win::WORD(number(Kind::Audio, "Channel(s)"));
        wave.nSamplesPerSec = win::DWORD(number(Kind::Audio, "SamplingRate"));
        wave.wBitsPerSample = win::WORD(NumberAt<int>(Utf16ToUtf8(textOr(Kind::Audio, "Resolution", "BitDepth"))));
        SetWaveFormat(wave);
        return win::S_OK;
    }

    // MediaInfoLib leaves some figures out (the frame rate of short H.264 streams, the rates of
    // transport streams): our own analysis gives those.
    void CompleteFromOwnScan(MfiReader& in)
    {
        OwnScan scan;
        if (!in.SeekTo(0) || scan.Parse(in) != win::S_OK) return;
        const auto missing = [this](int id) { return Integer(id).value_or(0) <= 0; };
        for (const int id : {MFI_PROP_DURATION, MFI_PROP_VIDEO_BITRATE, MFI_PROP_AUDIO_BITRATE})
            if (missing(id) && scan.Integer(id).value_or(0) > 0) SetLong(id, ClampToInt32(*scan.Integer(id)));
        const double frameRate = Double(MFI_PROP_FRAME_RATE).value_or(0);
        if (frameRate <= 0 && scan.Double(MFI_PROP_FRAME_RATE).value_or(0) > 0) {
            SetDouble(MFI_PROP_FRAME_RATE, *scan.Double(MFI_PROP_FRAME_RATE));
            SetLong(MFI_PROP_FRAME_COUNT, ClampToInt32(Integer(MFI_PROP_DURATION).value_or(0) / 1000 *
                                                      TruncateToInt32(*scan.Double(MFI_PROP_FRAME_RATE))));
        }
    }
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeMpegGroupParser(int, int) { return std::make_unique<MpegGroupParser>(); }
