// The capture engine's notification message as a posted Qt event: the engine posts it to the video
// window (or to the application object) with the number that the program named at open; the
// program hands the lParam back to the engine with kHandleNotification on the GUI thread.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"

#include <QEvent>

#include <cstdint>

class ShutterboxMessageEvent : public QEvent {
public:
    ShutterboxMessageEvent(std::uint32_t message, std::uintptr_t wParam, std::uintptr_t lParam)
        : QEvent(static_cast<QEvent::Type>(message)), wParam(wParam), lParam(lParam)
    {
    }

    const std::uintptr_t wParam;
    const std::uintptr_t lParam;
};
