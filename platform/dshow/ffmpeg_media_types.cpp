/*
 * Translates between FFmpeg codec parameters and DirectShow media types, in both directions. Going
 * out, MediaTypeForStream and MediaTypeForCodec choose a subtype, fill a video or wave format and
 * append the codec's extra data; coming back, CodecParametersFor finds the codec from the subtype
 * and restores the fields. Both directions share the same tables and the private subtype scheme,
 * so a change to one side has to keep the other able to read it. Input that cannot be described
 * gives an empty media type or null parameters.
 */
#include "platform/dshow/ffmpeg_media_types.h"

#include "platform/win/dib.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace dshow {
namespace {

// Data1 is zero here because PrivateCodecSubtype puts the codec id there; the remaining fields
// mark the subtype as private.
constexpr GUID kPrivateCodecBase = Guid("00000000-7166-4D00-8000-7A7B46464D50");
// No sound is sampled faster; a header that claims more is damage, and its sound would ask for
// gigabytes of buffers and silence.
constexpr int kHighestSampleRate = 384000;

// Compares everything but Data1, which differs from codec to codec.
bool IsPrivateCodecSubtype(const GUID& subtype)
{
    return subtype.Data2 == kPrivateCodecBase.Data2 && subtype.Data3 == kPrivateCodecBase.Data3 &&
           std::equal(std::begin(subtype.Data4), std::end(subtype.Data4), std::begin(kPrivateCodecBase.Data4));
}

// Codecs whose subtype is the same whatever container brought them.
struct FixedSubtype {
    AVCodecID codec;
    GUID subtype;
};
// Searched by codec in VideoSubtype and by subtype in VideoCodecFor, so a codec or a subtype
// listed twice would resolve to its first entry only.
constexpr FixedSubtype kFixedVideoSubtypes[] = {
    {AV_CODEC_ID_H264, FourCCSubtype(MakeFourCC('H', '2', '6', '4'))},
    {AV_CODEC_ID_HEVC, FourCCSubtype(MakeFourCC('H', 'E', 'V', 'C'))},
    {AV_CODEC_ID_MPEG1VIDEO, MEDIASUBTYPE_MPEG1Payload},
    {AV_CODEC_ID_MPEG2VIDEO, MEDIASUBTYPE_MPEG2_VIDEO},
    {AV_CODEC_ID_DVVIDEO, MEDIASUBTYPE_dvsd},
    {AV_CODEC_ID_MJPEG, FourCCSubtype(MakeFourCC('M', 'J', 'P', 'G'))},
    {AV_CODEC_ID_VC1, FourCCSubtype(MakeFourCC('W', 'V', 'C', '1'))},
    {AV_CODEC_ID_H263, FourCCSubtype(MakeFourCC('H', '2', '6', '3'))},
};

// Unconverted pictures that the renderers take as they are.
struct RawSubtype {
    AVPixelFormat format;
    GUID subtype;
    WORD bits;
};
// The order matters when reading back: both 32-bit formats become RGB32, and RGB32 becomes BGRA
// again because that entry comes first.
constexpr RawSubtype kRawSubtypes[] = {
    {AV_PIX_FMT_BGR24, MEDIASUBTYPE_RGB24, 24},
    {AV_PIX_FMT_BGRA, MEDIASUBTYPE_RGB32, 32},
    {AV_PIX_FMT_BGR0, MEDIASUBTYPE_RGB32, 32},
};

// Looks through the RIFF (AVI and WAV) tags first and the QuickTime tags second, so a tag known to
// both takes its RIFF meaning. The null entry ends the list of tables.
AVCodecID CodecForTag(std::uint32_t tag, bool video)
{
    const AVCodecTag* const tables[] = {video ? avformat_get_riff_video_tags() : avformat_get_riff_audio_tags(),
                                        video ? avformat_get_mov_video_tags() : avformat_get_mov_audio_tags(), nullptr};
    return av_codec_get_id(tables, tag);
}

// Asks for a RIFF tag first and falls back to a QuickTime one. The result is 0 when neither table
// has the codec.
std::uint32_t TagForCodec(AVCodecID codec, bool video)
{
    const AVCodecTag* const riff[] = {video ? avformat_get_riff_video_tags() : avformat_get_riff_audio_tags(), nullptr};
    if (const unsigned tag = av_codec_get_tag(riff, codec)) return tag;
    const AVCodecTag* const mov[] = {video ? avformat_get_mov_video_tags() : avformat_get_mov_audio_tags(), nullptr};
    return av_codec_get_tag(mov, codec);
}

// Tries the fixed subtypes, then raw pictures, then the stream's own tag, then a tag from the
// tables, and last a private subtype. `bits` is changed only for raw formats found in the table.
GUID VideoSubtype(const AVCodecParameters* par, WORD* bits)
{
    for (const FixedSubtype& fixed : kFixedVideoSubtypes)
        if (fixed.codec == par->codec_id) return fixed.subtype;
    if (par->codec_id == AV_CODEC_ID_RAWVIDEO && par->codec_tag == 0) {
        for (const RawSubtype& raw : kRawSubtypes) {
            if (raw.format == par->format) {
                *bits = raw.bits;
                return raw.subtype;
            }
        }
        return PrivateCodecSubtype(par->codec_id);
    }
    // The stream's own tag is kept only if it leads back to the same codec; otherwise
    // CodecParametersFor would later find a different one.
    if (par->codec_tag != 0 && CodecForTag(par->codec_tag, true) == par->codec_id) return FourCCSubtype(par->codec_tag);
    if (const std::uint32_t tag = TagForCodec(par->codec_id, true)) return FourCCSubtype(tag);
    return PrivateCodecSubtype(par->codec_id);
}

std::uint32_t WaveTag(const AVCodecParameters* par)
{
    // Integer PCM of every width shares tag 1 and floating-point PCM tag 3. AudioCodecFor tells
    // the widths apart again by wBitsPerSample.
    switch (par->codec_id) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S32LE:
        return 1;
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F64LE:
        return 3;
    default: {
        const AVCodecTag* const riff[] = {avformat_get_riff_audio_tags(), nullptr};
        const unsigned tag = av_codec_get_tag(riff, par->codec_id);
        // wFormatTag has 16 bits, so a larger tag counts as none and AudioType uses a private
        // subtype instead.
        return tag <= 0xFFFF ? tag : 0;
    }
    }
}

