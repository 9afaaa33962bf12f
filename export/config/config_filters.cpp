/*
 * Keeps the settings that callers push into encoder, writer and multiplexer filters, and
 * translates the encoders' settings into FFmpeg track formats. A caller sets an encoder through
 * its parameter interface, then has IEncoderTrack apply the result to a format that already
 * describes the source; a rate or GOP left at zero does not overwrite the format's own. The
 * parameters an encoder holds are written and read under one mutex per filter. The writers and the
 * multiplexer check or keep what they are given and take no part in the translation.
 * RegisterConfigFilters enters the classes in the registry, each with a factory that builds its
 * filter.
 */
#include "export/config/config_filters.h"

#include "export/config/config_interfaces.h"
#include "platform/dshow/filter_base.h"
#include "platform/dshow/registry.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>

namespace encodrix::config {
namespace {

using namespace dshow;

// A filter that only holds configuration: no pins.
class ConfigFilter : public BaseFilter {
public:
    using BaseFilter::BaseFilter;
    int GetPinCount() override { return 0; }
    BasePin* GetPin(int) override { return nullptr; }

protected:
    // The encoder filters hold this both while storing parameters and while applying them, so a
    // track format is filled from one complete configuration and not from a mix of an old and a
    // new one.
    std::mutex m_configLock;
};

// The quality (0..100) that stands for an encoder's quality class.
int QualityOfClass(std::int32_t qualityClass)
{
    // Classes above 2 count as high and negative ones as low, so the result is one of 90, 65 and
    // 40 for whatever value a block carries.
    return qualityClass >= 2 ? 90 : qualityClass == 1 ? 65 : 40;
}

// The file a sink filter is given, shared by the writer and multiplexer filters.
class FileName {
public:
    // The text is copied, so the caller may free its buffer after the call. A null name is refused
    // and the earlier name stays.
    HRESULT set(const char16_t* name)
    {
        if (!name) return E_POINTER;
        m_name = name;
        return S_OK;
    }
    // Before a name has been set this succeeds with an empty string. A failed allocation leaves
    // the caller's pointer as it was.
    HRESULT get(char16_t** out) const
    {
        if (!out) return E_POINTER;
        // The extra unit is for the terminating zero: a name of five units takes 12 bytes.
        auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((m_name.size() + 1) * sizeof(char16_t)));
        if (!copy) return E_OUTOFMEMORY;
        std::copy(m_name.begin(), m_name.end(), copy);
        copy[m_name.size()] = 0;
        *out = copy;
        return S_OK;
    }

private:
    std::u16string m_name;
};

// --- the MPEG writer -------------------------------------------------------------------------------

class MpegWriterFilter final : public Extends<ConfigFilter, IVelMpegParams, IVelMpegMuxMode, IVelMpegFlags> {
public:
    // A fresh block is all zero except its first four bytes, which hold the block's own size, 188.
    explicit MpegWriterFilter(const CLSID& clsid) : Extends(clsid) { std::memcpy(m_block.data(), &kMpegBlockBytes, 4); }

