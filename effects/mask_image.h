// One-bit pictures of widget masks: black (index 0) where the widget shows, white (index 1) where it is
// cut away. Dark pixels drawn onto one show, light pixels cut away; a bitmap drawn onto one shows where
// its bits are set.
#pragma once

#include <QImage>

namespace effects {

enum class MaskFill { Shown = 0, CutAway = 1 };

QImage NewMaskImage(int width, int height, MaskFill fill);

}  // namespace effects
