// Photo-like pictures for the picture benchmarks: smooth gradients with a little noise.
#pragma once

#include <QImage>

// Fills the picture row by row from a fixed seed, so calls with the same size give identical
// pixels.
inline QImage BenchPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits, 0 to 15, become -8 to 7; qBound keeps each sum within a byte.
            const int noise = int(seed >> 28) - 8;
            row[3 * x] = uchar(qBound(0, x * 255 / width + noise, 255));
            row[3 * x + 1] = uchar(qBound(0, y * 255 / height + noise, 255));
            row[3 * x + 2] = uchar(qBound(0, (x + y) * 127 / (width + height) + 64 + noise, 255));
        }
    }
    return image;
}