    // The room is clamped before the copy, since a negative count turned into a size would be
    // huge: 500 becomes 188, 100 copies the first 100 bytes, and -1 copies nothing. The count
    // written back tells the caller how much it got.
    HRESULT GetParameterBlock(BYTE* block, LONG* bytes) override
    {
        if (!block || !bytes) return E_POINTER;
        std::lock_guard lock(m_configLock);
        *bytes = std::clamp<LONG>(*bytes, 0, kMpegBlockBytes);
        std::memcpy(block, m_block.data(), std::size_t(*bytes));
        return S_OK;
    }
    HRESULT SetParameterBlock(const BYTE* block, LONG bytes) override
    {
        if (!block) return E_POINTER;
        if (bytes <= 0 || bytes > kMpegBlockBytes) return E_INVALIDARG;
        std::lock_guard lock(m_configLock);
        // A block shorter than 188 bytes replaces just the leading part; the bytes after it keep
        // their earlier values.
        std::memcpy(m_block.data(), block, std::size_t(bytes));
        return S_OK;
    }
    // This call and the two after it accept their values without keeping them, so
    // GetParameterBlock does not reflect them.
    HRESULT SetStreams(LONG, LONG) override { return S_OK; }
    HRESULT SetMuxMode(LONG) override { return S_OK; }
    HRESULT SetFlag(LONG, LONG) override { return S_OK; }

private:
    std::array<BYTE, kMpegBlockBytes> m_block{};
};

// --- the AVI writer --------------------------------------------------------------------------------

class AviWriterFilter final : public Extends<ConfigFilter, IFileSinkFilter, IVelAviWriter> {
public:
    using Extends::Extends;
    HRESULT SetFileName(const char16_t* name, const MediaType*) override { return m_file.set(name); }
    HRESULT GetCurFile(char16_t** name, MediaType*) override { return m_file.get(name); }
    // The mode is checked against the range 0 to 2 and not kept.
    HRESULT SetIndexMode(LONG mode) override { return mode >= 0 && mode <= 2 ? S_OK : E_INVALIDARG; }

private:
    FileName m_file;
};

// --- the video encoders ----------------------------------------------------------------------------

// The professional MPEG-4 and H.264 encoders share a class and an interface; the block's kind says
// which one a caller configures. The plain H.264 encoder takes the same block.
class EncoderBlockFilter final : public Extends<ConfigFilter, IEncoderTrack, IVelEncoderParams> {
public:
    // The default kind decides which encoder ApplyVideo names as long as no block has been set;
    // afterwards the kind in the caller's block decides.
    EncoderBlockFilter(const CLSID& clsid, std::uint32_t defaultKind) : Extends(clsid) { m_block.kind = defaultKind; }

    HRESULT GetParameters(BYTE* block, LONG bytes) override
    {
        if (!block) return E_POINTER;
        if (bytes < LONG(sizeof(VelEncoderBlock))) return E_INVALIDARG;
        // The caller's header has to be read before the buffer is cleared below. Its version, size
        // and kind are echoed back in place of the stored ones, while the other fields come from
        // the filter; the stored block itself does not change.
        VelEncoderBlock header;
        std::memcpy(&header, block, sizeof header);
        std::lock_guard lock(m_configLock);
        VelEncoderBlock current = m_block;
        current.version = header.version;
        current.size = header.size;
        current.kind = header.kind;
        // The caller's buffer may be larger than the structure, as the 1504-byte form is; the part
        // beyond the known fields is returned as zeros.
        std::memset(block, 0, std::size_t(bytes));
        std::memcpy(block, &current, sizeof current);
        return S_OK;
    }
    HRESULT SetParameters(const BYTE* block, LONG bytes) override
    {
        if (!block) return E_POINTER;
        if (bytes < LONG(sizeof(VelEncoderBlock))) return E_INVALIDARG;
        // The bytes are copied into a local structure, which also spares the caller's buffer any
        // alignment demand. The kind is checked there first, so a refused block leaves the stored
        // configuration intact. Bytes beyond the structure are ignored.
        VelEncoderBlock next;
        std::memcpy(&next, block, sizeof next);
        if (next.kind != kMpeg4BlockKind && next.kind != kH264BlockKind) return E_INVALIDARG;
        std::lock_guard lock(m_configLock);
        m_block = next;
        return S_OK;
    }
    HRESULT SetCodecTag(DWORD, LONG) override { return S_OK; }

