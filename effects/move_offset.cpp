/*
 * Moves along one axis for each mode and leaves the other coordinate at 0.
 */
#include "effects/move_offset.h"

namespace effects {

QPoint MoveOffset(int type, int mode, int frame, int width, int height)
{
    const bool in = type == 0;
    switch (mode) {
    case 0:
        // With width 200 and frame 50, x is -150 on the way in and -50 on the way out.
        return {in ? frame - width : -frame, 0};
    case 1:
        return {in ? width - frame : frame, 0};
    case 2:
        return {0, in ? frame - height : -frame};
    default:
        return {0, in ? height - frame : frame};
    }
}

}  // namespace effects
