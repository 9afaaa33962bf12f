// What the test video helper plug-in answers and what happened to it, kept in a library of its own
// that outlives the plug-in's loads and unloads. The tests and the plug-in share it.
#pragma once

#include "platform/win/types.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace testvidassist {

// How the plug-in answers a read of an existing file.
struct Script {
    int width = 320;
    int height = 240;
    int aspectX = 4;
    int aspectY = 3;
    int duration = 2000;
    int bitrate = 300;
    bool thumbnail = true;                        // false: no thumbnail, `failure` as the result
    win::HRESULT failure = static_cast<win::HRESULT>(0x8F001234u);
    bool headerClaimsMore = false;                // the thumbnail's header claims more bytes than it has
    int delayMs = 0;                              // how long each read takes
    unsigned colour = 0x3080C0;                   // 0xRRGGBB of the thumbnail
};

struct Journal {
    std::atomic<int> loads{0};
    std::atomic<int> unloads{0};
    std::atomic<int> initializes{0};
    std::atomic<int> uninitializes{0};
    std::atomic<int> reads{0};
    std::atomic<int> readsRunning{0};
    std::atomic<int> unloadsDuringRead{0};
    std::atomic<int> readsWhileStopped{0};  // reads while the engine was not initialised

    std::mutex mutex;
    Script script;
    std::vector<std::u16string> paths;  // every path read, in order

    // Back to a fresh plug-in's journal and the default script.
    void reset();
    Script currentScript();
    void setScript(const Script& next);
    std::vector<std::u16string> readPaths();
};

// The one journal of the process.
Journal& TheJournal();

}  // namespace testvidassist
