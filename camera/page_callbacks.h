// The capture engine's two callbacks of a camera page: the still image (on an engine thread) and the
// engine event (during ForwardWindowMessage). The engine passes no context, so each page takes a slot
// of its own with its own pair of callback functions; a page gives its slot back before it ends, and
// from then on nothing reaches it. The still image is copied into a StillImageEvent and posted; an
// event of code 1 (the device is gone) posts the private message 0x7E9.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"

class QObject;

namespace pagecallbacks {

inline constexpr int kSlots = 16;

struct Callbacks {
    int slot = -1;  // -1: every slot is taken; the page then has no callbacks
    shutterbox::StillImageCallback stillImage = nullptr;
    shutterbox::EngineEventCallback engineEvent = nullptr;
};

// Binds a free slot to `page`.
Callbacks Acquire(QObject* page);
// Frees the slot; when this returns, no callback of the slot touches the page any more.
void Release(int slot);

}  // namespace pagecallbacks
