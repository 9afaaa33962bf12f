// The messages a player posts to its video window and on to the caller's notify window, as Qt
// events of the same numbers (wParam and lParam travel with the event).
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include <cstdint>

namespace player {

inline constexpr int kGraphEventMessage = 0x401;    // graph events are waiting (WM_USER + 1)
inline constexpr int kNotifyMessage = 0x900;        // wParam: one of the codes below
inline constexpr int kAspectMessage = 0xA01;        // wParam: (aspect Y << 16) | aspect X
inline constexpr int kFilterValueMessage = 0xA02;   // wParam: a filter's value

inline constexpr std::uintptr_t kFullScreenLost = 0x901;
inline constexpr std::uintptr_t kStreamErrorStillPlaying = 0x902;
inline constexpr std::uintptr_t kErrorStopped = 0x903;
inline constexpr std::uintptr_t kErrorAbort = 0x904;
inline constexpr std::uintptr_t kDeviceLost = 0x905;
inline constexpr std::uintptr_t kPlaybackFinished = 0x906;
inline constexpr std::uintptr_t kUserAbort = 0x907;
inline constexpr std::uintptr_t kVideoSizeChanged = 0x908;

class PlayerMessageEvent : public QEvent {
public:
    PlayerMessageEvent(int message, std::uintptr_t wParam, std::uintptr_t lParam)
        : QEvent(static_cast<QEvent::Type>(message)), wParam(wParam), lParam(lParam)
    {
    }
    const std::uintptr_t wParam;
    const std::uintptr_t lParam;
};

// Posts the message to `target` (nothing when it is null); it is delivered on the target's thread.
// Our playback libraries post their end of playback to the player's video window this way too.
inline void PostPlayerMessage(QObject* target, int message, std::uintptr_t wParam, std::uintptr_t lParam)
{
    if (target) QCoreApplication::postEvent(target, new PlayerMessageEvent(message, wParam, lParam));
}

// The aspect word of the aspect message: each part as 16 bits.
constexpr std::uintptr_t AspectWord(std::int32_t x, std::int32_t y)
{
    return (std::uintptr_t(std::uint16_t(y)) << 16) | std::uint16_t(x);
}

}  // namespace player
