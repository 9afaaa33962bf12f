/*
 * Gives a thread its kernel id and a serial from a process-wide atomic counter, both stored once
 * per thread.
 */
#include "library/storage/thread_identity.h"

#include <atomic>
#include <unistd.h>

namespace storage {

namespace {

std::atomic<quint64> lastSerial{0};

struct ThisThread {
    quint32 id = static_cast<quint32>(gettid());
    quint64 serial = ++lastSerial;
};

thread_local ThisThread thisThread;

}  // namespace

ThreadIdentity CurrentThread()
{
    return {thisThread.id, thisThread.serial};
}

}  // namespace storage
