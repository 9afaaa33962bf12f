/*
 * Creates encoder, multiplexer and writer filters by class id and translates a save setting into
 * each one's configuration calls. Make or MakeWith puts the new filter in the caller's `out`,
 * Interface queries it for a configuration interface, and the setting's values go in as a
 * parameter block or as plain arguments. The encoders that take a VelEncoderBlock share
 * ConfigureBlock, which reads the filter's current block first, so fields the setting does not
 * cover keep the filter's values. Work stops at the first failing step, and outside the AVI writer
 * a filter already made stays in `out`, so a failure code does not mean that `out` is empty.
 */
#include "export/config/encoder_config.h"

#include "export/config/config_filters.h"
#include "export/config/config_interfaces.h"
#include "export/config/filter_creation.h"
#include "export/mpeg_parameters.h"
#include "platform/win/utf16.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace encodrix {

using namespace config;
using dshow::HRESULT;

namespace {

// Makes the filter of a class: our configuration filters are registered first.
HRESULT Make(const dshow::CLSID& clsid, FilterOut* out)
{
    if (!out) return dshow::E_POINTER;
    // This runs before every creation, so the registration has to tolerate being repeated, and it
    // has to come first for CreateFilter to find those classes.
    RegisterConfigFilters();
    return CreateFilter(clsid, out);
}

// The filter's interface I, or E_NOINTERFACE with the filter left in `out`.
template <class I>
HRESULT Interface(const FilterOut& filter, dshow::ComPtr<I>* out)
{
    *out = dshow::QueryAs<I>(filter.get());
    // A null query result is the only sign of failure here, so whatever the filter's own reason
    // was, the caller sees E_NOINTERFACE.
    return *out ? dshow::S_OK : dshow::E_NOINTERFACE;
}

// Makes the filter of a class and asks for its configuration interface I.
template <class I>
HRESULT MakeWith(const dshow::CLSID& clsid, FilterOut* out, dshow::ComPtr<I>* params)
{
    const HRESULT hr = Make(clsid, out);
    // The two failures can be told apart by `*out`: CreateFilter nulls it before trying, while a
    // missing interface leaves the new filter in it. ConfigVelH264EncoderPro relies on this to
    // decide whether to fall back.
    return dshow::Failed(hr) ? hr : Interface(*out, params);
}

// A stream counts as present by its duration alone; a setting that names a compressor but has a
// zero duration has no such stream.
bool hasVideo(const tagSAVE_SETTING_EX& s) { return s.body.videoDurationMs > 0; }
bool hasAudio(const tagSAVE_SETTING_EX& s) { return s.body.audioDurationMs > 0; }

// The first and second 32-bit words of a record the setting points at, when it has one.
std::optional<std::int32_t> wordOf(const void* record, int index)
{
    // A missing record gives nullopt rather than 0, which lets callers treat "no record" and "word
    // is 0" differently.
    if (!record) return std::nullopt;
    std::int32_t word = 0;
    // memcpy avoids any alignment demand on the record. The index counts 32-bit words, so index 3
    // reads bytes 12 to 15; the record must reach that far, as no length is known here.
    std::memcpy(&word, static_cast<const std::uint8_t*>(record) + 4 * index, 4);
    return word;
}

// The display aspect: the setting's when both values are set, else width to height.
std::pair<std::int32_t, std::int32_t> displayAspect(const tagSAVE_SETTING_EX& s)
{
    // One value alone is not enough: 16 with 0 falls through to the picture size. That fallback is
    // not reduced, so a 1920 by 1080 picture gives 1920 and 1080, not 16 and 9.
    if (s.body.aspectX && s.aspectY) return {std::int32_t(s.body.aspectX), std::int32_t(s.aspectY)};
    return {s.body.width, s.body.height};
}

// The MPEG-4 profile: 1 for target 264, 2 for video encoder choice 2, else by the encoder options
// (second word 1 -> 3, 0 -> 2, other -> 0).
std::int32_t mpeg4Profile(const tagSAVE_SETTING_EX& s)
{
    // The order decides conflicts: target 264 gives 1 even when the encoder choice is 2, and the
    // options record is read only when neither applies.
    if (s.body.targetType == 264) return 1;
    if (s.body.videoEncoderChoice == 2) return 2;
    const std::optional<std::int32_t> word = wordOf(s.encoderOptions, 1);
    // No record gives 0, whereas a record whose second word is 0 gives 2.
    if (!word) return 0;
    return *word == 1 ? 3 : *word == 0 ? 2 : 0;
}

// Profile, level, mode and the 1.5 x maximum rate of the H.264 encoders, by target.
void fillH264(VelEncoderBlock& block, const tagSAVE_SETTING_EX& s)
{
    struct Form {
        std::int32_t profile, level, mode;
        bool maxRate;
    };
    const std::uint16_t target = s.body.targetType;
    // This form stays in force when no listed target matches and the options do not ask for
    // another. The profile and level are the H.264 numbers: 77 is Main, and a level is ten times
    // its usual name, so 41 is level 4.1.
    Form form{66, 10, 0, false};  // Baseline 1.0
    // The target is tested first, and the fourth word of the H.264 options counts only for targets
    // not listed. Target 268 with that word at 256 therefore still gets the rate limit.
    if (target == 264) form = {77, 20, 0, false};
    else if (target == 268) form = {77, 40, 0, true};
    else if (target == 269 || target == 270) form = {77, 41, 0, false};
    else if (target == 271 || target == 273) form = {77, 41, target == 271 ? 4098 : 4099, false};
    else if (wordOf(s.h264Options, 3) == 256) form = {77, 40, 0, false};
    block.profile = form.profile;
    block.level = form.level;
    block.mode = form.mode;
    // The multiplication comes before the division, so 2501 kbps gives 3751. For the other forms
    // the field keeps what the filter reported.
    if (form.maxRate) block.maxBitRateKbps = std::int32_t(s.body.videoBitRateKbps) * 3 / 2;
}

// Reads the block of `bytes` bytes, fills the setting's values in and writes it back.
template <class Fill>
HRESULT ConfigureBlock(IVelEncoderParams* params, LONG bytes, std::uint32_t kind, Fill fill)
{
    // VelEncoderBlock is only the front part of the buffer, so `bytes` must be at least its size.
    // Anything the filter returns beyond it goes back unchanged in SetParameters.
    std::vector<BYTE> raw(std::size_t(bytes), 0);
    VelEncoderBlock block;
    // Size and kind are written before the read as well, so the filter finds them in the buffer it
    // is asked to fill.
    block.size = std::uint32_t(bytes);
    block.kind = kind;
    std::memcpy(raw.data(), &block, sizeof block);
    HRESULT hr = params->GetParameters(raw.data(), bytes);
    if (dshow::Failed(hr)) return hr;
    std::memcpy(&block, raw.data(), sizeof block);
    // The read may have replaced the header fields, so they are set again before the setting's
    // values go in.
    block.version = 256;
    block.size = std::uint32_t(bytes);
    block.kind = kind;
    fill(block);
    std::memcpy(raw.data(), &block, sizeof block);
    return params->SetParameters(raw.data(), bytes);
}

// Fills the fields that the professional MPEG-4 and the H.264 encoders treat alike. The frame rate
// is left to the callers because one rounds it and the other does not.
void fillCommon(VelEncoderBlock& block, const tagSAVE_SETTING_EX& s)
{
    block.width = s.body.width;
    block.height = s.body.height;
    block.bitRateKbps = std::int32_t(s.body.videoBitRateKbps);
    std::tie(block.aspectX, block.aspectY) = displayAspect(s);
}

// Serves both H.264 encoders, which differ here only in class id and block size. The frame rate
// goes in unrounded, and the `gop` field is left as the filter reported it.
HRESULT ConfigureH264(FilterOut* out, const tagSAVE_SETTING_EX& s, const dshow::CLSID& clsid, LONG bytes)
{
    dshow::ComPtr<IVelEncoderParams> params;
    const HRESULT hr = MakeWith(clsid, out, &params);
    if (dshow::Failed(hr)) return hr;
    return ConfigureBlock(params.get(), bytes, kH264BlockKind, [&](VelEncoderBlock& block) {
        fillCommon(block, s);
        block.frameRate = s.body.frameRate;
        fillH264(block, s);
    });
}

// Hands back the filter only when configuring it succeeded.
HRESULT Release(FilterOut* out, HRESULT hr)
{
    // Only the AVI writer uses this. Assigning null drops the reference held in `out`, so its
    // callers never receive a half-configured filter.
    if (dshow::Failed(hr) && out) *out = nullptr;
    return hr;
}

}  // namespace

