/*
 * Tests when a lock-counting module emits quitRequested. Every test uses an idle time of 100 ms,
 * changes the lock count or the user's hold, and watches the signal through a spy.
 * QSignalSpy::wait() runs an event loop and reports only a signal that comes during the wait, so
 * it suits delayed quits. A count() read straight after a call shows what that call emitted
 * itself.
 */
#include "shell/server_module.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using shell::CVezErudozModule;

constexpr int kIdleMs = 100;
constexpr int kDeadlineMs = 5000;  // a loaded machine may run the timer late, never much early
// A coarse timer may fire up to 5 % before its interval; the clock counts whole milliseconds.
constexpr int kEarliestMs = kIdleMs * 95 / 100 - 1;

TEST(ServerModule, QuitsAfterTheIdleTimeOutOnceTheLastLockIsGone)
{
    CVezErudozModule module(kIdleMs);
    QSignalSpy quit(&module, &CVezErudozModule::quitRequested);
    EXPECT_EQ(module.Lock(), 1);
    EXPECT_EQ(module.Lock(), 2);
    EXPECT_EQ(module.Unlock(), 1);
    // Twice the idle time, so a countdown begun by the step from 2 to 1 would show up here.
    EXPECT_FALSE(quit.wait(2 * kIdleMs)) << "a lock is still held";

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(module.Unlock(), 0);
    ASSERT_TRUE(quit.wait(kDeadlineMs));
    // The bound is 100 * 95 / 100 - 1 = 94 ms.
    EXPECT_GE(clock.elapsed(), kEarliestMs);
    EXPECT_EQ(quit.count(), 1);
}

TEST(ServerModule, ALockWithinTheTimeOutKeepsTheProgram)
{
    CVezErudozModule module(kIdleMs);
    QSignalSpy quit(&module, &CVezErudozModule::quitRequested);
    module.Lock();
    module.Unlock();
    module.Lock();
    // The second Lock() has to cancel the countdown that Unlock() began.
    EXPECT_FALSE(quit.wait(3 * kIdleMs));
    module.Unlock();
    EXPECT_TRUE(quit.wait(kDeadlineMs));
}

TEST(ServerModule, WithoutDelayedShutdownQuitsAtOnceAndNeverGoesBelowZero)
{
    CVezErudozModule module(kIdleMs);
    module.setDelayShutdown(false);
    QSignalSpy quit(&module, &CVezErudozModule::quitRequested);
    EXPECT_EQ(module.Unlock(), 0);
    EXPECT_EQ(quit.count(), 0) << "an unlock without a lock changes nothing";
    module.Lock();
    module.Unlock();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(module.GetLockCount(), 0);
}

TEST(ServerModule, AProgramItsUserHoldsOutlivesItsClientsAndEndsWhenLetGo)
{
    CVezErudozModule module(kIdleMs);
    QSignalSpy quit(&module, &CVezErudozModule::quitRequested);
    module.setHeldByUser(true);
    module.Lock();
    module.Unlock();
    EXPECT_FALSE(quit.wait(3 * kIdleMs)) << "a client's release ends no program that a person uses";

    module.Lock();
    module.setHeldByUser(false);
    EXPECT_EQ(quit.count(), 0) << "a client still holds it";
    module.Unlock();
    ASSERT_TRUE(quit.wait(kDeadlineMs));
    module.setHeldByUser(true);
    module.setHeldByUser(false);
    // One delayed signal from the wait above, plus one emitted inside setHeldByUser(false), as no
    // event loop runs in between.
    EXPECT_EQ(quit.count(), 2) << "let go without a client: at once";
}

TEST(ServerModule, AProgramTheBusStartedEndsWhenNobodyTakesIt)
{
    CVezErudozModule module(kIdleMs);
    QSignalSpy quit(&module, &CVezErudozModule::quitRequested);
    module.armIdleShutdown();
    EXPECT_TRUE(quit.wait(kDeadlineMs));

    CVezErudozModule taken(kIdleMs);
    QSignalSpy takenQuit(&taken, &CVezErudozModule::quitRequested);
    taken.armIdleShutdown();
    taken.setHeldByUser(true);
    EXPECT_FALSE(takenQuit.wait(3 * kIdleMs));
}

}  // namespace
