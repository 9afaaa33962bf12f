// Edits of a whole picture that the picture helper, the photo editor and the editor's undo actions
// share: finding the paint-brush layer, turning and cropping every layer, and the automatic
// adjustments.
#pragma once

#include "platform/imaging/qor_picture.h"

#include <QString>

// The name of the layer that the photo editor paints on.
inline const QString kPaintBrushLayerName = QStringLiteral("MyPaintBrushLayer");

// The index of the paint-brush layer (the first layer, counted from 1, of that name) of a picture
// with more than one layer; -1 when there is none.
int FindPaintBrushLayer(const Canvora::QorPicture* picture);

// Turns every layer `degrees` counter-clockwise (as the platform counts; a layer whose turned copy
// cannot be made stays), swaps the canvas sides for an odd number of quarter turns, and makes the
// paint-brush layer current. False when the picture has no layer.
bool RotateLayers(Canvora::QorPicture* picture, int degrees);

// Turns every layer `degrees` counter-clockwise about the canvas centre, for angles that are not a
// multiple of 90: the canvas grows to hold the whole turned picture (the corners it gains are
// black). The turn is recorded as one undo step that keeps the layers it replaced, so that undo
// puts back the very pixels and canvas. False when the picture has no layer.
bool RotateLayersFreely(Canvora::QorPicture* picture, int degrees);

// The rectangle (right and bottom outside) cut to the picture's canvas; empty when they do not meet.
Canvora::QorRect ClampedToCanvas(const Canvora::QorPicture* picture, qint64 left, qint64 top, qint64 right,
                                 qint64 bottom);

// Crops every layer that meets the rectangle, cut to the canvas first, and moves it so that the
// cut rectangle's top left becomes 0,0, recording one undo step for all of them; the canvas ends at
// the right and bottom of the cropped layers. False when nothing was cropped (the rectangle does
// not meet the canvas or any layer), which changes nothing.
bool CropLayers(Canvora::QorPicture* picture, const Canvora::QorRect& rect);

// Runs the platform's automatic adjustment (QorType::EnhanceTool or QorType::FixTool) on the
// picture through a command context and a tool list. Nonzero when the picture changed.
int RunAdjustment(Canvora::QorPicture* picture, Canvora::QorType tool);
