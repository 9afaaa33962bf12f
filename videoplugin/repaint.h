// Painting a window from its own paint handler through the plug-in: one painting at a time.
#pragma once

#include "platform/win/export.h"

class QPainter;
class QWidget;

extern "C" {

// A painter on the window, for use until EndRepaint; null for a null window or when the window
// cannot be painted now (outside its paint event). A painting still open is ended first.
QZ_EXPORT QPainter* BeginRepaint(QWidget* window);
// Ends the painting BeginRepaint began on the window: 1; 0 when that window is not being painted.
QZ_EXPORT int EndRepaint(QWidget* window);

}  // extern "C"
