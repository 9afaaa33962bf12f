// A UPnP media server that the library has found; held in memory only, no table.
#pragma once

#include <QString>

class DBUPnPServerInfo {
public:
    void* handle = nullptr;  // the UPnP agent's handle of the server; servers are told apart by it
    QString name;
};