// For the encoders that take a class instead of the quality number itself: the plain MPEG-4 and
// the H.263 one. Both limits are exclusive, so 80 gives 1 and 50 gives 0.
int QualityClass(int quality)
{
    return quality > 80 ? 2 : quality > 50 ? 1 : 0;
}

HRESULT ConfigVelMpegWriter(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    const std::uint16_t index = s.body.compressorIndex;
    // Target 257 alone is not enough: with a compressor index outside this list, such as 1, the
    // MPEG-2 writer is made.
    const bool mpeg1 = s.body.targetType == 257 && (index == 0 || index == 2 || index == 16 || index == 17 || index == 18);
    HRESULT hr = Make(mpeg1 ? CLSID_VelMpegWriter : CLSID_VelMpeg2Writer, out);
    // The fallback is tried after any failure of the first class, and if it fails too, its code is
    // the one returned.
    if (dshow::Failed(hr)) hr = Make(CLSID_VelMpegWriterFallback, out);
    if (dshow::Failed(hr)) return hr;
    dshow::ComPtr<IVelMpegParams> params;
    hr = Interface(*out, &params);
    if (dshow::Failed(hr)) return hr;
    // The encoder's own block, overwritten by the setting's (the smaller of the two sizes).
    BYTE current[kMpegBlockBytes] = {};
    // The size goes in as the room in the buffer and comes back as the filter's own block size.
    LONG size = kMpegBlockBytes;
    hr = params->GetParameterBlock(current, &size);
    if (dshow::Failed(hr)) return hr;
    const MpegParameterBlock block = BuildMpegParameterBlock(s);
    // Keeps the copy inside the built block whatever the filter reports. If it reports 120 bytes,
    // only the first 120 of the setting's block are copied and set; a negative size becomes 0.
    size = std::clamp<LONG>(size, 0, LONG(block.size()));
    std::memcpy(current, block.data(), std::size_t(size));
    hr = params->SetParameterBlock(current, size);
    if (dshow::Failed(hr)) return hr;
    hr = params->SetStreams(hasVideo(s), hasAudio(s));
    if (dshow::Failed(hr)) return hr;
    // The multiplexing interface is asked for only when there are two streams to combine, so a
    // filter without it can still write a single stream.
    if (hasVideo(s) && hasAudio(s)) {
        dshow::ComPtr<IVelMpegMuxMode> mux;
        hr = Interface(*out, &mux);
        if (dshow::Succeeded(hr)) hr = mux->SetMuxMode(2);
        if (dshow::Failed(hr)) return hr;
    }
    // A missing record reads as 0, and only the lowest bit counts: 3 raises the flag, 2 does not.
    const bool flagged = (wordOf(s.extraRecord, 0).value_or(0) & 1) != 0;
    // Only the quarter turns matter here; a rotation of 180 does not set the flag by itself.
    if (s.rotation == 90 || s.rotation == 270 || flagged) {
        dshow::ComPtr<IVelMpegFlags> flags;
        hr = Interface(*out, &flags);
        if (dshow::Succeeded(hr)) hr = flags->SetFlag(1, 5);
    }
    return hr;
}

