/*
 * Turns a video into one thumbnail by trying frames at rising positions. GrabFirstNonBlackFrame
 * takes its step and number of tries from ScheduleFor, reads a frame at each position and passes
 * it to DrawThumbnail, which places it with FitRectToAspect and scales it into a new 24-bit block.
 * Frames are freed here, while the returned block belongs to the caller.
 */
#include "videoplugin/frame_search.h"

#include "engine/lorvanta.h"
#include "pixelmap/fit_aspect.h"
#include "pixelmap/rastrum.h"
#include "videoplugin/plugin_trace.h"
#include "videoplugin/thumbnail_dib.h"

#include <algorithm>

namespace vidassist {
namespace {

constexpr int kStepMs = 1000;
constexpr int kMaxTries = 100;

}  // namespace

win::HGLOBAL DrawThumbnail(const MapDib& frame, int width, int height)
{
    win::RECT destination{0, 0, width, height};
    const win::RECT source{0, 0, int(frame.width), int(frame.height)};
    // Narrows the destination in place, so the scaling below fills just the fitted part: a 16:9
    // frame in a 160 x 160 box covers 160 x 90.
    FitRectToAspect(0, &destination, &source, int(frame.aspectX), int(frame.aspectY), width, height);
    Trace("MIGetrawImage My24BitDibNew");
    win::HGLOBAL image = MakeDib24(width, height);
    if (!image) return nullptr;
    Trace("MIGetrawImage ResizeMap");
    if (!ResizeMap(image, MapKindHDib, 0, &destination, frame.object, MapKind(frame.kind), 0, nullptr, 1)) {
        // The caller sees nothing but null on failure, so the block has to be freed here.
        win::GlobalFree(image);
        return nullptr;
    }
    return image;
}

int FitRectToAspect(int keepShape, win::RECT* destination, const win::RECT* source, int aspectX, int aspectY,
                    int boxWidth, int boxHeight)
{
    // Compared first, because the fit below overwrites the destination.
    const int sameSize =
        destination->width() == source->width() && destination->height() == source->height() ? 1 : 0;
    win::RECT* adjusted = nullptr;
    win::RECT* unused = nullptr;
    // An aspect with a zero term counts as none, so no ratio divides by zero.
    pixelmap::FitAspectRect(keepShape != 0, destination, source, adjusted, unused, aspectX, aspectY, boxWidth,
                            boxHeight);
    return sameSize;
}

FrameSchedule ScheduleFor(int durationMs, int startMs)
{
    // Widened before subtracting, so extreme arguments cannot overflow an int.
    const long long span = static_cast<long long>(durationMs) - startMs;
    FrameSchedule schedule;
    // A span of 4000 ms gives a step of 1000 and 4 tries; 600 ms gives a step of 20 and 30 tries;
    // 0 to 29 ms gives a step of 0.
    schedule.step = static_cast<int>(span < kStepMs ? span / 30 : kStepMs);
    // A span too short for a step (or an unknown duration) still reads the start position once.
    const long long tries = schedule.step == 0 ? 1 : span / schedule.step;
    // A video of 150 seconds would need 150 tries and is cut to 100.
    schedule.tries = static_cast<int>(std::clamp<long long>(tries, 1, kMaxTries));
    return schedule;
}

win::HGLOBAL GrabFirstNonBlackFrame(CStreamSource* object, int width, int height, int durationMs, int startMs)
{
    if (!object) return nullptr;
    Trace("MIGetrawImage Begin");
    const FrameSchedule schedule = ScheduleFor(durationMs, startMs);
    win::HGLOBAL image = nullptr;
    MapDib* frame = nullptr;
    long long position = startMs;
    for (int attempt = 0; attempt < schedule.tries; ++attempt, position += schedule.step) {
        Trace("MIGetrawImage FreeMapDib");
        // Drops the frame of the previous try; the last one is freed after the loop.
        FreeMapDib(frame, 1);
        Trace("MIGetrawImage CreateNewMapDib");
        frame = CreateNewMapDib();
        // The old frame is already gone and no new one exists, so there is nothing more to free on
        // this way out.
        if (!frame) return image;
        Trace("MIGetrawImage MIGetVideoFrameData");
        MIGetVideoFrameData(object, frame, static_cast<win::DWORD>(position));
        if (!frame->object) continue;  // an unreadable frame keeps the thumbnail drawn before
        Trace("MIGetrawImage SafeFreehRetDIB");
        if (image) win::GlobalFree(image);
        image = DrawThumbnail(*frame, width, height);
        Trace("MIGetrawImage IsDibBlack");
        // A black thumbnail stays in image, so it is the result if the tries run out.
        if (image && !IsDibBlack(image)) break;
    }
    FreeMapDib(frame, 1);
    Trace("MIGetrawImage End");
    return image;
}

}  // namespace vidassist
