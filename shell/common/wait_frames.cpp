/*
 * Loads the wait window's pictures and mask on demand and keeps them behind one mutex, since both
 * the GUI thread's widget and the X11 thread read the shared instance. The public methods take the
 * lock and then call frameLocked, which must not lock again because the mutex is not recursive.
 * Images and regions are returned by value, so callers can draw after the lock is released.
 */
#include "shell/common/wait_frames.h"

#include "platform/modules/modules.h"
#include "platform/win/types.h"
#include "shell/common/system_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The packed DIB of a ".bmp" file in global memory (the caller frees it); null when it is no bitmap
// file. The DIB itself is checked by those who read it.
win::HGLOBAL loadBmpFileDib(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    constexpr int kFileHeader = int(sizeof(win::BITMAPFILEHEADER));
    if (bytes.size() <= kFileHeader || !bytes.startsWith("BM")) return nullptr;
    const std::size_t dibBytes = std::size_t(bytes.size() - kFileHeader);
    win::HGLOBAL dib = win::GlobalAlloc(win::GMEM_MOVEABLE, dibBytes);
    if (void* data = win::GlobalLock(dib)) {
        std::memcpy(data, bytes.constData() + kFileHeader, dibBytes);
        win::GlobalUnlock(dib);
    }
    return dib;
}

}  // namespace

WaitFrames::WaitFrames(QString folder) : m_folder(std::move(folder)) {}

WaitFrames& WaitFrames::shared()
{
    static WaitFrames frames(modules::ProgramFolder() + QStringLiteral("/WaitImage"));
    return frames;
}

QImage WaitFrames::frameLocked(int index)
{
    QImage& slot = m_frames[std::size_t(index)];
    if (slot.isNull()) {
        const QString path = m_folder + QStringLiteral("/Loading_%1.png").arg(index + 1);
        // A missing file leaves the slot null and is looked for again next time. RGB32 gives the 4
        // bytes per pixel that the X11 painter sends unchanged.
        if (QFileInfo(path).isFile()) slot = QImage(path).convertToFormat(QImage::Format_RGB32);
    }
    return slot;
}

QImage WaitFrames::current()
{
    const std::lock_guard lock(m_mutex);
    return frameLocked(m_index);
}

void WaitFrames::advance()
{
    const std::lock_guard lock(m_mutex);
    m_index = (m_index + 1) % kFrameCount;
    // With only 12 files, the step from index 11 to 12 finds no picture and returns to 0.
    if (frameLocked(m_index).isNull()) m_index = 0;
}

int WaitFrames::index()
{
    const std::lock_guard lock(m_mutex);
    return m_index;
}

QSize WaitFrames::size()
{
    const std::lock_guard lock(m_mutex);
    // Until a frame loads, each call tries again.
    if (!m_sizeKnown) {
        const QImage frame = frameLocked(m_index);
        m_size = frame.size();
        m_sizeKnown = !frame.isNull();
    }
    return m_size;
}

QRegion WaitFrames::mask()
{
    const std::lock_guard lock(m_mutex);
    if (!m_maskLoaded) {
        win::HGLOBAL dib = loadBmpFileDib(m_folder + QStringLiteral("/Loading_Mask.bmp"));
        m_mask = CreateRegionFromMask(dib);
        win::GlobalFree(dib);
        // Set even when no mask was found, so the file is read just once.
        m_maskLoaded = true;
    }
    return m_mask;
}
