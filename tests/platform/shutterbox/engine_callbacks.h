// What the engine hands back to the program, caught for tests: photos through the still-image
// callback (on an engine thread), events through the event callback; and waiting for them.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/shutterbox/api/shutterbox_message_event.h"
#include "platform/win/dib.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QRgb>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// Catches the engine's notification messages that reach a widget.
struct NotificationCatcher : QObject {
    std::vector<std::uintptr_t> lParams;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(shutterbox::kNotifyMessage))
            lParams.push_back(static_cast<ShutterboxMessageEvent*>(event)->lParam);
        return false;
    }
};

// Runs the event loop until `done` says so; false when `timeoutMs` passed first.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

struct CaughtStill {
    std::mutex mutex;
    std::condition_variable arrived;
    QByteArray dib;
    std::thread::id thread;

    void clear()
    {
        std::lock_guard lock(mutex);
        dib.clear();
    }
    // The photo's DIB, or an empty array when none came within `seconds`.
    QByteArray wait(int seconds)
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(seconds), [this] { return !dib.isEmpty(); });
        return dib;
    }
};
inline CaughtStill g_still;

inline std::int32_t CatchStill(const std::uint8_t* image, std::uint32_t length)
{
    std::lock_guard lock(g_still.mutex);
    g_still.dib = QByteArray(reinterpret_cast<const char*>(image), int(length));
    g_still.thread = std::this_thread::get_id();
    g_still.arrived.notify_all();
    return 0;
}

// Waits for the photo and checks that it came on an engine thread, larger than 1024 x 768.
inline void ExpectLargePhotoFromAnEngineThread()
{
    const QByteArray photo = g_still.wait(10);
    EXPECT_NE(g_still.thread, std::this_thread::get_id());
    const auto dib = win::InspectPackedDib(photo.constData(), std::size_t(photo.size()));
    ASSERT_TRUE(dib.has_value());
    EXPECT_GT(dib->width, 1024);
    EXPECT_GT(dib->height, 768);
}

// Event codes in the order they came (GUI thread).
inline std::vector<std::int32_t> g_events;

inline std::int32_t CatchEvent(std::int32_t event, std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    g_events.push_back(event);
    return 0;
}

inline bool IsBlack(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 12;
}

}  // namespace testsupport