    HRESULT ApplyVideo(mediasink::VideoFormat* format) override
    {
        if (!format) return E_POINTER;
        std::lock_guard lock(m_configLock);
        const bool h264 = m_block.kind == kH264BlockKind;
        format->encoder = h264 ? "libx264" : "mpeg4";
        // Rates are in thousands here: 1500 becomes 1,500,000 bits a second, computed in 64 bits.
        // This differs from the plain MPEG-4 block, whose rate is already in bits a second.
        if (m_block.bitRateKbps > 0) format->bitRate = std::int64_t(m_block.bitRateKbps) * 1000;
        if (m_block.maxBitRateKbps > 0) format->maxRate = std::int64_t(m_block.maxBitRateKbps) * 1000;
        if (m_block.gop > 0) format->gop = m_block.gop;
        if (h264) {
            // Any profile other than 77, zero included, ends up as baseline. Options are appended,
            // so applying the filter twice to one format adds them twice.
            format->options.emplace_back("profile", m_block.profile == 77 ? "main" : "baseline");
            // The level is stored as ten times its value: 41 gives "4.1" and 40 gives "4.0". With
            // zero no level option is added.
            if (m_block.level > 0)
                format->options.emplace_back("level", std::to_string(m_block.level / 10) + "." + std::to_string(m_block.level % 10));
        }
        return S_OK;
    }
    HRESULT ApplyAudio(mediasink::AudioFormat*) override { return E_NOTIMPL; }

private:
    VelEncoderBlock m_block;
};

// The block is stored as it arrives, whatever its field values; they are interpreted when
// ApplyVideo runs.
class Mp4EncoderFilter final : public Extends<ConfigFilter, IEncoderTrack, IVelMp4EncoderParams> {
public:
    using Extends::Extends;
    HRESULT GetParameters(BYTE* block, LONG bytes) override
    {
        if (!block) return E_POINTER;
        if (bytes < LONG(sizeof(VelMp4Block))) return E_INVALIDARG;
        std::lock_guard lock(m_configLock);
        // Exactly 68 bytes are written, and the rest of a larger buffer is left untouched, unlike
        // in EncoderBlockFilter.
        std::memcpy(block, &m_block, sizeof m_block);
        return S_OK;
    }
    HRESULT SetParameters(const BYTE* block, LONG bytes) override
    {
        if (!block) return E_POINTER;
        if (bytes < LONG(sizeof(VelMp4Block))) return E_INVALIDARG;
        std::lock_guard lock(m_configLock);
        std::memcpy(&m_block, block, sizeof m_block);
        return S_OK;
    }
    HRESULT SetEncoderOptions(LONG) override { return S_OK; }

