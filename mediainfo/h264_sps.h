// The sequence parameter set of an H.264 stream: the picture size and, when the stream states its
// timing, the frame rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct H264Sps {
    int width = 0;
    int height = 0;
    double frameRate = 0;  // 0 when the parameter set has no timing information
};

// `nal` is the NAL unit from its header byte (type 7) on, emulation prevention bytes included.
std::optional<H264Sps> ParseH264Sps(const std::uint8_t* nal, std::size_t size);

// The first sequence parameter set in Annex B bytes (start codes 00 00 01), or nothing.
std::optional<H264Sps> FindH264Sps(const std::uint8_t* data, std::size_t size);
