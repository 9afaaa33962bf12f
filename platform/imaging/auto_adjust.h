// The automatic adjustments of a photo: a per-channel histogram stretch that clips a small share
// of the darkest and brightest values (enhance), and the same stretch followed by a grey-world
// colour balance (fix).
#pragma once

#include <QImage>

namespace Canvora {

// The adjusted pixels (same format as the input: Format_RGB888 or Format_ARGB32, alpha kept).
QImage AutoEnhanced(const QImage& image);
QImage AutoFixed(const QImage& image);

}  // namespace Canvora
