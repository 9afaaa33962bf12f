// Keeps the display on while a camera page shows: the desktop's screen saver is inhibited over the
// session bus (org.freedesktop.ScreenSaver). Begin and End are counted: the first Begin inhibits, the
// last End lifts it, so nested pages never leave the screen saver off. GUI thread only.
#pragma once

#include <QString>

void BeginKeepDisplayOn();
void EndKeepDisplayOn();

// The inhibition itself: false when one is held already or the service refuses (or is missing).
bool RequestDisplayPower();
// Lifts the inhibition; false when none is held or the service refuses.
bool ReleaseDisplayPower();

namespace keepawake {

inline constexpr char kService[] = "org.freedesktop.ScreenSaver";
inline constexpr char kPath[] = "/org/freedesktop/ScreenSaver";
inline constexpr char kInterface[] = "org.freedesktop.ScreenSaver";

// How many Begins are not yet matched by an End, and whether an inhibition is held.
int BeginCount();
bool Inhibited();

}  // namespace keepawake
