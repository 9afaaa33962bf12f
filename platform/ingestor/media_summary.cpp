/*
 * Reduces an opened FFmpeg input to a plain summary, and writes such a summary into a caller's
 * record. Summarize picks one main stream each for video and audio, describes them, and then
 * passes the demultiplexer name, major brand and codecs to MediaTypeOf for the media type. A
 * missing stream keeps the index -1, which the later steps test before they touch its data.
 * FillStreamInformation works from the summary alone and needs no open input.
 */
#include "platform/ingestor/media_summary.h"

#include "mediainfo/stream_information.h"
#include "platform/ingestor/media_catalog.h"
#include "platform/win/utf16.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

namespace ingestor {
namespace {

int clampToInt(std::int64_t value)
{
    // FFmpeg's 64-bit counts go into int fields: negative values become 0 and larger ones stop at
    // INT_MAX instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

std::int64_t containerDurationMs(const AVFormatContext& input)
{
    // The container's duration is in microseconds, so 2500999 gives 2500 ms. An unknown duration
    // is AV_NOPTS_VALUE, which is negative and so gives 0.
    return input.duration > 0 ? input.duration / 1000 : 0;
}

// A stream's own duration, else the container's.
int durationMs(const AVFormatContext& input, const AVStream& stream)
{
    // Stream durations count in the stream's own time base: 180000 ticks of 1/90000 s give 2000
    // ms. The unknown value is negative and falls through to the container's duration.
    if (stream.duration > 0) return clampToInt(av_rescale_q(stream.duration, stream.time_base, AVRational{1, 1000}));
    return clampToInt(containerDurationMs(input));
}

bool decoderExists(const AVCodecParameters& parameters)
{
    return avcodec_find_decoder(parameters.codec_id) != nullptr;
}

// The main stream of a kind; pictures attached to audio files (cover art) are not video.
int mainStream(const AVFormatContext& input, AVMediaType kind)
{
    // No decoder is asked for in this call, so a stream that cannot be decoded may still be
    // chosen; its summary then says so through `decodable`. The cast is needed because FFmpeg
    // takes a non-const pointer.
    const int index = av_find_best_stream(const_cast<AVFormatContext*>(&input), kind, -1, -1, nullptr, 0);
    if (index < 0) return -1;
    if (input.streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC) return -1;
    return index;
}

VideoSummary summarizeVideo(const AVFormatContext& input, int index)
{
    VideoSummary video;
    if (index < 0) return video;
    AVStream& stream = *input.streams[index];
    const AVCodecParameters& parameters = *stream.codecpar;
    video.streamIndex = index;
    video.width = parameters.width;
    video.height = parameters.height;
    // An unknown pixel format has no descriptor, and the depth is then given as 0.
    const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format));
    video.bitsPerPixel = pixels ? av_get_bits_per_pixel(pixels) : 0;
    video.durationMs = durationMs(input, stream);
    const AVRational rate = av_guess_frame_rate(const_cast<AVFormatContext*>(&input), &stream, nullptr);
    // Both parts are tested, so an unknown rate such as 0/1 or 0/0 becomes 0 and the division
    // never has a zero divisor.
    video.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // Without a stored count the number is estimated from duration and rate: 10000 ms at 25 frames
    // per second give 250. With an unknown rate the estimate is 0.
    video.frameCount = stream.nb_frames > 0 ? clampToInt(stream.nb_frames)
                                            : clampToInt(std::llround(video.durationMs * video.frameRate / 1000.0));
    const AVRational sample = av_guess_sample_aspect_ratio(const_cast<AVFormatContext*>(&input), &stream, nullptr);
    // The display aspect is the picture size times the sample aspect: 720 x 576 with samples of
    // 16:15 gives 11520 x 8640, reduced to 4:3. The products are formed in 64 bits, as they may
    // not fit an int.
    std::int64_t x = video.width, y = video.height;
    if (sample.num > 0 && sample.den > 0) {
        x *= sample.num;
        y *= sample.den;
    }
    // With a side of 0 there is no ratio to reduce, and the aspect stays 0:0.
    if (x > 0 && y > 0) av_reduce(&video.aspectX, &video.aspectY, x, y, INT_MAX);
    video.bitRate = static_cast<std::uint32_t>(std::clamp<std::int64_t>(parameters.bit_rate, 0, UINT32_MAX));
    video.decodable = decoderExists(parameters);
    video.codecName = CodecName(parameters.codec_id);
    return video;
}

win::WAVEFORMATEX waveFormat(const AVCodecParameters& parameters)
{
    win::WAVEFORMATEX format;
    format.wFormatTag = WaveFormatTag(parameters.codec_id, parameters.codec_tag);
    format.nChannels = static_cast<win::WORD>(std::clamp(parameters.ch_layout.nb_channels, 0, 0xFFFF));
    format.nSamplesPerSec = static_cast<win::DWORD>(std::max(parameters.sample_rate, 0));
    format.wBitsPerSample = static_cast<win::WORD>(std::clamp(parameters.bits_per_coded_sample, 0, 0xFFFF));
    // Bits per second become bytes per second, so 128000 gives 16000.
    format.nAvgBytesPerSec = static_cast<win::DWORD>(std::clamp<std::int64_t>(parameters.bit_rate / 8, 0, UINT32_MAX));
    format.nBlockAlign = static_cast<win::WORD>(std::clamp(parameters.block_align, 0, 0xFFFF));
    // PCM without a stated block size gets it from the fields set above, which therefore have to
    // be filled first: 2 channels of 16 bits give 4 bytes. Other formats keep 0.
    if (format.nBlockAlign == 0 && format.wFormatTag == win::WAVE_FORMAT_PCM)
        format.nBlockAlign = static_cast<win::WORD>(format.nChannels * format.wBitsPerSample / 8);
    return format;
}

AudioSummary summarizeAudio(const AVFormatContext& input, int index)
{
    AudioSummary audio;
    if (index < 0) return audio;
    AVStream& stream = *input.streams[index];
    const AVCodecParameters& parameters = *stream.codecpar;
    audio.streamIndex = index;
    audio.format = waveFormat(parameters);
    audio.durationMs = durationMs(input, stream);
    audio.bitRate = static_cast<std::uint32_t>(std::clamp<std::int64_t>(parameters.bit_rate, 0, UINT32_MAX));
    audio.decodable = decoderExists(parameters);
    audio.codecName = CodecName(parameters.codec_id);
    return audio;
}

const char* majorBrand(const AVFormatContext& input)
{
    // The returned text belongs to the input's metadata and lasts no longer than that, so it is
    // only for use while the input is open.
    const AVDictionaryEntry* entry = av_dict_get(input.metadata, "major_brand", nullptr, 0);
    return entry ? entry->value : "";
}

// Copies `text` into a codec name field, cut to fit as codec names are.
void putCodecName(char16_t* field, const QString& text)
{
    // An empty name leaves the field as it was, so whatever the caller's record held there
    // survives.
    if (!text.isEmpty()) win::CopyToFieldCut(field, 128, text);
}

std::uint32_t kbits(std::uint32_t bitsPerSecond)
{
    // The unit is 1024 bits, not 1000, and the rest is dropped: 128000 gives 125.
    return bitsPerSecond >> 10;
}

}  // namespace

