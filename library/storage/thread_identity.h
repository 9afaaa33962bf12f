// Who the calling thread is, for naming and keeping its database connections apart.
#pragma once

#include <QtGlobal>

namespace storage {

struct ThreadIdentity {
    quint32 id;      // the operating system's id: unique among live threads, reused once a thread ends
    quint64 serial;  // never given to another thread of this process
};

ThreadIdentity CurrentThread();

}  // namespace storage
