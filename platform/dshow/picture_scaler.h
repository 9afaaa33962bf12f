// Resizing the pictures a video renderer shows, on the calling (streaming) thread: with Rastrum's
// scaler, bound at run time from the folder of this library (Rastrum links the graph layer, so the
// graph layer cannot link Rastrum), else with Qt's smooth scaling.
#pragma once

#include <QImage>

namespace dshow {

// `picture` (32-bit RGB or 24-bit BGR) resized to `size` as 32-bit RGB; the picture itself when it
// has that size already. `spare` serves as the result's memory when it fits and nothing else uses it.
QImage ScalePicture(const QImage& picture, const QSize& size, QImage spare = QImage());

// Whether Rastrum's scaler serves (false: Qt's).
bool RastrumScales();

}  // namespace dshow
