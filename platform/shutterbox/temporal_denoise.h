// Denoising of a stream of frames: small changes of a pixel from one frame to the next are noise
// and are halved; larger ones are movement and pass unchanged.
#pragma once

#include <QImage>

#include <atomic>

namespace shutterbox {

class TemporalDenoise {
public:
    // Any thread. The strength (1 to 20) is how large a change may be and still count as noise.
    void configure(bool on, int strength);
    // On the thread that owns the stream: filters `frame` in place (Format_BGR888).
    void apply(QImage& frame);

private:
    std::atomic<bool> m_on{false};
    std::atomic<int> m_strength{9};
    QImage m_previous;
};

}  // namespace shutterbox
