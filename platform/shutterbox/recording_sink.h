// Where a recording's pictures and sound go once they are on the recording's clock: a media file
// (MediaWriter), or whatever a test puts in its place.
#pragma once

#include <QImage>

#include <cstdint>

namespace shutterbox {

class RecordingSink {
public:
    virtual ~RecordingSink() = default;
    // `image` (Format_BGR888) as frame number `index` of a constant frame rate.
    virtual bool writeVideo(const QImage& image, std::int64_t index) = 0;
    // Interleaved 16-bit stereo samples at 48 kHz, following the ones written before without a gap.
    virtual bool writeSound(const std::int16_t* samples, int sampleFrames) = 0;
    // Completes the recording; called once.
    virtual bool finish() = 0;
    virtual bool hasSound() const = 0;
};

}  // namespace shutterbox
