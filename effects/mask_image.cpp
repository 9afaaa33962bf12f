#include "effects/mask_image.h"

#include <QColor>

namespace effects {

QImage NewMaskImage(int width, int height, MaskFill fill)
{
    QImage image(width, height, QImage::Format_MonoLSB);
    if (image.isNull()) return image;
    // The colours go in before any painter opens: the painter picks its two colours from them.
    image.setColorCount(2);
    image.setColor(0, QColor(Qt::color1).rgb());
    image.setColor(1, QColor(Qt::color0).rgb());
    image.fill(static_cast<uint>(fill));
    return image;
}

}  // namespace effects