    HRESULT ApplyVideo(mediasink::VideoFormat* format) override
    {
        if (!format) return E_POINTER;
        std::lock_guard lock(m_configLock);
        format->encoder = "mpeg4";
        if (m_block.gop > 0) format->gop = m_block.gop;
        // Rate and quality are alternatives: a positive rate wins and the class is ignored, while
        // a rate of 0 with class 2 sets quality 90 and leaves the format's own rate alone.
        if (m_block.bitRate > 0)
            format->bitRate = m_block.bitRate;  // kbps x 1024: bits a second
        else
            format->quality = QualityOfClass(m_block.qualityClass);
        return S_OK;
    }
    HRESULT ApplyAudio(mediasink::AudioFormat*) override { return E_NOTIMPL; }

private:
    VelMp4Block m_block;
};

class H263EncoderFilter final : public Extends<ConfigFilter, IEncoderTrack, IVelH263Params> {
public:
    using Extends::Extends;
    // The first argument, the frame rate, is not kept, so the track keeps the rate its format
    // already had.
    HRESULT SetParameters(LONG, LONG bitRate, LONG qualityClass) override
    {
        std::lock_guard lock(m_configLock);
        m_bitRate = bitRate;
        m_qualityClass = qualityClass;
        return S_OK;
    }
    HRESULT ApplyVideo(mediasink::VideoFormat* format) override
    {
        if (!format) return E_POINTER;
        std::lock_guard lock(m_configLock);
        // H.263 codes five picture sizes, whose pixels are 12:11: a picture of another size is
        // scaled to the smallest that holds it (the largest at most).
        const std::pair<int, int> standard[] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
        // Starting from the largest size covers pictures that none of the sizes can hold, such as
        // 1920x1080, which becomes 1408x1152.
        std::pair<int, int> size = standard[std::size(standard) - 1];
        // The first fit wins, so the table must stay in ascending order. For 320x240 the first two
        // sizes are too small and 352x288 is taken.
        for (const auto& candidate : standard) {
            if (candidate.first >= format->width && candidate.second >= format->height) {
                size = candidate;
                break;
            }
        }
        // A picture that already has a standard size keeps its own aspect as well; the 12:11 pixel
        // shape is set just when the size changes.
        if (size != std::pair{format->width, format->height}) {
            format->width = size.first;
            format->height = size.second;
            format->aspectNum = 12;
            format->aspectDen = 11;
        }
        format->encoder = "h263";
        if (m_bitRate > 0)
            format->bitRate = m_bitRate;
        else
            format->quality = QualityOfClass(m_qualityClass);
        return S_OK;
    }
    HRESULT ApplyAudio(mediasink::AudioFormat*) override { return E_NOTIMPL; }

private:
    LONG m_bitRate = 0;
    // Until parameters are set, the zero rate and this class make ApplyVideo ask for quality 65.
    LONG m_qualityClass = 1;
};

// --- the MP4 multiplexer ---------------------------------------------------------------------------

class Mp4MuxFilter final : public Extends<ConfigFilter, IFileSinkFilter, IVelMuxInfo, IVelMuxMode, IVelMuxVideoKind,
                                           IVelMuxVideoInfo, IVelMuxBrand> {
public:
    using Extends::Extends;
    HRESULT SetFileName(const char16_t* name, const MediaType*) override { return m_file.set(name); }
    HRESULT GetCurFile(char16_t** name, MediaType*) override { return m_file.get(name); }
    HRESULT SetStreamInfo(const BYTE* block, LONG bytes) override
    {
        if (!block) return E_POINTER;
        // The size is checked, but the contents are neither read nor stored. A longer block is
        // accepted.
        return bytes >= LONG(sizeof(VelMuxInfo)) ? S_OK : E_INVALIDARG;
    }
    HRESULT SetMode(LONG, LONG) override { return S_OK; }
    HRESULT SetVideoKind(LONG) override { return S_OK; }
    // Written as a positive test, the comparison also refuses a frame rate that is not a number.
    HRESULT SetVideoInfo(double frameRate, LONG, LONG) override { return frameRate > 0 ? S_OK : E_INVALIDARG; }
    HRESULT SetBrand(const char* major, const char* const* compatible, LONG count) override
    {
        // A null list is allowed when the count is zero or less; the major brand is required in
        // every case.
        if (!major || (count > 0 && !compatible)) return E_POINTER;
        return S_OK;
    }
    HRESULT SetUserText(const char16_t* text) override { return text ? S_OK : E_POINTER; }

private:
    FileName m_file;
};

// --- the MP3 encoders ------------------------------------------------------------------------------

// What both MP3 encoders are given: the stream's rate, channels and bit rate.
struct Mp3Config {
    int sampleRate = 0;  // 0: the source's
    int channels = 0;    // 0: the source's
    int kbps = 128;
};

// The sound track's own rate and channels describe the source; the encoded ones are set when the
// configuration asks for something different. With a 48,000 Hz source, 44,100 sets encodedRate,
// while 48,000 or 0 leaves it as it was.
void ApplyMp3(const Mp3Config& c, mediasink::AudioFormat* format)
{
    format->encoder = "libmp3lame";
    format->bitRate = std::int64_t(c.kbps) * 1000;
    if (c.sampleRate > 0 && c.sampleRate != format->sampleRate) format->encodedRate = c.sampleRate;
    if (c.channels > 0 && c.channels != format->channels) format->encodedChannels = c.channels;
}

// Both MP3 encoders: the configuration their interface sets, applied to the sound track.
template <class Params>
class Mp3Filter : public Extends<ConfigFilter, IEncoderTrack, Params> {
public:
    using Extends<ConfigFilter, IEncoderTrack, Params>::Extends;
    HRESULT ApplyVideo(mediasink::VideoFormat*) override { return E_NOTIMPL; }
    HRESULT ApplyAudio(mediasink::AudioFormat* format) override
    {
        if (!format) return E_POINTER;
        // The base class depends on a template parameter, so the member is found only through
        // this->.
        std::lock_guard lock(this->m_configLock);
        ApplyMp3(m_config, format);
        return S_OK;
    }

protected:
    // Replaces the whole configuration at once. The derived filters validate their arguments
    // before they call it, so a refused call keeps the previous values.
    HRESULT set(Mp3Config config)
    {
        std::lock_guard lock(this->m_configLock);
        m_config = config;
        return S_OK;
    }

private:
    Mp3Config m_config;
};

class VelMp3Filter final : public Mp3Filter<IVelMp3Params> {
public:
    using Mp3Filter::Mp3Filter;
    // Goes back to 128 kbps with the source's own rate and channels, dropping whatever was set
    // before.
    HRESULT UseDefaults() override { return set(Mp3Config{}); }
    HRESULT SetParameters(const LONG* values, LONG count) override
    {
        if (!values) return E_POINTER;
        // The count is tested first, which keeps the reads of values[1] and values[2] inside a
        // short array.
        if (count < 3 || values[2] <= 0 || values[1] <= 0) return E_INVALIDARG;
        // Values {3, 44100, 128} give mono at 44,100 Hz and 128 kbps; any mode other than 3 gives
        // two channels. Values after the third are ignored.
        return set(Mp3Config{int(values[1]), values[0] == 3 ? 1 : 2, int(values[2])});
    }
};

class MsMp3Filter final : public Mp3Filter<IMsMp3Params> {
public:
    using Mp3Filter::Mp3Filter;
    HRESULT SetParameters(LONG sampleRate, LONG kbps, LONG channels, LONG) override
    {
        if (sampleRate <= 0 || kbps <= 0 || channels < 1 || channels > 2) return E_INVALIDARG;
        // The order changes here: the interface passes the bit rate before the channels, while
        // Mp3Config has the channels first. Swapping them would still compile.
        return set(Mp3Config{int(sampleRate), int(channels), int(kbps)});
    }
};

// Builds a registry entry whose factory creates a new filter on each call. The extra arguments are
// captured by value, so the factory can outlive this call; EncoderBlockFilter uses them for its
// default kind. The merit keeps the filters out of automatic graph building, so they have to be
// asked for explicitly.
template <class Filter, class... Args>
FilterClass Class(const CLSID& clsid, const char* name, Args... args)
{
    return FilterClass{clsid, QString::fromLatin1(name), MERIT_DO_NOT_USE, {}, false,
                       [args...](const CLSID& id) { return ComPtr<IBaseFilter>(new Filter(id, args...)); }, {}};
}

}  // namespace

