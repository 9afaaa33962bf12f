// One recording file written through FFmpeg: a video stream and, when asked, a sound stream, encoded
// as the record profile says. Used from one thread at a time.
#pragma once

#include "platform/shutterbox/frame_source.h"
#include "platform/shutterbox/record_profiles.h"
#include "platform/shutterbox/recording_sink.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

namespace shutterbox {

struct MediaWriterSettings {
    QString path;
    const RecordProfile* profile = nullptr;
    FrameSize size;           // of the video, rounded down to even numbers
    double frameRate = 30;    // frames a second, constant
    std::int64_t bitRate = 0; // of the video, bits a second; 0 lets the size decide
    bool withSound = false;   // 16-bit stereo at 48 kHz comes in
};

class MediaWriter final : public RecordingSink {
public:
    // Creates the file and opens the encoders; null (with the reason in `error`) when that fails.
    // When the sound encoder cannot be opened the file is made without sound (hasSound() false), and
    // the debug output says why.
    static std::unique_ptr<MediaWriter> Create(const MediaWriterSettings& settings, QString* error);
    ~MediaWriter() override;
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    // Writes `image` (Format_BGR888, any size; scaled to the video size) as frame number `index`.
    bool writeVideo(const QImage& image, std::int64_t index) override;
    // Writes interleaved 16-bit stereo samples; they follow the ones written before without a gap.
    bool writeSound(const std::int16_t* samples, int sampleFrames) override;
    // Flushes the encoders and completes the file. Called once; the destructor calls it when needed.
    bool finish() override;

    bool hasSound() const override;

private:
    struct State;
    explicit MediaWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> m;
};

}  // namespace shutterbox
