// The pictures of the wait window: 30 frames loaded when first shown and kept for the process, the
// frame being shown, and the window's shape. Any thread may use them.
#pragma once

#include <QImage>
#include <QRegion>
#include <QString>

#include <array>
#include <mutex>

class WaitFrames {
public:
    static constexpr int kFrameCount = 30;

    // The frames "Loading_1.png" to "Loading_30.png" and the mask "Loading_Mask.bmp" of `folder`.
    explicit WaitFrames(QString folder);
    // The frames beside the program ("WaitImage"), shared by every wait window of the process.
    static WaitFrames& shared();

    // The frame being shown; a null image when its file is missing.
    QImage current();
    // Moves to the next frame, back to the first after the last or when the next one is missing.
    void advance();
    int index();
    // The size of the first frame loaded, which fixes the window's size; empty when none loads.
    QSize size();
    // The window's shape: the non-zero pixels of the 8-bit mask; empty (no shape) without one.
    QRegion mask();

private:
    QImage frameLocked(int index);

    const QString m_folder;
    std::mutex m_mutex;
    std::array<QImage, kFrameCount> m_frames;
    int m_index = 0;
    QSize m_size;
    bool m_sizeKnown = false;
    QRegion m_mask;
    bool m_maskLoaded = false;
};
