/*
 * Maps what FFmpeg reports about a container and its codecs to mediatype codes, wave format tags
 * and readable names. MediaTypeOf reduces the demultiplexer's name list to its first name, sends
 * the ISO, MPEG and MP3 families to helpers that look at the brand or a codec, and searches a
 * table for the rest. WaveFormatTag puts its own table before the container's tag. The tables are
 * constant and no call leaves state behind, so the functions can be used in any order and from
 * several threads.
 */
#include "platform/ingestor/media_catalog.h"

#include "mediainfo/media_types.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string_view>

namespace ingestor {
namespace {

// Containers whose code does not depend on their streams: FFmpeg demultiplexer name (the first of
// its list), code with video, code without video, subtype.
struct ContainerRow {
    // Compared whole with the first listed name, so a row for a later alias would not match:
    // "matroska,webm" is found as "matroska", not as "webm".
    std::string_view demuxer;
    int withVideo;
    // Used when there is no video codec; an "asf" file with sound only thus becomes
    // WindowsMediaAudio instead of WindowsMediaVideo.
    int audioOnly;
    int subType;
};

constexpr ContainerRow kContainers[] = {
    {"avi", mediatype::Avi, mediatype::Avi, 0},
    {"mpegts", mediatype::MpegStream, mediatype::MpegStream, 101},
    {"mpegtsraw", mediatype::MpegStream, mediatype::MpegStream, 101},
    {"asf", mediatype::WindowsMediaVideo, mediatype::WindowsMediaAudio, 0},
    {"asf_o", mediatype::WindowsMediaVideo, mediatype::WindowsMediaAudio, 0},
    {"matroska", mediatype::Matroska, mediatype::Matroska, 0},
    {"ogg", mediatype::Ogg, mediatype::Ogg, 0},
    {"flv", mediatype::FlashVideo, mediatype::FlashVideo, 0},
    {"live_flv", mediatype::FlashVideo, mediatype::FlashVideo, 0},
    {"wav", mediatype::Wave, mediatype::Wave, 0},
    {"w64", mediatype::Wave, mediatype::Wave, 0},
    {"aac", mediatype::OtherAudio, mediatype::OtherAudio, mediatype::AacSubtype},
    {"amr", mediatype::OtherAudio, mediatype::OtherAudio, mediatype::AmrSubtype},
    {"amrnb", mediatype::OtherAudio, mediatype::OtherAudio, mediatype::AmrSubtype},
    {"amrwb", mediatype::OtherAudio, mediatype::OtherAudio, mediatype::AmrSubtype},
    {"qcp", mediatype::OtherAudio, mediatype::OtherAudio, mediatype::QcpSubtype},
    {"aiff", mediatype::AiffAu, mediatype::AiffAu, mediatype::AiffSubtype},
    {"au", mediatype::AiffAu, mediatype::AiffAu, mediatype::AuSubtype},
    {"flac", mediatype::Flac, mediatype::Flac, 0},
    {"dts", mediatype::Dts, mediatype::Dts, 0},
    {"dtshd", mediatype::Dts, mediatype::Dts, 0},
    {"dv", mediatype::Dv, mediatype::Dv, 0},
    {"h264", mediatype::H264Stream, mediatype::H264Stream, mediatype::AvcSubtype},
    {"vc1", mediatype::Vc1Stream, mediatype::Vc1Stream, 0},
    {"rm", mediatype::RealMedia, mediatype::RealAudio, 0},
    {"gif", mediatype::Gif, mediatype::Gif, 0},
    {"wtv", mediatype::Wtv, mediatype::Wtv, 0},
    {"swf", mediatype::FlashMovie, mediatype::FlashMovie, 0},
    {"sami", mediatype::Sami, mediatype::Sami, 0},
};

// MPEG streams: MPEG-1 program streams and elementary MPEG-1 video, else MPEG-2.
MediaTypeCode mpegStream(int videoCodec)
{
    // Only the video codec decides, so a stream without video also gets 101.
    return {mediatype::MpegStream, videoCodec == AV_CODEC_ID_MPEG1VIDEO ? 100 : 101};
}

MediaTypeCode mpegAudio(int audioCodec)
{
    switch (audioCodec) {
    case AV_CODEC_ID_MP1: return {mediatype::MpegAudio, mediatype::MpegLayer1Subtype};
    case AV_CODEC_ID_MP2: return {mediatype::MpegAudio, mediatype::MpegLayer2Subtype};
    // Layer 3 also stands in when the audio codec is none or not an MPEG layer.
    default: return {mediatype::MpegAudio, mediatype::MpegLayer3Subtype};
    }
}

// ISO media files by their major brand.
MediaTypeCode isoMedia(std::string_view brand, bool hasVideo)
{
    // The order of the tests matters. QuickTime is settled before the video check, so a "qt" file
    // with sound only stays QuickTime. The M4A, M4B and M4P brands are reached only with video;
    // without it they give OtherAudio with Mp4Subtype.
    if (brand.starts_with("qt")) return {mediatype::QuickTime, 0};
    if (!hasVideo) return {mediatype::OtherAudio, mediatype::Mp4Subtype};
    if (brand.starts_with("M4A") || brand.starts_with("M4B") || brand.starts_with("M4P"))
        return {mediatype::Mp4Family, mediatype::AacSubtype};
    // Must come before the "3g" test, which a brand such as "3g2a" would also pass.
    if (brand.starts_with("3g2")) return {mediatype::Mp4Family, mediatype::ThreeG2Subtype};
    if (brand.starts_with("3g")) return {mediatype::Mp4Family, mediatype::ThreeGpSubtype};
    if (brand.starts_with("avc1")) return {mediatype::Mp4Family, mediatype::AvcSubtype};
    // Other brands end here, the empty one included.
    return {mediatype::Mp4Family, mediatype::Mp4Subtype};
}

// Audio codecs whose wave format tag the container may not carry.
struct TagRow {
    AVCodecID codec;
    std::uint16_t tag;
};

constexpr TagRow kWaveTags[] = {
    {AV_CODEC_ID_PCM_U8, 0x0001},         {AV_CODEC_ID_PCM_S16LE, 0x0001},   {AV_CODEC_ID_PCM_S24LE, 0x0001},
    {AV_CODEC_ID_PCM_S32LE, 0x0001},      {AV_CODEC_ID_PCM_F32LE, 0x0003},   {AV_CODEC_ID_ADPCM_MS, 0x0002},
    {AV_CODEC_ID_PCM_ALAW, 0x0006},       {AV_CODEC_ID_PCM_MULAW, 0x0007},   {AV_CODEC_ID_ADPCM_IMA_WAV, 0x0011},
    {AV_CODEC_ID_GSM_MS, 0x0031},         {AV_CODEC_ID_MP1, 0x0050},         {AV_CODEC_ID_MP2, 0x0050},
    {AV_CODEC_ID_MP3, 0x0055},            {AV_CODEC_ID_AAC, 0x00FF},         {AV_CODEC_ID_WMAV1, 0x0160},
    {AV_CODEC_ID_WMAV2, 0x0161},          {AV_CODEC_ID_WMAPRO, 0x0162},      {AV_CODEC_ID_WMALOSSLESS, 0x0163},
    {AV_CODEC_ID_AC3, 0x2000},            {AV_CODEC_ID_DTS, 0x2001},         {AV_CODEC_ID_VORBIS, 0x674F},
    {AV_CODEC_ID_FLAC, 0xF1AC},
};

}  // namespace

MediaTypeCode MediaTypeOf(const ContainerTraits& traits)
{
    const std::string_view names(traits.demuxerName);
    // Without a comma, find gives npos and substr keeps the whole name.
    const std::string_view first = names.substr(0, names.find(','));
    const bool hasVideo = traits.videoCodec != 0;
    if (first == "mov") return isoMedia(traits.majorBrand, hasVideo);
    if (first == "mpeg" || first == "mpegvideo") return mpegStream(traits.videoCodec);
    if (first == "mp3") return mpegAudio(traits.audioCodec);
    for (const ContainerRow& row : kContainers)
        if (row.demuxer == first) return {hasVideo ? row.withVideo : row.audioOnly, row.subType};
    // A container missing from the table counts as sound when it has no video codec, even if it
    // has no audio codec either.
    return {hasVideo ? mediatype::Unknown : mediatype::OtherAudio, 0};
}

std::uint16_t WaveFormatTag(int codecId, std::uint32_t containerTag)
{
    // The table wins even over a container tag that would fit. AAC in an MP4 file carries the four
    // characters "mp4a", 0x6134706D, which is no 16-bit tag, yet the result is 0x00FF.
    for (const TagRow& row : kWaveTags)
        if (row.codec == codecId) return row.tag;
    return containerTag <= 0xFFFF ? static_cast<std::uint16_t>(containerTag) : 0;
}

QString CodecName(int codecId)
{
    // The lookup needs no decoder for the codec, only its descriptor, which is null for an unknown
    // id. The long name is optional in FFmpeg, hence the fall back to the short one.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(static_cast<AVCodecID>(codecId));
    if (!descriptor) return {};
    return QString::fromUtf8(descriptor->long_name ? descriptor->long_name : descriptor->name);
}

}  // namespace ingestor
