// Work handed to the GUI thread. Qt's event queue hands an event over under locks of its own that
// the thread sanitizer cannot see, so the work crosses under a mutex of ours and only a bare event
// goes through Qt's queue.
#pragma once

#include <functional>

namespace dshow {

// Runs `work` on the GUI thread and waits for it; at once when called there or without an application.
void RunOnGuiThread(const std::function<void()>& work);
// Runs `work` on the GUI thread later, without waiting; nothing without an application.
void PostToGuiThread(std::function<void()> work);

}  // namespace dshow
