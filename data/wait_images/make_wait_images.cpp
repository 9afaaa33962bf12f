// Draws the wait window's pictures: "Loading_1.png" to "Loading_30.png", a ring of dots whose bright
// head turns once around in 30 frames, and "Loading_Mask.bmp", the 8-bit shape of the window (non-zero
// inside the disc).
#include "shell/common/system_helpers.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSize = 72;
constexpr int kFrames = 30;
constexpr int kDots = 12;

QImage frame(int index)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.translate(kSize / 2.0, kSize / 2.0);
    const double head = 360.0 * index / kFrames;
    for (int dot = 0; dot < kDots; ++dot) {
        // Dots behind the head fade towards the background.
        const double behind = std::fmod(head - 360.0 * dot / kDots + 720.0, 360.0);
        const int level = 255 - int(190 * behind / 360.0);
        painter.save();
        painter.rotate(360.0 * dot / kDots);
        painter.setBrush(QColor(level, level, level));
        painter.drawEllipse(QPointF(0, -kSize * 0.32), kSize * 0.07, kSize * 0.07);
        painter.restore();
    }
    return image;
}

QImage mask()
{
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const double r = kSize / 2.0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.setPixel(x, y, std::hypot(x + 0.5 - r, y + 0.5 - r) <= r ? 1 : 0);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_wait_images FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    for (int i = 0; i < kFrames; ++i)
        if (!frame(i).save(folder.filePath(QStringLiteral("Loading_%1.png").arg(i + 1)))) return 1;
    // The window's shape is read from an 8-bit picture, which the image writers would pack smaller.
    QFile maskFile(folder.filePath(QStringLiteral("Loading_Mask.bmp")));
    const QByteArray maskBytes = BmpFileFromBitmap(mask());
    return maskFile.open(QIODevice::WriteOnly) && maskFile.write(maskBytes) == maskBytes.size() ? 0 : 1;
}
