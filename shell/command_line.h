// The program's command line: the registration switches and the text handed to the camera page.
#pragma once

#include <QStringList>

namespace shell {

enum class ServerSwitch { None, UnregServer, RegServer, UnregServerPerUser, RegServerPerUser };

// The first registration switch among the program's arguments (the program path is not scanned).
// A switch follows the "-" or "/" that begins an argument (or a run of them, as in "--RegServer"), in
// any letter case, and ends where the argument, a blank or a tab ends, so "RegServer" never matches
// "RegServerPerUser". A "-" or "/" inside an argument, as in a path, begins no switch.
ServerSwitch FindServerSwitch(const QStringList& arguments);

// Whether the bus started the program for a client: its activation adds the embedding argument.
bool StartedByBus(const QStringList& arguments);

// The arguments joined by "|", without a leading or trailing one; empty without arguments.
QString JoinCommandText(const QStringList& arguments);

}  // namespace shell
