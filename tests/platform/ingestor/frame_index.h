// Reading the frame-numbered fixtures (tools/make-fixtures, "frames.*"): each picture shows its
// frame index as eight vertical blocks, block b light when bit b of the index is set.
#pragma once

#include "pixelmap/map_types.h"
#include "platform/win/dib.h"
#include "platform/win/global_memory.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace testsupport {

inline constexpr int kFixtureFrameCount = 50;  // 2 s at 25 frames per second
inline constexpr int kFixtureFrameMs = 40;
inline constexpr int kFixtureWidth = 160;
inline constexpr int kFixtureHeight = 120;

// The frame index a packed 24-bit DIB shows; -1 when a block is neither light nor dark.
inline int FrameIndexOfDib(win::HGLOBAL dib)
{
    const void* bytes = win::GlobalLock(dib);
    if (!bytes) return -1;
    int index = 0;
    const std::optional<win::DibLayout> layout = win::InspectPackedDib(bytes, win::GlobalSize(dib));
    if (!layout || layout->bitCount != 24) index = -1;
    for (int block = 0; index >= 0 && block < 8; ++block) {
        const int x = (2 * block + 1) * layout->width / 16;
        const std::uint8_t* pixel = layout->row(layout->height / 2) + 3 * x;
        const int light = (pixel[0] + pixel[1] + pixel[2]) / 3;
        if (light > 170)
            index |= 1 << block;
        else if (light > 85)
            index = -1;
    }
    win::GlobalUnlock(dib);
    return index;
}

// The frame fixtures, one per container the media objects read.
inline QStringList FrameFixtures()
{
    return {"frames.mp4", "frames.avi", "frames.mpg", "frames.ts", "frames.wmv", "frames.mkv", "frames.ogg", "frames.flv"};
}

}  // namespace testsupport
