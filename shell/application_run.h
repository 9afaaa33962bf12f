// The application run of the camera program: one instance per session, the string table and the
// private fonts, the encoder check, the stand-alone camera page, the daily update check and the event
// loop, torn down in a fixed order. The application object exists already.
#pragma once

#include <QStringList>

namespace shell {

// `arguments` are the program's arguments without its path. Returns when the event loop has ended (or
// at once for a later start, which hands its text to the running instance); false when the camera
// could not run because its window layouts are missing.
bool RunMessageLoop(const QStringList& arguments);

}  // namespace shell
