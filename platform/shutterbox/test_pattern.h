// The synthetic camera's picture: colour bars that scroll, a square that bounces, and the frame
// number in large seven-segment digits, so a viewer sees at once that frames move and none repeat.
#pragma once

#include <QImage>

#include <cstdint>

namespace shutterbox {

// Draws frame `number` into `image` (Format_BGR888, any size of at least 16 x 16).
void DrawTestPattern(QImage& image, std::uint64_t number);

}  // namespace shutterbox
