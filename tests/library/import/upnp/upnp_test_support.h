// Helpers of the UPnP tests: the supported media types, waiting for a collection, and reading a
// collection's items.
#pragma once

#include "library/import/upnp_files.h"
#include "library/import/upnp_servers.h"

#include <QSignalSpy>
#include <QStringList>

#include <functional>

namespace upnptest {

// Deadline of a wait on the network or a worker (they run at idle priority on a busy machine).
inline constexpr int kDeadlineMs = 60000;

// Points the supported media types at the program's settings files.
void UseProgramMediaTypes();

// Spins the event loop until `done` or the deadline; whether it became true.
bool WaitFor(const std::function<bool()>& done, int milliseconds = kDeadlineMs);

// Starts discovery and waits for the server of that name; its handle, or null.
void* WaitForServer(QVXUPnPServers& servers, const QString& name);

// Browses the container and waits for the end of the browse; whether it ended.
bool BrowseAndWait(QVXUPnPFiles& files, void* server, const char* container);

// The items' titles in list order.
QStringList Names(QVXUPnPFiles& files);

// The listed item of that title, or null.
QVXUPnPFile* ItemNamed(QVXUPnPFiles& files, const QString& name);

}  // namespace upnptest
