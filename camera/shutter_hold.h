// Holding a take-photo button down starts a burst: once the button has been down for kBurstHoldMs,
// the page's btnBoostShootClicked() runs. The burst disables the button, so its release clicks nothing;
// a shorter press is an ordinary click.
#pragma once

class QObject;
class QPushButton;

namespace camera {

inline constexpr int kBurstHoldMs = 700;

void StartBurstWhenHeld(QPushButton* shutter, QObject* page);

}  // namespace camera
