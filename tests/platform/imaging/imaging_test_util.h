// Pictures for the imaging tests.
#pragma once

#include "platform/imaging/qor_picture.h"

#include <QImage>

namespace imagingtest {

// A picture whose every pixel differs from its neighbours, so that turns and flips show.
inline QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 37) % 256, (y * 59) % 256, (x * 11 + y * 7) % 256));
    return image;
}

// A picture with one layer holding the image.
inline Canvora::QorRef<Canvora::QorPicture> PictureOf(const QImage& image)
{
    Canvora::QorRef<Canvora::QorPicture> picture(Canvora::QorPicture::Create());
    Canvora::QorRef<Canvora::QorLayer> layer(Canvora::QorLayer::Create());
    layer->SetPixels(image);
    picture->SetCanvasSize(image.width(), image.height());
    picture->PutLayer(layer.get(), 1);
    return picture;
}

inline QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace imagingtest
