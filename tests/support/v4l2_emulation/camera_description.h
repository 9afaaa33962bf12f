// What the emulated V4L2 camera offers: its name and bus, and its modes (a pixel format at a size
// and rate) with the frames each serves in turn. Read from the text file that QZ_V4L2_EMULATION
// names:
//   node video0
//   card QZ Test Camera
//   bus usb-0000:00:14.0-1
//   mode YUYV 640 480 15 /path/frames.yuyv      (raw frames back to back)
//   mode MJPG 640 480 30 /path/frames.mjpeg     (JPEG pictures back to back)
// Modes are offered in the order given; formats in the order they first appear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace v4l2emu {

struct Mode {
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rate = 0;  // frames a second
    std::vector<std::vector<unsigned char>> frames;
    // The largest frame the mode can hand out: what one buffer must hold.
    std::uint32_t bufferBytes() const;
};

struct CameraDescription {
    std::string node;  // "video0": the testbed's /dev/video0
    std::string card;
    std::string bus;
    std::vector<Mode> modes;
};

// Reads the description and its frames; false (with a message on stderr) when something is missing
// or a frame file does not split into whole frames.
bool ReadCameraDescription(const std::string& path, CameraDescription& camera);

// The frames of a file: YUYV frames of width x height, or the JPEG pictures of an MJPEG stream.
std::vector<std::vector<unsigned char>> SplitFrames(const std::vector<unsigned char>& bytes, std::uint32_t fourcc,
                                                    std::uint32_t width, std::uint32_t height);

}  // namespace v4l2emu
