// The microphone while a recording runs: a thread of its own opens it (a sound server may take a
// second or two to answer, and the program must not wait for it) and hands on its sound.
#pragma once

#include "platform/shutterbox/audio_source.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace shutterbox {

class SoundCapture {
public:
    using Sink = std::function<void(AudioChunk)>;
    SoundCapture(std::unique_ptr<AudioSource> source, Sink sink);
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    // Returns at once; a microphone that does not start, or stops giving sound, leaves the sound
    // silent from there on.
    void start();
    void stop();

private:
    void run();

    std::unique_ptr<AudioSource> m_source;
    const Sink m_sink;
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};

}  // namespace shutterbox
