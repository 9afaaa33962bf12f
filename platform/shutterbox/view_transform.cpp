/*
 * Turns the pan rectangle into the part of a frame to show, and cuts that part out.
 */
#include "platform/shutterbox/view_transform.h"

namespace shutterbox {

QRect VisibleRect(const ViewSettings& view, FrameSize size)
{
    const QRect whole(0, 0, size.width, size.height);
    if (view.pan.isEmpty() || view.panFrame.isEmpty()) return whole;
    QRect scaled = view.pan;
    if (!(view.panFrame == size)) {
        // Each axis scales on its own: a pan of 320x240 at (100, 50), given for 640x480, becomes
        // 640x360 at (200, 75) in a 1280x720 frame.
        const double sx = double(size.width) / view.panFrame.width, sy = double(size.height) / view.panFrame.height;
        scaled = QRect(int(view.pan.x() * sx), int(view.pan.y() * sy), int(view.pan.width() * sx), int(view.pan.height() * sy));
    }
    const QRect visible = scaled & whole;
    return visible.isEmpty() ? whole : visible;
}

QImage CropToView(const QImage& frame, const ViewSettings& view)
{
    const QRect visible = VisibleRect(view, {frame.width(), frame.height()});
    return visible == frame.rect() ? frame : frame.copy(visible);
}

}  // namespace shutterbox
