// A recording's pictures and sound written by their times on one clock, the system's monotonic
// clock from the recording's start: each picture fills the frame slots up to its own time (a late
// picture is repeated, an early one dropped), sound is placed by the sound timeline, and at the end
// both streams reach the time the recording stopped. Used from one thread.
#pragma once

#include "platform/shutterbox/audio_source.h"
#include "platform/shutterbox/frame_source.h"
#include "platform/shutterbox/media_writer.h"
#include "platform/shutterbox/recording_sink.h"
#include "platform/shutterbox/sound_timeline.h"

#include <QImage>

#include <memory>

namespace shutterbox {

class ClockedWriter {
public:
    // Creates the file (see MediaWriter::Create); the recording's time starts once the file is
    // ready for its first frame.
    static std::unique_ptr<ClockedWriter> Create(const MediaWriterSettings& settings, QString* error);
    ClockedWriter(std::unique_ptr<RecordingSink> sink, double frameRate, std::int64_t startUs);

    void writeFrame(const Frame& frame);
    void writeSound(const AudioChunk& chunk);
    // Carries both streams on to `stopUs`, completes the file and returns whether it was written
    // cleanly.
    bool finish(std::int64_t stopUs);

    std::int64_t startUs() const { return m_startUs; }
    bool hasSound() const { return m_sink->hasSound(); }

private:
    std::int64_t slotAt(std::int64_t timeUs) const;
    void repeatLastFrameUntil(std::int64_t slot);
    void writeSilence(std::int64_t frames);

    std::unique_ptr<RecordingSink> m_sink;
    const double m_frameRate;
    const std::int64_t m_startUs;
    std::int64_t m_nextSlot = 0;
    QImage m_lastImage;
    SoundTimeline m_sound;
    bool m_ok = true;
};

}  // namespace shutterbox
