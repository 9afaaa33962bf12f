/*
 * Encodes 16-bit PCM to MP3 through libmp3lame behind a small C interface. beInitStream() sets up
 * the encoder and tells the caller the chunk and output buffer sizes, and the other calls take the
 * handle it returns. The caller encodes its chunks, flushes once with beDeinitStream() and then
 * frees everything with beCloseStream().
 */
#include "platform/songforge/songforge.h"

#include <lame/lame.h>

#define SONGFORGE_EXPORT __attribute__((visibility("default")))

namespace {

struct Stream {
    lame_t lame = nullptr;
    int channels = 2;
    std::uint32_t chunkSamples = 0;
    std::uint32_t bufferSize = 0;
};

}  // namespace

extern "C" {

SONGFORGE_EXPORT BE_ERR beInitStream(const BE_MP3_CONFIG* config, std::uint32_t* samples, std::uint32_t* bufferSize,
                                     BE_STREAM* stream)
{
    if (!config || !samples || !bufferSize || !stream) return BE_ERR_INVALID_FORMAT;
    // The nine MPEG audio rates; nothing is resampled.
    constexpr std::uint32_t kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    bool known = false;
    for (std::uint32_t rate : kRates) known = known || rate == config->sampleRate;
    if (!known) return BE_ERR_INVALID_FORMAT;
    auto* s = new Stream;
    // Only mode 3 gives mono; any other value is treated as stereo.
    s->channels = config->mode == 3 ? 1 : 2;
    s->lame = lame_init();
    if (!s->lame) {
        delete s;
        return BE_ERR_INVALID_FORMAT;
    }
    lame_set_in_samplerate(s->lame, int(config->sampleRate));
    lame_set_out_samplerate(s->lame, int(config->sampleRate));
    lame_set_num_channels(s->lame, s->channels);
    lame_set_mode(s->lame, s->channels == 1 ? MONO : STEREO);
    lame_set_brate(s->lame, config->bitRate);
    lame_set_error_protection(s->lame, config->crc);
    lame_set_copyright(s->lame, config->copyright);
    lame_set_original(s->lame, config->original);
    lame_set_extension(s->lame, config->privateFlag);
    lame_set_bWriteVbrTag(s->lame, 0);
    if (lame_init_params(s->lame) < 0) {
        lame_close(s->lame);
        delete s;
        return BE_ERR_INVALID_FORMAT;
    }
    // For a frame of 1152 samples per channel in stereo, a chunk takes 2304 samples and the output
    // buffer is 1440 + 7200 = 8640 bytes.
    const int frame = lame_get_framesize(s->lame);
    s->chunkSamples = std::uint32_t(frame * s->channels);
    // 1.25 x the samples of one channel plus 7200, the encoder's worst case.
    s->bufferSize = std::uint32_t(frame * 5 / 4 + 7200);
    *samples = s->chunkSamples;
    *bufferSize = s->bufferSize;
    *stream = s;
    return BE_ERR_SUCCESSFUL;
}

SONGFORGE_EXPORT BE_ERR beEncodeChunk(BE_STREAM stream, std::uint32_t samples, const std::int16_t* pcm,
                                      std::uint8_t* output, std::uint32_t* outputBytes)
{
    auto* s = static_cast<Stream*>(stream);
    if (!s || !pcm || !output || !outputBytes) return BE_ERR_INVALID_HANDLE;
    // A shorter chunk is accepted, as the last one usually is. A longer one is refused because the
    // output size was worked out for one full chunk.
    if (samples > s->chunkSamples) return BE_ERR_BUFFER_TOO_SMALL;
    // `samples` counts all channels together, while LAME wants the count per channel: 2304 in
    // stereo becomes 1152.
    const int perChannel = int(samples) / s->channels;
    const int made = s->channels == 1
                         ? lame_encode_buffer(s->lame, pcm, nullptr, perChannel, output, int(s->bufferSize))
                         : lame_encode_buffer_interleaved(s->lame, const_cast<short*>(pcm), perChannel, output,
                                                          int(s->bufferSize));
    if (made < 0) return BE_ERR_BUFFER_TOO_SMALL;
    *outputBytes = std::uint32_t(made);
    return BE_ERR_SUCCESSFUL;
}

// Writes out what the encoder still holds back, but does not free the stream. `output` needs the
// full size reported by beInitStream(), since that is the limit given to LAME.
SONGFORGE_EXPORT BE_ERR beDeinitStream(BE_STREAM stream, std::uint8_t* output, std::uint32_t* outputBytes)
{
    auto* s = static_cast<Stream*>(stream);
    if (!s || !output || !outputBytes) return BE_ERR_INVALID_HANDLE;
    const int made = lame_encode_flush(s->lame, output, int(s->bufferSize));
    if (made < 0) return BE_ERR_BUFFER_TOO_SMALL;
    *outputBytes = std::uint32_t(made);
    return BE_ERR_SUCCESSFUL;
}

// The handle is dangling after this call and must not be used again. Closing without a flush loses
// the audio still held in the encoder.
SONGFORGE_EXPORT BE_ERR beCloseStream(BE_STREAM stream)
{
    auto* s = static_cast<Stream*>(stream);
    if (!s) return BE_ERR_INVALID_HANDLE;
    lame_close(s->lame);
    delete s;
    return BE_ERR_SUCCESSFUL;
}

}
