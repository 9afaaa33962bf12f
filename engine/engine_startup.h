// The engine's start count and the lock that serialises the creation and release of media objects.
#pragma once

#include <mutex>

// Held while a media object is made or given back.
std::mutex& EngineLock();
// How many start-ups are not yet matched by a shut-down.
int EngineStartCount();
