// FLAC files: the stream marker "fLaC" near the start and the STREAMINFO block after it give the
// sample format and the duration.
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint32_t kBlockBytes = 1024;
constexpr std::uint64_t kSearchBytes = 131'072;

class FlacParser final : public MediaFileParser {
public:
    FlacParser()
    {
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::Flac);
        SetFlag(MFI_PROP_SEEKABLE, true);
        SetFlag(MFI_PROP_HAS_VIDEO, false);
        SetFlag(MFI_PROP_HAS_AUDIO, true);
    }

    win::HRESULT Parse(MfiReader& in) override
    {
        const auto marker = FindMarker(in);
        std::uint8_t s[64];
        if (!marker || !in.SeekTo(*marker) || ReadBytes(in, s, sizeof s) != sizeof s) return win::E_FAIL;
        // The marker, the block header, then STREAMINFO: block and frame sizes, and from byte 18 the
        // 20-bit sample rate, 3 bits of channels - 1, 5 bits of bits per sample - 1, 36 bits of samples.
        const std::uint32_t rate = (std::uint32_t(s[18]) << 12) | (std::uint32_t(s[19]) << 4) | (s[20] >> 4);
        const int channels = ((s[20] >> 1) & 7) + 1;
        const int bits = (((s[20] & 1) << 4) | (s[21] >> 4)) + 1;
        const std::uint64_t samples = LoadWord(s + 22);
        const std::int64_t duration = rate ? std::int64_t(samples * 1000 / rate) : 0;

        win::WAVEFORMATEX wave;
        wave.nChannels = win::WORD(channels);
        wave.nSamplesPerSec = rate;
        wave.wBitsPerSample = win::WORD(bits);
        SetWaveFormat(wave);
        SetLong(MFI_PROP_DURATION, ClampToInt32(duration));
        SetLong(MFI_PROP_AUDIO_DURATION, ClampToInt32(duration));
        return win::S_OK;
    }

private:
    static std::uint64_t LoadWord(const std::uint8_t* p)
    {
        return (std::uint64_t(p[0]) << 24) | (std::uint64_t(p[1]) << 16) | (std::uint64_t(p[2]) << 8) | p[3];
    }

    // The offset of the marker within the first 128 KiB, searched block by block (a marker split
    // across two blocks is not seen). The last block of a short file is searched as far as it goes.
    static std::optional<std::uint64_t> FindMarker(MfiReader& in)
    {
        std::uint8_t block[kBlockBytes];
        for (std::uint64_t at = 0; at < kSearchBytes; at += kBlockBytes) {
            if (!in.SeekTo(at)) return std::nullopt;
            const std::uint32_t got = ReadBytes(in, block, kBlockBytes);
            for (std::uint32_t i = 0; i + 4 <= got; ++i)
                if (std::memcmp(block + i, "fLaC", 4) == 0) return at + i;
            if (got < kBlockBytes) return std::nullopt;
        }
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeFlacParser(int, int) { return std::make_unique<FlacParser>(); }
