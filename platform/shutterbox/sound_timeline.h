// Places a microphone's sound on the recording's clock. The microphone counts its own samples, and
// its clock runs a little fast or slow against the system clock that times the pictures; each
// chunk's time says where it belongs. Where the two part by more than a little, a gap becomes
// silence and sound that runs ahead is left out, so sound and picture stay together however long
// the recording runs.
#pragma once

#include <cstdint>

namespace shutterbox {

class SoundTimeline {
public:
    // Sound is placed from `startUs` on, in sample frames of the recording's sample rate.
    explicit SoundTimeline(std::int64_t startUs);

    struct Placement {
        std::int64_t silence = 0;  // sample frames of silence that go before the chunk
        std::int64_t skip = 0;     // sample frames at the chunk's start that are left out
    };
    // Where a chunk of `frames` sample frames whose first one was taken at `timestampUs` goes; what
    // it places counts as written.
    Placement place(std::int64_t timestampUs, std::int64_t frames);
    // The sample frames of silence that carry the sound on to `timeUs` (none when it is there
    // already); they count as written.
    std::int64_t fillTo(std::int64_t timeUs);

    std::int64_t written() const { return m_written; }

private:
    std::int64_t dueAt(std::int64_t timeUs) const;

    const std::int64_t m_startUs;
    std::int64_t m_written = 0;
    bool m_started = false;
};

}  // namespace shutterbox
