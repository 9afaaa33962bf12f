// A line of text laid over the picture: the program gives it as white text on black, and the
// engine draws the white of it into the bottom right corner of every frame, a twelfth of the
// frame high.
#pragma once

#include <QImage>

#include <mutex>

namespace shutterbox {

class TextOverlay {
public:
    // Any thread. A packed 32-bit DIB read from `dib` (checked before anything is read past its
    // header), or nothing to remove the text; false when the DIB is malformed.
    bool set(const void* dib);
    void clear();
    // On the thread that owns the stream: draws the text into `frame` (Format_BGR888).
    void apply(QImage& frame);

private:
    std::mutex m_mutex;
    QImage m_mask;         // Format_Grayscale8: how white each pixel of the text is
    QImage m_scaledMask;   // the mask at the size of the last frame, made on the stream's thread
    int m_scaledFor = -1;  // the frame height it was made for
};

}  // namespace shutterbox
