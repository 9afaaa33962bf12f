// Pictures for the imaging tests.
#pragma once

#include "platform/imaging/qor_picture.h"
#include "tests/support/test_pictures.h"

#include <QImage>

namespace imagingtest {

using testsupport::Pattern;
using testsupport::Rgb;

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

}  // namespace imagingtest
