// The renderer base: one queued input pin whose streaming thread presents each sample when the
// graph's clock reaches its time (at once without a clock). Paused, it presents the first sample
// and holds it; at the end of the stream it reports EC_COMPLETE once the last sample's time has come.
#pragma once

#include "platform/dshow/filter_base.h"

namespace dshow {

class RendererBase;

class RendererInputPin final : public QueuedInputPin {
public:
    RendererInputPin(RendererBase* filter, QString name, std::size_t capacity);
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;

private:
    RendererBase* const m_owner;
};

class RendererBase : public BaseFilter, public StreamHandler {
public:
    RendererBase(const CLSID& clsid, QString pinName, std::size_t queueCapacity);

    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }
    // Paused without a first sample yet: VFW_S_STATE_INTERMEDIATE after the timeout.
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;

    // What the renderer accepts, and what it does once connected or disconnected.
    virtual HRESULT CheckMediaType(const MediaType& type) = 0;
    virtual HRESULT OnConnected(const MediaType&) { return S_OK; }
    virtual void OnDisconnected() {}

    // Steps `frames` samples forward while paused; EC_STEP_COMPLETE follows.
    HRESULT StepForward(DWORD frames);

protected:
    ~RendererBase() override;

    // On the streaming thread: the first sample while paused, and every sample when its time comes.
    virtual void ShowPreroll(IMediaSample* sample) = 0;
    virtual void Render(IMediaSample* sample) = 0;
    // How long before its time a sample is handed over (an audio device's buffering).
    virtual REFERENCE_TIME LeadTime() { return 0; }
    // The stream ended and everything was handed over; the default waits for nothing more.
    virtual void WaitUntilPlayed() {}
    virtual void OnFlush() {}
    void OnStateChanged(FILTER_STATE from, FILTER_STATE to) override;

    HRESULT ProcessSample(IMediaSample* sample) override;
    void ProcessNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    void ProcessEndOfStream() override;
    void OnBeginFlush() override;
    void OnEndFlush() override;

    // Waits until stream time reaches `streamTime` (less the lead), the filter leaves the running
    // state, a flush begins or a step is asked for; true when the time came while running.
    bool WaitForStreamTime(REFERENCE_TIME streamTime, std::unique_lock<std::mutex>& lock);
    // Holds the sample (or the end) while paused and reports it; the lock is let go meanwhile, so
    // the caller looks at the state again before it waits.
    void MarkReady(std::unique_lock<std::mutex>& lock);
    bool Interrupted() const { return m_flushing || state() == State_Stopped; }

    RendererInputPin m_pin;
    std::mutex m_renderMutex;
    std::condition_variable m_renderChanged;
    bool m_ready = false;          // holding a sample (or the end) while paused
    bool m_flushing = false;
    bool m_endOfStream = false;
    DWORD m_stepsLeft = 0;
    REFERENCE_TIME m_lastEnd = 0;  // stream time at which the last sample ends
};

}  // namespace dshow
