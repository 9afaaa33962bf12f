// The plug-in's reference count: one per VideoPlugin_Initialize not yet matched by an UnInitialize.
#pragma once

namespace vidassist {

// The count after adding one.
int AddPluginReference();
// The count after dropping one; a release without a reference leaves 0.
int ReleasePluginReference();

}  // namespace vidassist
