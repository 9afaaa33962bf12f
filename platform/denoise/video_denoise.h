// The video denoise engine: removes noise from YUY2 pictures with a spatial and temporal low-pass
// (libavfilter's hqdn3d). Pictures of one batch are frames of one stream: each picture is smoothed
// against the ones before it, so a batch is begun when a stream starts and ended when it stops.
#pragma once

#include <cstddef>
#include <cstdint>

// A picture handed to the engine. Its data is width x height pixels in rows `pitch` bytes apart.
struct QMXImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 0;  // QMX_FORMAT_*
    std::int32_t pitch = 0;
    void* data = nullptr;
    std::int32_t reserved[6] = {};
};

inline constexpr std::int32_t QMX_FORMAT_YUY2 = 12;
inline constexpr std::int32_t QMX_OPERATION_DENOISE = 17;

// The denoise parameters. Strengths run from 0 (none) to 256 (strongest).
struct QMXDenoiseParam {
    std::int32_t size = sizeof(QMXDenoiseParam);
    std::int32_t reserved0[3] = {};
    std::int32_t lumaSpatial = 0;
    std::int32_t chromaSpatial = 0;
    std::int32_t lumaTemporal = 0;
    std::int32_t chromaTemporal = 0;
    std::int32_t reserved1[8] = {};
};
static_assert(offsetof(QMXDenoiseParam, lumaSpatial) == 16);
static_assert(offsetof(QMXDenoiseParam, chromaTemporal) == 28);

inline constexpr int QMX_OK = 0;
inline constexpr int QMX_E_ARGUMENT = -1;
inline constexpr int QMX_E_FORMAT = -2;
inline constexpr int QMX_E_ENGINE = -3;

// Begins and ends a batch (only batch 0 exists); ending it forgets the earlier pictures.
int QMX_BeginBatch(int batch);
int QMX_EndBatch(int batch);
// Fills `param` with the engine's defaults.
int QMX_DefDenoiseParam(QMXDenoiseParam* param);
// Denoises `source` into `destination` (the same picture or one of the same size and format) with
// `operation` QMX_OPERATION_DENOISE. The region and the two last arguments are reserved (null).
int QMX_ImageDenoise(int batch, const QMXImage* source, const void* region, int operation, const QMXDenoiseParam* param,
                     QMXImage* destination, const void* reserved1, const void* reserved2);
