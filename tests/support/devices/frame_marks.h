// What the emulated camera's frames (tools/make-fixtures) say about themselves: a band at the top
// whose grey level tells the frame's number (40 + 30 n), and a band at the bottom that is black in
// YUYV frames and white in MJPEG frames. Read from a frame, or from a picture that shows one whole.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cmath>

namespace testsupport {

enum class FrameFormat { Unknown, Yuyv, Mjpeg };

// The frame's number (0 to 5) in a picture that shows the frame in `area`; -1 when the band shows
// no number.
inline int FrameNumber(const QImage& picture, QRect area = {})
{
    if (area.isNull()) area = picture.rect();
    if (picture.isNull() || area.height() < 16) return -1;
    const int grey = qGray(picture.pixel(area.center().x(), area.top() + area.height() / 16));
    const int n = int(std::lround((grey - 40) / 30.0));
    return n >= 0 && n <= 5 && std::abs(grey - (40 + 30 * n)) <= 10 ? n : -1;
}

inline FrameFormat FrameFormatOf(const QImage& picture, QRect area = {})
{
    if (area.isNull()) area = picture.rect();
    if (picture.isNull() || area.height() < 16) return FrameFormat::Unknown;
    const int grey = qGray(picture.pixel(area.center().x(), area.bottom() - area.height() / 16));
    return grey < 40 ? FrameFormat::Yuyv : grey > 215 ? FrameFormat::Mjpeg : FrameFormat::Unknown;
}

}  // namespace testsupport
