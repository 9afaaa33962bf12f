// How a panel looks through: see-through backgrounds and masks that keep only part of a panel.
#pragma once

class QRegion;
class QWidget;

namespace effects {

// Lets what lies behind the panel show through its transparent pixels. A panel that is a window of its
// own can be see-through only while a compositing manager runs; on X11 without one it keeps an opaque
// background instead of showing its transparent parts black.
void LetBackgroundShowThrough(QWidget* panel);

// Keeps only `visible` of the panel. An empty region shows nothing (Qt's own empty mask shows all).
void SetVisibleRegion(QWidget* panel, const QRegion& visible);

}  // namespace effects
