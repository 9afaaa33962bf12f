// Registration of the plug-in class with the session bus: a D-Bus activation file that lets the bus
// start the program when a host asks for the class.
#pragma once

#include <QString>

namespace shell {

// The folder of session-bus activation files: per user under $XDG_DATA_HOME, otherwise the first
// system data folder ($XDG_DATA_DIRS). Empty when it cannot be resolved.
QString ActivationFolder(bool perUser);

// The activation file's contents for a program at `programPath`.
QByteArray ActivationFileText(const QString& programPath);

// Writes the activation file (to a temporary name, then renamed); false when it cannot be written.
bool RegisterServer(bool perUser, const QString& programPath);
// Removes the activation file; true when it is gone (also when there was none).
bool UnregisterServer(bool perUser);

}  // namespace shell
