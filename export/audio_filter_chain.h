// Sound run through one audio encoder filter of the graph layer: a pin of ours delivers 16-bit PCM
// into the filter's input, and a pin of ours takes each encoded frame its output delivers. The
// writers that place an encoder filter by class id (the AAC filter of MP4 output) encode through it.
#pragma once

#include "platform/dshow/filter_base.h"
#include "platform/win/types.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace encodrix {

class AudioFilterChain {
public:
    AudioFilterChain();
    ~AudioFilterChain();
    AudioFilterChain(const AudioFilterChain&) = delete;
    AudioFilterChain& operator=(const AudioFilterChain&) = delete;

    // Connects PCM of `channels` x 16 bits at `rate` through `filter` and starts streaming; the
    // filter's result when it refuses.
    win::HRESULT Start(dshow::IBaseFilter* filter, int rate, int channels);
    // The type the filter's output connected with (its wave format and decoder configuration).
    const dshow::MediaType& OutputType() const;
    // Delivers 16-bit samples (whole sample frames) into the filter; false when it refused them.
    bool Push(const std::int16_t* samples, std::size_t count);
    // Ends the stream and waits (for at most `timeoutMs`) until the filter has delivered all it
    // will; false when the end did not arrive.
    bool End(int timeoutMs = 30000);
    // The encoded frames delivered since the last call, in order.
    std::vector<std::vector<std::uint8_t>> TakeFrames();

private:
    class Source;
    class Sink;
    void stop();

    dshow::ComPtr<Source> m_source;
    dshow::ComPtr<Sink> m_sink;
    dshow::ComPtr<dshow::IBaseFilter> m_filter;
    int m_rate = 0;
    int m_channels = 0;
    std::int64_t m_samplesPushed = 0;
};

}  // namespace encodrix
