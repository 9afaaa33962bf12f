// Loading the libraries that live beside Rastrum itself.
#pragma once

#include "platform/modules/modules.h"

namespace pixelmap {

// Loads `fileName` from the folder that holds this library.
modules::Library LoadBesideToolkit(const char* fileName);

}  // namespace pixelmap
