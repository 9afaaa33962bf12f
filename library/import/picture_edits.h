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

// Crops every layer that meets the rectangle (right and bottom outside) and moves it so that the
// rectangle's top left becomes 0,0, recording one undo step for all of them; the canvas ends at the
// right and bottom of the cropped layers. False when the rectangle meets no layer, which changes
// nothing.
bool CropLayers(Canvora::QorPicture* picture, const Canvora::QorRect& rect);

// Runs the platform's automatic adjustment (QorType::EnhanceTool or QorType::FixTool) on the
// picture through a command context and a tool list. Nonzero when the picture changed.
int RunAdjustment(Canvora::QorPicture* picture, Canvora::QorType tool);
