// The microphone while a recording runs: a thread reads its sound and hands it on.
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

    // False when the microphone does not start.
    bool start();
    void stop();

private:
    void run();

    std::unique_ptr<AudioSource> m_source;
    const Sink m_sink;
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};

}  // namespace shutterbox
