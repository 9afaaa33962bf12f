// Draws the pictures that the effects library carries, into the folder given as the one argument:
// the corner masks of rounded dialogs ("dialog_mask1.png" top-left, 2 top-right, 3 bottom-left,
// 4 bottom-right; 8 x 8, black where the dialog shows and white where it is cut away) and the frames
// of the loading animation ("Loading_1.png" to "Loading_12.png"; 219 x 198 with transparency).
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <cstdio>

namespace {

constexpr int kCornerSize = 8;
// White pixels next to the outer side, per row counted from the outer edge.
constexpr int kCornerCut[kCornerSize] = {5, 3, 2, 1, 1, 0, 0, 0};
// Rows (from the outer edge) of the bottom corners with a dark grey pixel beside the cut.
constexpr int kShadedRows = 3;

QImage CornerMask(bool right, bool bottom)
{
    QImage image(kCornerSize, kCornerSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    const auto column = [right](int fromOuterSide) { return right ? kCornerSize - 1 - fromOuterSide : fromOuterSide; };
    for (int row = 0; row < kCornerSize; ++row) {
        const int y = bottom ? kCornerSize - 1 - row : row;
        for (int i = 0; i < kCornerCut[row]; ++i) image.setPixel(column(i), y, qRgb(255, 255, 255));
        if (bottom && row < kShadedRows) image.setPixel(column(kCornerCut[row]), y, qRgb(64, 64, 64));
    }
    return image;
}

constexpr int kFrameCount = 12;
constexpr int kFrameWidth = 219;
constexpr int kFrameHeight = 198;

// Twelve dots on a ring; the brightest one advances a twelfth of a turn clockwise per frame and the
// others fade behind it.
QImage LoadingFrame(int frame)
{
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(kFrameWidth / 2.0, kFrameHeight / 2.0);
    const double ring = 64.0;
    for (int dot = 0; dot < kFrameCount; ++dot) {
        const int age = (frame - dot + kFrameCount) % kFrameCount;
        const double angle = qDegreesToRadians(dot * 360.0 / kFrameCount);
        const QPointF at = centre + QPointF(ring * qSin(angle), -ring * qCos(angle));
        const double radius = age == 0 ? 12.0 : 10.0 - age * 0.35;
        painter.setBrush(QColor(64, 140, 224, 255 - age * 18));
        painter.drawEllipse(at, radius, radius);
    }
    return image;
}

bool Save(const QImage& image, const QDir& folder, const QString& name)
{
    if (image.save(folder.filePath(name), "PNG")) return true;
    std::fprintf(stderr, "make_effect_art: cannot write %s\n", qPrintable(folder.filePath(name)));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_effect_art <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    bool ok = true;
    for (int corner = 0; corner < 4; ++corner)
        ok &= Save(CornerMask(corner % 2 == 1, corner >= 2), folder, QStringLiteral("dialog_mask%1.png").arg(corner + 1));
    for (int frame = 0; frame < kFrameCount; ++frame)
        ok &= Save(LoadingFrame(frame), folder, QStringLiteral("Loading_%1.png").arg(frame + 1));
    return ok ? 0 : 1;
}
