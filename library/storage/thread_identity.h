// Who the calling thread is, for naming and keeping its database connections apart.
#pragma once

#include <QtGlobal>

namespace storage {

struct ThreadIdentity {
    quint32 id;      // the operating system's id: unique among live threads, reused once a thread ends
    quint64 serial;  // never given to another thread of this process
};

ThreadIdentity CurrentThread();

// Makes the calling thread report `id` as its operating-system id from now on. Only for tests that
// stand in for a thread whose id the system handed out again after the first one ended.
void SetThreadIdForTesting(quint32 id);

}  // namespace storage
