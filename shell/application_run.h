// The application run of the camera program: the string table and the private fonts, the encoder
// check, the stand-alone camera page, the daily update check and the event loop, torn down in a fixed
// order. The application object exists already, and so does the decision which start is the
// session's one instance.
#pragma once

#include <QStringList>

namespace shell {

class CVezErudozModule;
class SingleInstance;

// A later start: hands its command text (the arguments without the program's path) to the running
// instance and returns.
void HandOverToRunningInstance(SingleInstance& instance, const QStringList& arguments);

// The run of the session's one instance. A start by hand shows the camera page at once and holds the
// program for its user; a start by the bus for a host keeps the page hidden until a later start asks
// for the camera. Returns when the event loop has ended; false when the camera could not run because
// its window layouts are missing.
bool RunMessageLoop(const QStringList& arguments, SingleInstance& instance, CVezErudozModule& module);

}  // namespace shell
