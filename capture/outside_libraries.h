// The outside libraries of the capture layer (engine, classifier, GPS) are loaded by file name from
// our own library folder, never through a search path.
#pragma once

#include "platform/modules/modules.h"

#include <QString>

namespace capture {

// The folder that the outside libraries come from: our library folder unless one was set.
QString OutsideLibraryFolder();
// Loads them from another absolute folder (the tests' fake engine); an empty folder restores ours.
void SetOutsideLibraryFolder(const QString& folder);

modules::Library LoadOutsideLibrary(const char* fileName);

}  // namespace capture