void AppendExtraData(std::vector<BYTE>& block, const AVCodecParameters* par, std::size_t limit)
{
    if (!par->extradata || par->extradata_size <= 0) return;
    const std::size_t bytes = std::min<std::size_t>(std::size_t(par->extradata_size), limit);
    block.insert(block.end(), par->extradata, par->extradata + bytes);
}

void SetExtraData(AVCodecParameters* par, const std::vector<BYTE>& bytes)
{
    if (bytes.empty()) return;
    // FFmpeg requires zeroed padding after the extra data, because its readers may run past the
    // end. The memory must come from av_mallocz, since avcodec_parameters_free releases it.
    par->extradata = static_cast<std::uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata) return;
    std::memcpy(par->extradata, bytes.data(), bytes.size());
    par->extradata_size = int(bytes.size());
}

// Builds a VIDEOINFOHEADER2 block with the extra data right behind it. The caller has already
// checked that width and height are positive.
MediaType VideoType(const AVCodecParameters* par, AVRational rate, AVRational sar)
{
    MediaType type;
    WORD bits = WORD(par->bits_per_coded_sample > 0 ? par->bits_per_coded_sample : 24);
    type.majortype = MEDIATYPE_Video;
    type.subtype = VideoSubtype(par, &bits);
    // Only RGB pictures count as raw here; raw video with any other subtype is described like a
    // compressed stream.
    const bool raw = type.subtype == MEDIASUBTYPE_RGB24 || type.subtype == MEDIASUBTYPE_RGB32;
    type.bFixedSizeSamples = raw;
    type.bTemporalCompression = !raw;

    VIDEOINFOHEADER2 vih{};
    vih.rcSource = win::RECT{0, 0, par->width, par->height};
    vih.rcTarget = vih.rcSource;
    // The field is 32 bits wide, so larger rates are held at its maximum and negative ones at 0.
    vih.dwBitRate = DWORD(std::clamp<std::int64_t>(par->bit_rate, 0, 0xFFFFFFFF));
    // 30000/1001 fps gives 10000000 * 1001 / 30000, rounded to 333667 units. An unknown rate
    // leaves the field at 0.
    if (rate.num > 0 && rate.den > 0) vih.AvgTimePerFrame = av_rescale(kUnitsPerSecond, rate.den, rate.num);
    // Picture aspect: the frame's shape corrected by its pixels' shape.
    std::int64_t aspectX = par->width;
    std::int64_t aspectY = par->height;
    if (sar.num <= 0) sar = par->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0) {
        // For 720 x 576 with pixels of 16:15 this gives 11520 : 8640, which the divisor 2880
        // reduces to 4 : 3.
        aspectX *= sar.num;
        aspectY *= sar.den;
    }
    if (aspectX > 0 && aspectY > 0) {
        const std::int64_t divisor = std::gcd(aspectX, aspectY);
        vih.dwPictAspectRatioX = DWORD(aspectX / divisor);
        vih.dwPictAspectRatioY = DWORD(aspectY / divisor);
    }
    vih.bmiHeader.biWidth = par->width;
    vih.bmiHeader.biHeight = par->height;
    vih.bmiHeader.biBitCount = bits;
    // For a four-character subtype, Data1 is the code itself.
    vih.bmiHeader.biCompression = raw ? win::BI_RGB : type.subtype.Data1;
    if (raw) {
        vih.bmiHeader.biSizeImage = DWORD(win::DibRowStride(par->width, bits) * std::size_t(par->height));
        type.lSampleSize = vih.bmiHeader.biSizeImage;
    }
    std::vector<BYTE> block(reinterpret_cast<const BYTE*>(&vih), reinterpret_cast<const BYTE*>(&vih) + sizeof vih);
    AppendExtraData(block, par, 1 << 20);
    type.setFormat(FORMAT_VideoInfo2, block.data(), block.size());
    return type;
}

