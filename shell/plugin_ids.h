// Names under which the camera program serves the host suite on the session bus.
#pragma once

#include <QLatin1String>

namespace shell {

// The well-known bus name of the class (its version-independent programmatic id).
inline const QLatin1String kPluginServiceName("VezErudoz.QVXPlugIn");
// The class object: creates one plug-in object per call and takes server locks.
inline const QLatin1String kClassObjectPath("/QVXPlugIn");
inline const QLatin1String kClassObjectInterface("VezErudoz.QVXPlugIn.ClassFactory");
// Plug-in objects live at kClassObjectPath + "/" + a number, with this interface.
inline const QLatin1String kPluginInterface("VezErudoz.IQVXPlugin");

inline const QLatin1String kPluginClassId("{C18C74E8-5648-4172-B03C-744D111B2D25}");
inline const QLatin1String kPluginClassName("QVXPlugIn Class");

// The argument that the bus adds when it starts the program for a client.
inline const QLatin1String kEmbeddingArgument("-Embedding");

}  // namespace shell
