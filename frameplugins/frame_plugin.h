// What every frame plug-in shares: the four exports over one process-wide processing object, and
// the checks that a media sample holds a whole YUY2 frame before the object touches it.
//
// A processor class offers Start(), Stop(), SetParams(const void* record) and
// Process(BYTE* pixels, int width, int height, int pitch) -> 0 or 1.
#pragma once

#include "platform/dshow/interfaces.h"
#include "platform/win/export.h"

#include <cstdint>
#include <memory>
#include <new>

namespace frameplugin {

inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;

// Bytes per row of a YUY2 frame, rounded up to whole 32-bit words.
constexpr int Yuy2Pitch(int width) { return ((width * 16 + 31) / 32) * 4; }

// The pixels of a sample that holds exactly one YUY2 frame of the given size, else null. An odd
// width has no whole pixel pairs (and rows padded past width x 2 bytes), so it is refused.
inline dshow::BYTE* Yuy2FramePixels(dshow::IMediaSample* sample, int width, int height)
{
    if (!sample || width <= 0 || height <= 0 || width % 2 != 0) return nullptr;
    if (std::int64_t(sample->GetActualDataLength()) != std::int64_t(width) * height * 2) return nullptr;
    dshow::BYTE* pixels = nullptr;
    if (dshow::Failed(sample->GetPointer(&pixels))) return nullptr;
    return pixels;
}

// The processing object's life and the four exports' rules; the host calls from one thread.
template <class Processor>
class PluginHost {
public:
    int Initialize()
    {
        Release();
        m_object.reset(new (std::nothrow) Processor);
        if (!m_object) return kRefused;
        m_object->Start();
        return kDone;
    }

    int SetParam(int) { return m_object ? kDone : kRefused; }

    int AddFrame(dshow::IMediaSample* sample, int width, int height, const void* params)
    {
        if (!m_object) return kRefused;
        if (params) m_object->SetParams(params);
        dshow::BYTE* pixels = Yuy2FramePixels(sample, width, height);
        if (!pixels) return kRefused;
        return m_object->Process(pixels, width, height, Yuy2Pitch(width));
    }

    int Uninitialize()
    {
        Release();
        return kDone;
    }

private:
    void Release()
    {
        if (m_object) m_object->Stop();
        m_object.reset();
    }

    std::unique_ptr<Processor> m_object;
};

}  // namespace frameplugin

// Defines the plug-in's exports over one PluginHost of `Processor`.
#define QZ_FRAME_PLUGIN_EXPORTS(Processor)                                                                       \
    namespace {                                                                                                  \
    frameplugin::PluginHost<Processor> g_host;                                                                   \
    }                                                                                                            \
    extern "C" QZ_EXPORT int Initialize() { return g_host.Initialize(); }                                        \
    extern "C" QZ_EXPORT int SetParam(int value) { return g_host.SetParam(value); }                             \
    extern "C" QZ_EXPORT int AddFrame(dshow::IMediaSample* sample, int width, int height, const void* params)   \
    {                                                                                                            \
        return g_host.AddFrame(sample, width, height, params);                                                   \
    }                                                                                                            \
    extern "C" QZ_EXPORT int Uninitialize() { return g_host.Uninitialize(); }