MediaSummary Summarize(const AVFormatContext& input)
{
    MediaSummary summary;
    // An unknown start time is a large negative marker that would spoil position arithmetic, so 0
    // is used for it.
    summary.originUs = input.start_time != AV_NOPTS_VALUE ? input.start_time : 0;
    // The demultiplexer and the byte stream must both allow seeking. `pb` is tested first because
    // an input may have no byte stream.
    summary.seekable = !(input.ctx_flags & AVFMTCTX_UNSEEKABLE) && input.pb && (input.pb->seekable & AVIO_SEEKABLE_NORMAL);
    summary.video = summarizeVideo(input, mainStream(input, AVMEDIA_TYPE_VIDEO));
    // The sound has to be summarized before the video rate is estimated, since its rate is
    // subtracted: 1000000 for the container less 128000 for the sound leaves 872000.
    summary.audio = summarizeAudio(input, mainStream(input, AVMEDIA_TYPE_AUDIO));
    // A container that gives no video rate: what is left of its whole rate after the sound.
    if (summary.hasVideo() && summary.video.bitRate == 0 && input.bit_rate > summary.audio.bitRate)
        summary.video.bitRate = static_cast<std::uint32_t>(std::min<std::int64_t>(input.bit_rate - summary.audio.bitRate, UINT32_MAX));

    ContainerTraits traits;
    traits.demuxerName = input.iformat->name;
    traits.majorBrand = majorBrand(input);
    // A missing stream is passed as codec 0, FFmpeg's AV_CODEC_ID_NONE, and the index -1 is never
    // used on `streams`.
    traits.videoCodec = summary.hasVideo() ? input.streams[summary.video.streamIndex]->codecpar->codec_id : 0;
    traits.audioCodec = summary.hasAudio() ? input.streams[summary.audio.streamIndex]->codecpar->codec_id : 0;
    const MediaTypeCode code = MediaTypeOf(traits);
    summary.mediaType = code.type;
    summary.subType = code.subType;
    return summary;
}

void FillStreamInformation(const MediaSummary& summary, tagSTREAM_INFORMATION& info)
{
    // The record is filled in a full copy and as many bytes as the caller's size names go back.
    const std::size_t callerBytes = std::min<std::size_t>(info.cbSize, sizeof(tagSTREAM_INFORMATION));
    tagSTREAM_INFORMATION full;
    // Zeroed first, so that the part beyond a short caller's record has defined content.
    std::memset(static_cast<void*>(&full), 0, sizeof full);
    // The caller's bytes go in before the known fields are set, which is how the fields not
    // written below keep their values.
    std::memcpy(static_cast<void*>(&full), &info, callerBytes);

    full.mediaType = summary.mediaType;
    full.subType = summary.subType;
    full.noVideo = summary.hasVideo() ? 0 : 1;
    full.notSeekable = summary.seekable ? 0 : 1;
    if (summary.hasVideo()) {
        const VideoSummary& video = summary.video;
        // The record holds sides in 16 signed bits; without the cap a width of 40000 would come
        // out negative.
        full.width = static_cast<std::int16_t>(std::min(video.width, 0x7FFF));
        full.height = static_cast<std::int16_t>(std::min(video.height, 0x7FFF));
        full.bitsPerPixel = static_cast<std::int16_t>(video.bitsPerPixel);
        full.frameCount = video.frameCount;
        full.videoDuration = video.durationMs;
        full.frameRate = video.frameRate;
        full.aspectX = video.aspectX;
        full.aspectY = video.aspectY;
        full.videoBitrate = kbits(video.bitRate);
        putCodecName(full.videoCodec, video.codecName);
    }
    if (summary.hasAudio()) {
        const AudioSummary& audio = summary.audio;
        full.audioDuration = audio.durationMs;
        full.waveFormat = audio.format;
        full.audioBitrate = kbits(audio.bitRate);
        putCodecName(full.audioCodec, audio.codecName);
    }
    // Only the bytes the caller declared are written, so a shorter record is never overrun, and a
    // cbSize of 0 changes nothing.
    std::memcpy(static_cast<void*>(&info), &full, callerBytes);
}

}  // namespace ingestor
