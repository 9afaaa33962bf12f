// File-system situations that careless users and damaged media make: FIFOs where a file should be,
// and files or folders the program may not write.
#pragma once

#include <QString>

#include <functional>

namespace testsupport {

// Makes the calling thread subject to file permissions even when it runs as root.
bool DropFileAccessOverride();

// A FIFO at a path, removed again at the end of the test.
class Fifo {
public:
    explicit Fifo(QString path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool made() const { return m_made; }
    // Whether a FIFO still stands at the path.
    bool stillThere() const;
    // Lets a reader that blocks in opening or reading it go on: it finds the FIFO empty.
    void releaseReaders() const;

private:
    QString m_path;
    bool m_made = false;
};

// Runs `work` on a thread of its own. False when it has not finished within `deadlineMs`; the FIFO's
// readers are then released until it does finish.
bool FinishesWithin(int deadlineMs, const Fifo& fifo, const std::function<void()>& work);

}  // namespace testsupport
