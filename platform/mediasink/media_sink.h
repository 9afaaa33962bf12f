// The media sink: one output file (or memory buffer) in an FFmpeg container with at most one video
// and one audio track, each encoded by a named FFmpeg encoder. Pictures come in as bottom-up BGR24,
// planar 4:2:0 or packed 4:2:2 and are converted (and scaled) to what the encoder takes; audio comes in as
// interleaved PCM in blocks of any size and is cut into the encoder's frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mediasink {

enum class SinkStatus {
    Ok,
    NoContainer,   // FFmpeg has no such muxer
    NoEncoder,     // FFmpeg has no such encoder
    Refused,       // the encoder or muxer refused the format
    CannotCreate,  // the output file cannot be created
    Failed,
};

// How a picture's two fields are stored and shown, as the container records it.
enum class FieldOrder { Unknown, Progressive, TopFirst, BottomFirst };

struct VideoFormat {
    std::string encoder;      // FFmpeg encoder name
    std::string tag;          // four-character code stored in the container; empty: the muxer's default
    std::string pixelFormat;  // the encoder's pixel format; empty: 4:2:0 when it takes it, else its first
    int width = 0;            // encoded size
    int height = 0;
    int rateNum = 25;         // frames per second as a fraction
    int rateDen = 1;
    int aspectNum = 1;        // the shape of a pixel, width to height
    int aspectDen = 1;
    std::int64_t bitRate = 0;  // bit/s; 0: quality or the encoder's default
    std::int64_t maxRate = 0;  // bit/s; 0: none
    int quality = -1;          // 0..100 when no bit rate; -1: the encoder's default
    int gop = 0;               // key-frame distance; 0: the encoder's default
    int maxBFrames = -1;       // -1: the encoder's default
    bool interlaced = false;
    FieldOrder fieldOrder = FieldOrder::Unknown;
    int timeScale = 0;  // the track's time units a second in a movie container; 0: the muxer's choice
    bool bottomUpRgb = false;  // raw RGB stored bottom-up, as bitmaps are (AVI)
    std::vector<std::pair<std::string, std::string>> options;  // private encoder options
};

struct AudioFormat {
    std::string encoder;
    std::string tag;
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 16;    // of the PCM given: 8 (unsigned), 16, 24 or 32 (signed); others are refused
    std::int64_t bitRate = 0;  // bit/s; 0: the encoder's default
    int encodedRate = 0;       // the encoder's sample rate and channels when they differ from the
    int encodedChannels = 0;   // PCM given (0: the same); the sound is converted
};

// A sound track whose packets come encoded already (one frame of `frameSamples` samples each).
struct EncodedAudioFormat {
    std::string codec;  // FFmpeg codec name ("aac")
    int sampleRate = 44100;
    int channels = 2;
    int frameSamples = 1024;
    std::int64_t bitRate = 0;
    std::vector<std::uint8_t> decoderConfig;  // the codec's configuration record (AudioSpecificConfig)
};

enum class PictureLayout { Bgr24BottomUp, Yv12, I420, Yuy2 };

// One input picture. Bgr24BottomUp: rows padded to 4 bytes, bottom row first. Yv12/I420: the luma
// plane (pitch `width`), then the two chroma planes (pitch width / 2): V then U for Yv12. Yuy2:
// Y0 U Y1 V per two pixels, rows of width x 2 bytes, top row first.
struct InputPicture {
    PictureLayout layout = PictureLayout::Bgr24BottomUp;
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
};

class MediaSink {
public:
    MediaSink();
    ~MediaSink();
    MediaSink(const MediaSink&) = delete;
    MediaSink& operator=(const MediaSink&) = delete;

    // Opens the output: a file path (UTF-8; always a local file, whatever the name holds) or, with an
    // empty path, a growing memory buffer. `container` is an FFmpeg muxer name.
    SinkStatus Open(const std::string& path, const std::string& container);
    SinkStatus AddVideo(const VideoFormat& format);
    SinkStatus AddAudio(const AudioFormat& format);
    // In place of AddAudio: a track of packets encoded elsewhere, written with WriteAudioPacket.
    SinkStatus AddEncodedAudio(const EncodedAudioFormat& format);
    // Every block of container bytes written from now on is also shown to `observer` (file and
    // memory outputs alike); null stops it.
    void SetDataObserver(std::function<void(const std::uint8_t* data, std::size_t bytes)> observer);
    // Writes the container's header once the tracks are added.
    SinkStatus Start();

    // One frame at the next frame time; false when it cannot be encoded or written.
    bool WriteVideo(const InputPicture& picture);
    // Interleaved PCM in the format given to AddAudio; whole sample frames are taken.
    bool WriteAudio(const void* data, std::size_t bytes);
    // One encoded frame of an AddEncodedAudio track, timed after the one before.
    bool WriteAudioPacket(const void* data, std::size_t bytes);
    // Encodes what is left (the last audio frame padded with silence where the encoder needs whole
    // frames), flushes the encoders, writes the trailer and closes the output. Called once; also
    // by the destructor.
    bool Finish();

    // Whether Open created an output file.
    bool Created() const;
    bool HasVideo() const;
    bool HasAudio() const;
    std::int64_t VideoFramesWritten() const;
    // The bytes written to a memory output.
    const std::vector<std::uint8_t>& Memory() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// Whether an encoder takes a quality (0..100) in place of a bit rate.
bool EncoderTakesQuality(const std::string& name);
// The sample rate an encoder codes a stream of `wanted` Hz at: the rate itself, or the nearest it takes.
int EncoderSampleRate(const std::string& name, int wanted);
// Whether FFmpeg builds this encoder, and this muxer.
bool HasEncoder(const std::string& name);
bool HasContainer(const std::string& name);

}  // namespace mediasink
