// Microphones through PulseAudio: the sources of the sound server (monitors of outputs left out)
// and recording from one of them.
#pragma once

#include "platform/shutterbox/audio_source.h"

#include <QString>

#include <functional>
#include <memory>

struct pa_mainloop;
struct pa_context;
struct pa_stream;

namespace shutterbox {

struct PulseSource {
    QString name;         // the server's name of the source
    QString description;  // what the user sees
    QString sysfsPath;    // the sound card's device path, when the server knows it
};

// The sources of the sound server; empty when no server answers within about a second.
std::vector<PulseSource> ListPulseSources();

// A connection to the sound server, driven on the calling thread.
class PulseConnection {
public:
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects without starting a server; false when none answers within `timeoutMs`.
    bool connect(int timeoutMs);
    // Runs the main loop until `done` says so, the connection fails or `timeoutMs` passes.
    bool runUntil(const std::function<bool()>& done, int timeoutMs);
    bool isReady() const;
    pa_context* context() const { return m_context; }

private:
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

class PulseMicrophone final : public AudioSource {
public:
    explicit PulseMicrophone(QString sourceName);
    ~PulseMicrophone() override;

    bool start() override;
    void stop() override;
    ReadStatus read(AudioChunk& chunk, int timeoutMs) override;

private:
    QString m_sourceName;
    std::unique_ptr<PulseConnection> m_connection;
    pa_stream* m_stream = nullptr;
};

}  // namespace shutterbox
