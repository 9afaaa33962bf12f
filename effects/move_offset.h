// Where a picture stands inside its panel while it moves in or out through one of the panel's edges.
#pragma once

#include <QPoint>

namespace effects {

// The offset of a width x height picture at frame n: an in animation (type 0) brings it from beyond the
// edge to (0, 0), an out animation (any other type) takes it from (0, 0) across the edge. Modes 0 to 2
// are the left, right and top edge; every other mode is the bottom edge.
QPoint MoveOffset(int type, int mode, int frame, int width, int height);

}  // namespace effects