HRESULT ConfigVelAviWriter(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    HRESULT hr = Make(CLSID_VelAviWriter, out);
    if (dshow::Failed(hr)) return Release(out, hr);
    dshow::ComPtr<IFileSinkFilter> sink;
    hr = Interface(*out, &sink);
    if (dshow::Failed(hr)) return Release(out, hr);
    dshow::MediaType stream;
    stream.majortype = dshow::MEDIATYPE_Stream;
    stream.subtype = MEDIASUBTYPE_Avi;
    // The path is read with a bound of 260 units and rebuilt as a string, so c_str() ends in a
    // null even when the field is full.
    const std::u16string path = win::ToU16String(win::FromUtf16Field(s.body.path, 260));
    hr = sink->SetFileName(path.c_str(), &stream);
    if (dshow::Failed(hr)) return Release(out, hr);
    // This interface is required even when no index mode will be set; without it the whole
    // configuration fails.
    dshow::ComPtr<IVelAviWriter> writer;
    hr = Interface(*out, &writer);
    if (dshow::Failed(hr)) return Release(out, hr);
    // The second word is used only when the first is exactly 1; otherwise the writer keeps its own
    // index mode. Modes outside 0 to 2 become 0, so 3 is passed as 0.
    if (wordOf(s.extraRecord, 0) == 1) {
        const std::int32_t mode = wordOf(s.extraRecord, 1).value_or(0);
        hr = writer->SetIndexMode(mode >= 0 && mode <= 2 ? mode : 0);
    }
    return Release(out, hr);
}

