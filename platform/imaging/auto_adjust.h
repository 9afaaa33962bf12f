// The automatic adjustments of a photo: a per-channel histogram stretch that clips a small share
// of the darkest and brightest values (enhance), and the same stretch followed by a grey-world
// colour balance (fix).
#pragma once

#include <QImage>

namespace Canvora {

// The adjusted pixels, in the format of the input (Format_RGB32, Format_ARGB32 with its alpha kept,
// Format_BGR888; other formats give Format_RGB32).
QImage AutoEnhanced(const QImage& image);
QImage AutoFixed(const QImage& image);

}  // namespace Canvora
