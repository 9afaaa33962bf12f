/*
 * Compares each colour byte with the same byte of the previous filtered frame and halves small
 * differences; as the comparison is with the output, not the raw input, a small lasting change
 * settles over several frames.
 */
#include "platform/shutterbox/temporal_denoise.h"

#include <algorithm>
#include <cstdlib>

namespace shutterbox {

void TemporalDenoise::configure(bool on, int strength)
{
    m_strength = std::clamp(strength, 1, 20);
    m_on = on;
}

void TemporalDenoise::apply(QImage& frame)
{
    if (!m_on) {
        // Forgetting the old frame keeps a later switch-on from blending with a stale picture.
        m_previous = QImage();
        return;
    }
    if (m_previous.size() != frame.size() || m_previous.format() != frame.format()) {
        m_previous = frame;
        return;
    }
    const int threshold = m_strength * 2;
    const std::size_t rowBytes = std::size_t(frame.width()) * 3;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* before = m_previous.constScanLine(y);
        uchar* now = frame.scanLine(y);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int change = int(now[i]) - int(before[i]);
            // Strength 9 gives a threshold of 18: 100 followed by 110 becomes 105, while 100
            // followed by 119 stays 119.
            if (std::abs(change) <= threshold) now[i] = static_cast<uchar>(before[i] + change / 2);
        }
    }
    m_previous = frame;
}

}  // namespace shutterbox