void RegisterConfigFilters()
{
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished registering, so each returns with
    // the classes in place.
    std::call_once(once, [] {
        const FilterClass classes[] = {
            Class<MpegWriterFilter>(CLSID_VelMpegWriter, "Veltrane MPEG Writer"),
            Class<MpegWriterFilter>(CLSID_VelMpeg2Writer, "Veltrane MPEG-2 Writer"),
            Class<MpegWriterFilter>(CLSID_VelMpegWriterFallback, "Veltrane MPEG Writer"),
            Class<AviWriterFilter>(CLSID_VelAviWriter, "Veltrane AVI Writer"),
            Class<EncoderBlockFilter>(CLSID_VelEncoderPro, "Veltrane Video Encoder", kMpeg4BlockKind),
            Class<EncoderBlockFilter>(CLSID_VelH264Encoder, "Veltrane H264 Encoder", kH264BlockKind),
            Class<Mp4EncoderFilter>(CLSID_VelMp4Encoder, "Veltrane MPEG4 Encoder"),
            Class<H263EncoderFilter>(CLSID_VelH263Encoder, "Veltrane H263 Encoder"),
            Class<Mp4MuxFilter>(CLSID_VelMp4Mux, "Veltrane MP4 Muxer"),
            Class<VelMp3Filter>(CLSID_VelMp3Encoder, "Veltrane MP3 Encoder"),
            Class<MsMp3Filter>(CLSID_MsMp3Encoder, "MPEG Layer-3"),
        };
        FilterRegistry& registry = FilterRegistry::instance();
        for (const FilterClass& filterClass : classes) {
            const FilterRegistry::Held held = registry.held(filterClass.clsid);
            // Each class is tested on its own, so one that is already present does not stop the
            // others from being added.
            if (!held.hidden && !registry.find(filterClass.clsid)) registry.add(filterClass);
        }
    });
}

}  // namespace encodrix::config