MediaType AudioType(const AVCodecParameters* par)
{
    MediaType type;
    type.majortype = MEDIATYPE_Audio;
    const std::uint32_t tag = WaveTag(par);
    type.subtype = tag ? FourCCSubtype(tag) : PrivateCodecSubtype(par->codec_id);
    // PCM blocks have one constant size, so lSampleSize can be given; for other sound it stays
    // unset.
    type.bFixedSizeSamples = tag == 1 || tag == 3;
    type.bTemporalCompression = false;

    win::WAVEFORMATEX wave;
    wave.wFormatTag = WORD(tag);
    wave.nChannels = WORD(par->ch_layout.nb_channels);
    wave.nSamplesPerSec = DWORD(par->sample_rate);
    wave.wBitsPerSample = WORD(par->bits_per_coded_sample);
    wave.nBlockAlign = WORD(par->block_align);
    if (type.bFixedSizeSamples) {
        // PCM sizes are worked out from the codec, not taken from the stream: 16-bit stereo has a
        // block of 4 bytes, which at 44100 Hz makes 176400 bytes a second.
        wave.wBitsPerSample = WORD(av_get_bits_per_sample(par->codec_id));
        wave.nBlockAlign = WORD(wave.nChannels * wave.wBitsPerSample / 8);
        type.lSampleSize = wave.nBlockAlign;
    }
    wave.nAvgBytesPerSec = type.bFixedSizeSamples ? wave.nSamplesPerSec * wave.nBlockAlign
                                                   : DWORD(std::clamp<std::int64_t>(par->bit_rate / 8, 0, 0xFFFFFFFF));
    std::vector<BYTE> block(reinterpret_cast<const BYTE*>(&wave), reinterpret_cast<const BYTE*>(&wave) + sizeof wave);
    // cbSize is a 16-bit count of the bytes after the header, so the extra data is limited to what
    // it can hold.
    AppendExtraData(block, par, 0xFFFF - sizeof wave);
    // Written into the copy in `block`, because the number of extra bytes is known only after they
    // are appended.
    reinterpret_cast<win::WAVEFORMATEX*>(block.data())->cbSize = WORD(block.size() - sizeof wave);
    type.setFormat(FORMAT_WaveFormatEx, block.data(), block.size());
    return type;
}

AVCodecID VideoCodecFor(const MediaType& type, const win::BITMAPINFOHEADER& bmi, AVPixelFormat* format)
{
    // Private subtypes hold the codec id itself, so a cast is enough. CodecParametersFor checks
    // afterwards that FFmpeg knows the number.
    if (IsPrivateCodecSubtype(type.subtype)) return AVCodecID(type.subtype.Data1);
    for (const FixedSubtype& fixed : kFixedVideoSubtypes)
        if (fixed.subtype == type.subtype) return fixed.codec;
    for (const RawSubtype& raw : kRawSubtypes) {
        // The bit count has to agree with the subtype, so RGB32 with a 24-bit header is not taken
        // as raw.
        if (raw.subtype == type.subtype && raw.bits == bmi.biBitCount) {
            *format = raw.format;
            return AV_CODEC_ID_RAWVIDEO;
        }
    }
    // Comes after the fixed table, so a subtype listed there keeps its codec whatever the tag
    // tables say.
    if (IsFourCCSubtype(type.subtype)) return CodecForTag(type.subtype.Data1, true);
    return AV_CODEC_ID_NONE;
}

