// The part of the camera's picture that the zoom shows: the pan rectangle cuts it out of every
// frame, for the preview, the recording and the photos alike.
#pragma once

#include "platform/shutterbox/frame_source.h"

#include <QImage>
#include <QRect>

namespace shutterbox {

struct ViewSettings {
    QRect pan;            // in pixels of `panFrame`; empty: the whole picture
    FrameSize panFrame;   // the frame size the pan rectangle was given for
};

// The part of a `size` picture that the view shows: the pan rectangle scaled from the frame size
// it was given for, kept inside the picture; the whole picture when that leaves nothing.
QRect VisibleRect(const ViewSettings& view, FrameSize size);

// The visible part of `frame`; the frame itself (shared, not copied) when all of it is visible.
QImage CropToView(const QImage& frame, const ViewSettings& view);

}  // namespace shutterbox
