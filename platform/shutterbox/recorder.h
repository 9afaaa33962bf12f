// A recording in progress: takes frames from the capture thread and sound from the sound thread and
// hands them, in the order they came, to the clocked writer on a thread of its own, so neither the
// camera nor the microphone ever waits for an encoder.
#pragma once

#include "platform/shutterbox/audio_source.h"
#include "platform/shutterbox/clocked_writer.h"
#include "platform/shutterbox/frame_source.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace shutterbox {

class Recorder {
public:
    // Creates the file and starts the recording's time once the file is ready for its first frame.
    static std::unique_ptr<Recorder> Start(const MediaWriterSettings& settings, QString* error);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Both may be called from any thread.
    void addFrame(const Frame& frame);
    void addSound(AudioChunk chunk);
    // Sound volume in hundredths of a decibel (0 full, -10000 and below silent).
    void setVolume(int hundredthsOfDb);

    // Writes what is still queued, completes the file and returns whether it was written cleanly.
    bool finish(std::int64_t stopUs);

    const QString& path() const { return m_path; }
    std::int64_t startUs() const { return m_writer->startUs(); }
    bool hasSound() const { return m_writer->hasSound(); }

private:
    struct Item {
        Frame frame;        // a picture, or
        AudioChunk sound;   // sound when the picture is null
    };
    Recorder(std::unique_ptr<ClockedWriter> writer, QString path);
    void run();

    std::unique_ptr<ClockedWriter> m_writer;
    const QString m_path;
    std::atomic<float> m_gain{1.0f};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;
    int m_queuedFrames = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace shutterbox