AVCodecID AudioCodecFor(const MediaType& type, const win::WAVEFORMATEX& wave)
{
    if (IsPrivateCodecSubtype(type.subtype)) return AVCodecID(type.subtype.Data1);
    if (!IsFourCCSubtype(type.subtype)) return AV_CODEC_ID_NONE;
    const std::uint32_t tag = type.subtype.Data1;
    if (tag == 1) {
        switch (wave.wBitsPerSample) {
        case 8: return AV_CODEC_ID_PCM_U8;
        case 16: return AV_CODEC_ID_PCM_S16LE;
        case 24: return AV_CODEC_ID_PCM_S24LE;
        case 32: return AV_CODEC_ID_PCM_S32LE;
        default: return AV_CODEC_ID_NONE;
        }
    }
    // Any width other than 64 bits is read as 32-bit float.
    if (tag == 3) return wave.wBitsPerSample == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
    return CodecForTag(tag, false);
}

}  // namespace

GUID PrivateCodecSubtype(AVCodecID codec)
{
    GUID g = kPrivateCodecBase;
    g.Data1 = std::uint32_t(codec);
    return g;
}

MediaType MediaTypeForStream(const AVStream* stream)
{
    if (!stream || !stream->codecpar) return MediaType();
    // An attached picture, such as cover art, is a single still image and not a stream to play.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return MediaType();
    AVRational rate = stream->avg_frame_rate;
    // The average rate may be unknown (0/0); FFmpeg's guessed base rate then stands in for it.
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    return MediaTypeForCodec(stream->codecpar, rate, stream->sample_aspect_ratio);
}

MediaType MediaTypeForCodec(const AVCodecParameters* par, AVRational frameRate, AVRational pixelAspect)
{
    if (!par) return MediaType();
    switch (par->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        return par->width > 0 && par->height > 0 ? VideoType(par, frameRate, pixelAspect) : MediaType();
    case AVMEDIA_TYPE_AUDIO:
        return par->ch_layout.nb_channels > 0 && par->sample_rate > 0 && par->sample_rate <= kHighestSampleRate
                   ? AudioType(par)
                   : MediaType();
    default:
        return MediaType();
    }
}

// Each early return frees the partly filled parameters through their unique_ptr. A negative height
// is accepted and its sign dropped, so row order is not carried over.
CodecParameters CodecParametersFor(const MediaType& type)
{
    CodecParameters par(avcodec_parameters_alloc());
    if (!par) return nullptr;
    if (type.majortype == MEDIATYPE_Video) {
        const win::BITMAPINFOHEADER* bmi = type.bitmapHeader();
        if (!bmi || bmi->biWidth <= 0 || bmi->biHeight == 0) return nullptr;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = VideoCodecFor(type, *bmi, &format);
        par->format = format;
        par->width = bmi->biWidth;
        par->height = std::abs(bmi->biHeight);
        par->bits_per_coded_sample = bmi->biBitCount;
        if (IsFourCCSubtype(type.subtype)) par->codec_tag = type.subtype.Data1;
    } else if (type.majortype == MEDIATYPE_Audio) {
        const win::WAVEFORMATEX* wave = type.waveFormat();
        if (!wave || wave->nChannels == 0 || wave->nSamplesPerSec == 0) return nullptr;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AudioCodecFor(type, *wave);
        av_channel_layout_default(&par->ch_layout, wave->nChannels);
        par->sample_rate = int(wave->nSamplesPerSec);
        par->block_align = wave->nBlockAlign;
        // Widened before multiplying, because the 32-bit byte rate times 8 could overflow.
        par->bit_rate = std::int64_t(wave->nAvgBytesPerSec) * 8;
        par->bits_per_coded_sample = wave->wBitsPerSample;
        par->codec_tag = wave->wFormatTag;
    } else {
        return nullptr;
    }
    // Catches both a subtype that matched nothing and a private one whose number is no codec of
    // the FFmpeg in use.
    if (par->codec_id == AV_CODEC_ID_NONE || !avcodec_descriptor_get(par->codec_id)) return nullptr;
    SetExtraData(par.get(), type.extraData());
    return par;
}

}  // namespace dshow