HRESULT ConfigVelMP4EncoderPro(FilterOut* out, const tagSAVE_SETTING_EX& s, int* replaceable)
{
    if (replaceable) *replaceable = 1;
    HRESULT hr = Make(CLSID_VelEncoderPro, out);
    // Only a failed creation leads to the plain encoder. If the professional one is made but lacks
    // its interface or refuses the block, that failure is returned and `*replaceable` stays 1.
    if (dshow::Failed(hr)) {
        // The plain encoder in its place, which nothing replaces.
        if (replaceable) *replaceable = 0;
        return ConfigVelMP4Encoder(out, s);
    }
    dshow::ComPtr<IVelEncoderParams> params;
    hr = Interface(*out, &params);
    if (dshow::Failed(hr)) return hr;
    hr = ConfigureBlock(params.get(), kMpeg4ProBlockBytes, kMpeg4BlockKind, [&](VelEncoderBlock& block) {
        fillCommon(block, s);
        // This encoder gets a whole frame rate: 29.97 becomes 30 and 23.976 becomes 24.
        block.frameRate = double(int(s.body.frameRate + 0.5));
        block.gop = 30;
        // Uses the bit rate that fillCommon has just stored, so it must follow that call; 1000
        // kbps gives a maximum of 1500.
        block.maxBitRateKbps = block.bitRateKbps * 3 / 2;
        block.profile = mpeg4Profile(s);
    });
    if (dshow::Failed(hr)) return hr;
    // The first character sits in the lowest byte, so the tag reads in order in little-endian
    // memory.
    constexpr dshow::DWORD kXvid = 'X' | 'V' << 8 | 'I' << 16 | dshow::DWORD('D') << 24;
    return params->SetCodecTag(kXvid, 512);
}

