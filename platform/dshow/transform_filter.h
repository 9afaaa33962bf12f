// The transform-filter base: one input pin, one output pin, and a streaming thread that takes the
// input samples from the input pin's queue. A filter fills in the type checks, the buffer sizes,
// its output types and Transform; filters that make more or fewer samples than they receive
// (decoders, encoders) fill in Receive and deliver through output(). A filter that fills in
// StopStreaming calls Stop() in its own destructor, while its own parts still live.
#pragma once

#include "platform/dshow/filter_base.h"

namespace dshow {

class TransformFilter;

class TransformInputPin final : public QueuedInputPin {
public:
    TransformInputPin(TransformFilter* filter, QString name, std::size_t capacity, std::size_t byteLimit);
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT SetMediaType(const MediaType& type) override;
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;

private:
    TransformFilter* const m_owner;
};

class TransformOutputPin final : public OutputPin {
public:
    TransformOutputPin(TransformFilter* filter, QString name);
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT SetMediaType(const MediaType& type) override;
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    TransformFilter* const m_owner;
};

class TransformFilter : public BaseFilter, public StreamHandler {
public:
    // The input queue holds `queueCapacity` samples, or `queueBytes` bytes of them when given.
    TransformFilter(const CLSID& clsid, QString inputName, QString outputName, std::size_t queueCapacity = 8,
                    std::size_t queueBytes = 0);

    int GetPinCount() override { return 2; }
    BasePin* GetPin(int index) override;
    HRESULT Stop() override;
    HRESULT Pause() override;

    TransformInputPin* input() { return &m_input; }
    TransformOutputPin* output() { return &m_output; }

    // Type checks and negotiation (on the thread that connects). A check accepts with S_OK only.
    virtual HRESULT CheckInputType(const MediaType& input) = 0;
    virtual HRESULT CheckTransform(const MediaType& input, const MediaType& output) = 0;
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    // The output types by position, once the input is connected.
    virtual HRESULT GetMediaType(int position, MediaType* type) = 0;
    virtual HRESULT SetMediaType(PIN_DIRECTION direction, const MediaType& type);
    virtual HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* peer);
    virtual HRESULT BreakConnect(PIN_DIRECTION direction);

    // Streaming starts (stopped to paused) and ends (to stopped).
    virtual HRESULT StartStreaming() { return S_OK; }
    virtual HRESULT StopStreaming() { return S_OK; }

    // On the streaming thread. The default Receive takes an output buffer with the input's times
    // and flags, calls Transform and delivers on S_OK (S_FALSE drops the sample).
    virtual HRESULT Receive(IMediaSample* sample);
    virtual HRESULT Transform(IMediaSample* input, IMediaSample* output);
    virtual HRESULT EndOfStream();
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    // On the thread that flushes.
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();

protected:
    ~TransformFilter() override;

    HRESULT ProcessSample(IMediaSample* sample) override { return Receive(sample); }
    void ProcessNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override
    {
        NewSegment(start, stop, rate);
    }
    void ProcessEndOfStream() override { EndOfStream(); }
    void OnBeginFlush() override { BeginFlush(); }
    void OnEndFlush() override { EndFlush(); }

    TransformInputPin m_input;
    TransformOutputPin m_output;
};

}  // namespace dshow
