// What the camera window's bars and pop-ups share: the Escape key that goes to the page, the fading
// countdown text, and placement by an anchor widget's position on the screen.
#pragma once

#include <QPoint>
#include <QTimeLine>

class QObject;
class QWidget;

// A pop-up over the video: translucent where the desktop blends windows, else on black like the video
// around it. Whether it became translucent.
bool TranslucentOrBlack(QWidget* popup);

// Escape on `owner` (window context) runs the page's OnEscClicked().
void ConnectEscapeToPage(QWidget* owner, QObject* page);

// The anchor's top-left corner on the screen.
QPoint AnchorOrigin(const QWidget* anchor);

// A bar standing along the anchor's right edge, from `topOffset` below the anchor's top to its bottom.
void PlaceAlongRightEdge(QWidget* bar, const QWidget* anchor, int topOffset);

// The cursor over a video frame: with zoom on, the closed hand while the picture is dragged and the
// open hand otherwise; without zoom the arrow.
Qt::CursorShape PanCursorShape(unsigned zoomLevel, bool dragging);

// Replaces a running fade of a text's alpha by a new one of one second: fading out runs linearly from
// 255 down to `lowAlpha`, fading in eases from `lowAlpha` up to 255. Each frame goes to the owner's
// ChangeTextColor(int), the end to its FinishAnimation().
template <class Owner>
void RestartTextFade(Owner* owner, QTimeLine*& fade, bool fadeOut, int lowAlpha)
{
    constexpr int kFadeMs = 1000;
    delete fade;
    fade = new QTimeLine(kFadeMs, owner);
    fade->setEasingCurve(fadeOut ? QEasingCurve::Linear : QEasingCurve::InOutSine);
    fade->setDirection(fadeOut ? QTimeLine::Backward : QTimeLine::Forward);
    fade->setFrameRange(lowAlpha, 255);
    QObject::connect(fade, &QTimeLine::frameChanged, owner, &Owner::ChangeTextColor);
    QObject::connect(fade, &QTimeLine::finished, owner, &Owner::FinishAnimation);
    fade->start();
}

// Ends the fade from its own finished signal: it is disconnected at once and deleted later.
void EndTextFade(QObject* owner, QTimeLine*& fade);