HRESULT ConfigVelMP4Encoder(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    dshow::ComPtr<IVelMp4EncoderParams> params;
    HRESULT hr = MakeWith(CLSID_VelMp4Encoder, out, &params);
    if (dshow::Failed(hr)) return hr;
    VelMp4Block block;
    // The block is read first so that fields not set below go back with the encoder's own values.
    hr = params->GetParameters(reinterpret_cast<BYTE*>(&block), sizeof block);
    if (dshow::Failed(hr)) return hr;
    block.width = s.body.width;
    block.height = s.body.height;
    block.frameRate = std::int32_t(s.body.frameRate + 0.5);
    block.gop = 30;
    // Unlike the professional encoder's block, this field is not in kbps: 1000 becomes 1024000.
    block.bitRate = std::int32_t(s.body.videoBitRateKbps * 1024);
    block.qualityClass = QualityClass(s.body.quality);
    block.profile = mpeg4Profile(s);
    hr = params->SetParameters(reinterpret_cast<const BYTE*>(&block), sizeof block);
    if (dshow::Failed(hr)) return hr;
    // The options go in after the block has been accepted, and only when the setting has a record.
    // This is the record's first word; mpeg4Profile reads the second.
    if (const std::optional<std::int32_t> options = wordOf(s.encoderOptions, 0)) hr = params->SetEncoderOptions(*options);
    return hr;
}

HRESULT ConfigVelH264EncoderPro(FilterOut* out, const tagSAVE_SETTING_EX& s, int* replaceable)
{
    if (replaceable) *replaceable = 1;
    const HRESULT hr = ConfigureH264(out, s, CLSID_VelEncoderPro, kH264ProBlockBytes);
    // A filter in `*out` means creation worked and a later step failed, so that failure is
    // returned. Only an empty `*out` leads to the plain encoder.
    if (dshow::Succeeded(hr) || *out) return hr;
    if (replaceable) *replaceable = 0;
    return ConfigVelH264Encoder(out, s);
}

HRESULT ConfigVelH264Encoder(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    return ConfigureH264(out, s, CLSID_VelH264Encoder, kH264BlockBytes);
}

HRESULT ConfigVelH263Encoder(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    dshow::ComPtr<IVelH263Params> params;
    HRESULT hr = MakeWith(CLSID_VelH263Encoder, out, &params);
    if (dshow::Failed(hr)) return hr;
    // This encoder takes its values as arguments, with no picture size among them. The frame rate
    // is rounded to a whole number and the bit rate is multiplied by 1024, as for the plain MPEG-4
    // encoder.
    return params->SetParameters(LONG(s.body.frameRate + 0.5), LONG(s.body.videoBitRateKbps * 1024),
                                 QualityClass(s.body.quality));
}

