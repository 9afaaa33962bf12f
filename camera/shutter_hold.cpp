/*
 * Each press starts a single-shot timer and each release stops it, so only an unbroken hold
 * reaches the timeout.
 */
#include "camera/shutter_hold.h"

#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

namespace camera {

void StartBurstWhenHeld(QPushButton* shutter, QObject* page)
{
    if (!shutter || !page) return;
    auto* hold = new QTimer(shutter);
    hold->setSingleShot(true);
    hold->setInterval(kBurstHoldMs);
    QObject::connect(shutter, &QPushButton::pressed, hold, qOverload<>(&QTimer::start));
    QObject::connect(shutter, &QPushButton::released, hold, &QTimer::stop);
    // With the page as context, the connection ends when the page is destroyed; the timer, a child
    // of the button, dies with it.
    QObject::connect(hold, &QTimer::timeout, page, [shutter, page] {
        if (shutter->isDown()) QMetaObject::invokeMethod(page, "btnBoostShootClicked");
    });
}

}  // namespace camera
