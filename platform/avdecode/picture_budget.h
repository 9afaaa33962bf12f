// What a video decoder may hold: the pictures that all its threads decode at once stay within a
// pixel budget. The threads are chosen from the size the stream declares, and a picture larger
// than its share (a bitstream that claims far more than its header, or a header that claims more
// than any camera or player format) is refused, so that a small file cannot take gigabytes.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdint>
#include <thread>

namespace avdecode {

// Two 8K UHD pictures; an 8K stream decodes on one thread, a 1080p one on up to 16.
inline constexpr std::int64_t kPicturePixelBudget = std::int64_t(2) * 7680 * 4320;
// FFmpeg starts no more than this many threads when left to choose.
inline constexpr int kMostThreads = 16;

// Sets the thread count (0: as many as the machine has) and the largest picture of `decoder`,
// before it opens.
inline void LimitPictureMemory(AVCodecContext& decoder, int threads)
{
    const int machine = std::clamp(int(std::thread::hardware_concurrency()), 1, kMostThreads);
    const int wanted = threads > 0 ? threads : machine;
    const std::int64_t declared = std::max<std::int64_t>(std::int64_t(decoder.width) * decoder.height, 1);
    const int affordable = int(std::clamp<std::int64_t>(kPicturePixelBudget / declared, 1, kMostThreads));
    decoder.thread_count = std::min(wanted, affordable);
    decoder.max_pixels = kPicturePixelBudget / decoder.thread_count;
}

}  // namespace avdecode
