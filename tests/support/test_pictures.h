// Pictures for tests of pixel code.
#pragma once

#include <QImage>

namespace testsupport {

// Every pixel differs from its neighbours, so that turns, flips and row orders show.
inline QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 37) % 256, (y * 59) % 256, (x * 11 + y * 7) % 256));
    return image;
}

inline QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace testsupport