HRESULT ConfigVelMp4Mux(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    dshow::ComPtr<IFileSinkFilter> sink;
    HRESULT hr = MakeWith(CLSID_VelMp4Mux, out, &sink);
    if (dshow::Failed(hr)) return hr;
    const std::u16string path = win::ToU16String(win::FromUtf16Field(s.body.path, 260));
    // No media type is given with the path, unlike for the AVI writer.
    hr = sink->SetFileName(path.c_str(), nullptr);
    if (dshow::Failed(hr)) return hr;
    const std::uint16_t target = s.body.targetType;
    // These targets return from inside this branch, so the stream information, mode, video kind
    // and user text below are never set for them.
    if (target == 269 || target == 271 || target == 273) {
        // The broadcast forms: the picture's rate and aspect, and their brands.
        dshow::ComPtr<IVelMuxVideoInfo> video;
        hr = Interface(*out, &video);
        // Only exactly 16 and 9 count as wide. Every other pair, unset values included, is passed
        // as 4 and 3, with no recourse to the picture size as in displayAspect.
        const bool wide = s.body.aspectX == 16 && s.aspectY == 9;
        if (dshow::Succeeded(hr)) hr = video->SetVideoInfo(s.body.frameRate, wide ? 16 : 4, wide ? 9 : 3);
        if (dshow::Failed(hr)) return hr;
        dshow::ComPtr<IVelMuxBrand> brand;
        hr = Interface(*out, &brand);
        const char* const compatible[] = {"isom"};
        if (dshow::Succeeded(hr)) hr = brand->SetBrand("mp4 ", compatible, 1);
        return hr;
    }
    VelMuxInfo info;
    info.videoKbps = std::int32_t(s.body.videoBitRateKbps);
    info.audioKbps = std::int32_t(s.body.audioBitRateKbps);
    // The whole name arrays are copied, terminators included, so the arrays in VelMuxInfo must be
    // at least as long as the setting's.
    std::copy(std::begin(s.body.videoCompressor), std::end(s.body.videoCompressor), info.videoCompressor);
    std::copy(std::begin(s.body.audioCompressor), std::end(s.body.audioCompressor), info.audioCompressor);
    dshow::ComPtr<IVelMuxInfo> streams;
    hr = Interface(*out, &streams);
    if (dshow::Succeeded(hr)) hr = streams->SetStreamInfo(reinterpret_cast<const BYTE*>(&info), sizeof info);
    if (dshow::Failed(hr)) return hr;
    dshow::ComPtr<IVelMuxMode> mode;
    hr = Interface(*out, &mode);
    if (dshow::Succeeded(hr)) hr = mode->SetMode(2, 2);
    if (dshow::Failed(hr)) return hr;
    if (s.body.videoEncoderChoice == 5) {
        dshow::ComPtr<IVelMuxVideoKind> kind;
        hr = Interface(*out, &kind);
        if (dshow::Succeeded(hr)) hr = kind->SetVideoKind(101);
        if (dshow::Failed(hr)) return hr;
    }
    if (target == 264 && s.multiplexerText) {
        // The record's text from its fifth byte on.
        dshow::ComPtr<IVelMuxBrand> brand;
        hr = Interface(*out, &brand);
        if (dshow::Succeeded(hr)) {
            // Only a pointer is handed on, with no length, so the text in the record has to end in
            // a null.
            const auto* text = reinterpret_cast<const char16_t*>(static_cast<const std::uint8_t*>(s.multiplexerText) + 4);
            hr = brand->SetUserText(text);
        }
    }
    return hr;
}

HRESULT ConfigVeltraneMp3Encoder(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    dshow::ComPtr<IVelMp3Params> params;
    HRESULT hr = MakeWith(CLSID_VelMp3Encoder, out, &params);
    if (dshow::Failed(hr)) return hr;
    const win::WAVEFORMATEX& f = s.body.audioFormat;
    // Zero channels means the setting carries no usable audio format, so the encoder is left to
    // its defaults and the bit rate is ignored.
    if (f.nChannels == 0) return params->UseDefaults();
    const LONG kbps = s.body.audioBitRateKbps ? LONG(s.body.audioBitRateKbps) : 128;
    // The first value is 3 for mono and 0 otherwise. Stereo at 44100 Hz with no bit rate set
    // starts 0, 44100, 128; the values from 80 on are the same for every setting.
    const LONG values[] = {f.nChannels == 1 ? 3 : 0, LONG(f.nSamplesPerSec), kbps, 80, 160, 5, 4, 0, 0, 0, 0};
    return params->SetParameters(values, LONG(std::size(values)));
}

HRESULT ConfigMSMp3Encoder(FilterOut* out, const tagSAVE_SETTING_EX& s)
{
    dshow::ComPtr<IMsMp3Params> params;
    HRESULT hr = MakeWith(CLSID_MsMp3Encoder, out, &params);
    if (dshow::Failed(hr)) return hr;
    const win::WAVEFORMATEX& f = s.body.audioFormat;
    // An unset bit rate becomes 128 here too, but there is no special case for zero channels: the
    // format's values go in as they are.
    return params->SetParameters(LONG(f.nSamplesPerSec), s.body.audioBitRateKbps ? LONG(s.body.audioBitRateKbps) : 128,
                                 f.nChannels, 1);
}

}  // namespace encodrix
