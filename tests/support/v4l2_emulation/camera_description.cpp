/*
 * Turns the text description into modes whose frames are already in memory. ReadCameraDescription
 * takes each line as a key and a rest; for a mode it loads the whole frame file and has
 * SplitFrames cut it at frame boundaries. The first bad line ends the reading with false and
 * leaves what was parsed before it in the caller's struct. An accepted mode has a format, a rate
 * above zero and at least one frame, which the emulated node needs for its divisions.
 */
#include "tests/support/v4l2_emulation/camera_description.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace v4l2emu {
namespace {

std::uint32_t fourccOf(const std::string& text)
{
    // Zero means no format, and the reader refuses a mode that has it.
    if (text.size() != 4) return 0;
    return v4l2_fourcc(text[0], text[1], text[2], text[3]);
}

bool fail(const std::string& message)
{
    std::fprintf(stderr, "v4l2 emulation: %s\n", message.c_str());
    return false;
}

}  // namespace

std::uint32_t Mode::bufferBytes() const
{
    // Two bytes a pixel is the floor: 640 x 480 gives 614400 even if every JPEG is smaller.
    // Dequeuing copies whole frames into buffers of this size, so a larger frame has to raise it.
    std::size_t largest = std::size_t(width) * height * 2;
    for (const auto& frame : frames) largest = std::max(largest, frame.size());
    return std::uint32_t(largest);
}

std::vector<std::vector<unsigned char>> SplitFrames(const std::vector<unsigned char>& bytes, std::uint32_t fourcc,
                                                    std::uint32_t width, std::uint32_t height)
{
    std::vector<std::vector<unsigned char>> frames;
    if (fourcc == V4L2_PIX_FMT_YUYV) {
        const std::size_t frameBytes = std::size_t(width) * height * 2;
        // A frame size of zero would keep the loop below from advancing. A remainder means the
        // file does not fit the stated size.
        if (frameBytes == 0 || bytes.size() % frameBytes != 0) return {};
        for (std::size_t at = 0; at < bytes.size(); at += frameBytes)
            frames.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + frameBytes));
    } else if (fourcc == V4L2_PIX_FMT_MJPEG) {
        // A picture ends with the end-of-image marker; inside the entropy-coded data every 0xFF is
        // followed by 0x00, so the marker cannot occur there.
        std::size_t start = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) {
                frames.emplace_back(bytes.begin() + std::ptrdiff_t(start), bytes.begin() + std::ptrdiff_t(i + 2));
                start = i + 2;
            }
        }
        // Bytes after the last end marker are a cut-off picture and reject the whole file.
        if (start != bytes.size()) return {};
        for (const auto& frame : frames)
            if (frame.size() < 4 || frame[0] != 0xFF || frame[1] != 0xD8) return {};
    }
    return frames;
}

bool ReadCameraDescription(const std::string& path, CameraDescription& camera)
{
    std::ifstream file(path);
    if (!file) return fail("cannot read " + path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::string rest;
        // Taking the rest of the line keeps the spaces inside a card name. A blank line leaves the
        // key empty and is skipped.
        std::getline(words >> std::ws, rest);
        if (key == "node") {
            camera.node = rest;
        } else if (key == "card") {
            camera.card = rest;
        } else if (key == "bus") {
            camera.bus = rest;
        } else if (key == "mode") {
            std::istringstream fields(rest);
            std::string format, framesPath;
            Mode mode;
            fields >> format >> mode.width >> mode.height >> mode.rate >> framesPath;
            mode.fourcc = fourccOf(format);
            std::ifstream frames(framesPath, std::ios::binary);
            // The stream fails when any of the five fields is missing or not a number where one is
            // due. The path ends at the first space.
            if (!fields || !mode.fourcc || !mode.rate || !frames) return fail("bad mode: " + line);
            const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(frames), std::istreambuf_iterator<char>()};
            mode.frames = SplitFrames(bytes, mode.fourcc, mode.width, mode.height);
            if (mode.frames.empty()) return fail("no whole frames in " + framesPath);
            camera.modes.push_back(std::move(mode));
        } else if (!key.empty()) {
            return fail("unknown line: " + line);
        }
    }
    if (camera.node.empty() || camera.modes.empty()) return fail(path + " names no node or no mode");
    return true;
}

}  // namespace v4l2emu
