/*
 * Puts a test under ordinary file permissions and keeps a FIFO without a writer from hanging it:
 * blocking work runs on a thread that is freed through the FIFO once its time is up.
 */
#include "tests/support/file_access.h"

#include "tests/support/hostile_files.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

bool DropFileAccessOverride()
{
    if (geteuid() != 0) return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 capability sets span two words; both bits cleared below lie in the first.
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    return syscall(SYS_capset, &header, data) == 0;
}

Fifo::Fifo(QString path) : m_path(std::move(path))
{
    m_made = MakeFifo(m_path);
}

Fifo::~Fifo()
{
    if (stillThere()) ::unlink(QFile::encodeName(m_path).constData());
}

bool Fifo::stillThere() const
{
    struct stat info {};
    return ::lstat(QFile::encodeName(m_path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

void Fifo::releaseReaders() const
{
    // On Linux, opening for both reading and writing needs no peer. It gives a blocked open its
    // writer, and closing again gives readers end of file.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
}

bool FinishesWithin(int deadlineMs, const Fifo& fifo, const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool inTime = done;
    // Repeated because the work may open the FIFO again; join() would hang otherwise.
    while (!done) {
        fifo.releaseReaders();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    return inTime;
}

}  // namespace testsupport
