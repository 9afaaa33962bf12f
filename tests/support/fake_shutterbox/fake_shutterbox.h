// A fake capture engine for the device layer's tests: one shared library that exports the engine's
// entry points, the classifier's questions and GetGPSInfo. It records every command with its
// parameter contents and answers from a script that the test fills. A test reaches the script
// through FakeShutterboxScript() of the same loaded library.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fake {

// The classifier's answers for one device name.
enum Trait : unsigned {
    kDigitalTuner = 1u << 0,
    kAnalogCapture = 1u << 1,
    kAnalogTuner = 1u << 2,
    kHybridTuner = 1u << 3,
    kDvCamcorder = 1u << 4,
    kHdvCamcorder = 1u << 5,
    kCrossbarAudio = 1u << 6,
    kNoAudio = 1u << 7,
};

struct Call {
    std::uintptr_t handle = 0;
    std::uint32_t command = 0;
    std::array<std::uintptr_t, 3> raw{};
    // Each parameter as the engine read it: an input's value, a plain value as it came, 0 for an
    // output slot or a text.
    std::array<std::int64_t, 3> value{};
    double real = 0;              // a float input
    std::u16string text;          // a path, or the display name of the video record that opens
    std::u16string audioName;     // the display name of the audio record that opens
    shutterbox::PanRect pan{};    // a pan rectangle that was set; the window origin in left, top
    std::vector<std::uint8_t> overlayHeader;  // the first 40 bytes of a text overlay bitmap
};

// What the engine does with one device, as far as preview and recording go: a graph runs, and it
// writes a file or not. A record graph writes the file named before it starts when its container is
// one of a graph per recording (11) or continuous capture (24); recording switched on takes the path
// given, or that file.
struct Graph {
    bool running = false;
    bool writing = false;
    std::int32_t container = 0;
    std::u16string recordFile;
};

struct Script {
    // Devices.
    std::vector<shutterbox::VideoDeviceInfo> video;
    std::vector<shutterbox::AudioDeviceInfo> audio;
    std::map<std::u16string, unsigned> traits;  // by display name
    std::vector<std::pair<int, int>> formats{{640, 480}};
    std::pair<int, int> videoSize{640, 480};
    float frameRate = 25.0f;
    std::vector<std::uint8_t> frame;            // handed out by the grab command; empty: it fails
    // Answers.
    std::map<std::uint32_t, std::int32_t> results;  // scripted results by command (default 0)
    std::map<std::uint32_t, std::int32_t> outputs;  // scripted output slot values by command
    bool failInit = false;
    std::int32_t linkPage = -1;
    std::int32_t linkSubPage = -1;
    std::uint32_t recordStart = 1000;
    std::uint32_t recordNow = 4000;
    std::int32_t gpsResult = -1;
    // State kept by the engine.
    std::uint32_t optionFlags = 0;
    shutterbox::PanRect pan{0, 0, 639, 479};
    std::map<std::uintptr_t, Graph> graphs;           // by device handle
    std::map<std::uintptr_t, std::int32_t> objects;  // live objects and their kinds
    std::uintptr_t nextHandle = 0x100;
    shutterbox::StillImageCallback stillImageCallback = nullptr;
    // Record.
    std::vector<Call> calls;
    std::vector<std::pair<std::int32_t, std::uintptr_t>> released;  // kind and handle of each release
    int gpsCalls = 0;
};

}  // namespace fake

extern "C" fake::Script* FakeShutterboxScript();
