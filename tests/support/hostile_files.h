// Hostile input for the tests of what reads pictures and files: pictures whose header promises far
// more pixels than their few bytes hold, sparse giant files, FIFOs, and a cap on the address space
// under which a test that lets such input cost memory fails instead of taking the machine down.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <sys/resource.h>

namespace testsupport {

// Limits the process's address space to what it uses now plus `budgetBytes` while it lives. Under
// a sanitizer (whose shadow memory needs terabytes of address space) it limits nothing.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(qint64 budgetBytes = qint64(1) << 30);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    bool m_active = false;
};

// A small, valid JPEG whose frame header claims `size` (up to 65535 x 65535).
QByteArray JpegClaiming(QSize size);
// A complete PNG of `size` 1-bit grey pixels, all black: a few kilobytes for any size, and
// width x height pixels once decoded.
QByteArray PngOfBlackBits(QSize size);
// A valid GIF of a single pixel on a logical screen of `size`, which GIF readers allocate whole.
QByteArray GifClaiming(QSize size);
// A 24-bit BMP whose header claims `size` but that holds a few bytes of pixels only.
QByteArray BmpClaiming(QSize size);
// A file of `bytes` bytes that takes no space on the disk (all zeros).
bool WriteSparseFile(const QString& path, qint64 bytes);
// A FIFO that nobody writes to: opening it for reading blocks.
bool MakeFifo(const QString& path);

}  // namespace testsupport
