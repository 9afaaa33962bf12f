// The C library's own functions behind the ones the emulation puts in their place. The emulation's
// code calls these, never the names it replaces (they would lead back into the emulation).
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

namespace v4l2emu {

struct RealCalls {
    int (*ioctl)(int, unsigned long, ...);
    long (*syscall)(long, ...);
    void* (*mmap)(void*, std::size_t, int, int, int, off_t);
    int (*close)(int);
    int (*poll)(pollfd*, nfds_t, int);
};

const RealCalls& Real();

}  // namespace v4l2emu
