// The data packets of an ASF file, as far as the header leaves something out: the video's frame rate
// is the spacing of the presentation times of its first frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Frames per second of stream `stream`, from the packets of `packetSize` bytes in `data` (the start of
// the data object's packets); nothing when they hold fewer than two of its frames.
std::optional<double> AsfFrameRateFromPackets(const std::uint8_t* data, std::size_t size, std::uint32_t packetSize,
                                              int stream);
