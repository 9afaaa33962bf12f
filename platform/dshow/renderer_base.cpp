/*
 * Presents queued samples from one input pin against the graph's clock. The pin forwards type
 * checks and connection events to the filter, while samples, segments and the end of the stream
 * reach the Process methods on the streaming thread. ProcessSample and ProcessEndOfStream loop
 * over the filter's state under m_renderMutex and sleep on m_renderChanged; state changes, steps
 * and flushes alter the shared fields and notify it. The mutex is let go while a picture is shown
 * or an event is sent, so a loop that goes on tests the state again.
 */
#include "platform/dshow/renderer_base.h"

#include <chrono>

namespace dshow {
namespace {

// Upper bound of a single wait in WaitForStreamTime, so that the clock is read again at least this
// often and a change in its pace is noticed.
constexpr REFERENCE_TIME kLongestWait = 10 * kUnitsPerMillisecond;

// Divides by the playback rate: at rate 2.0 a sample 10 s into the segment is due after 5 s of
// stream time. A rate of zero or below leaves the time as it is.
REFERENCE_TIME ToStreamTime(REFERENCE_TIME segmentTime, double rate)
{
    return rate > 0 ? REFERENCE_TIME(double(segmentTime) / rate) : segmentTime;
}

}  // namespace

RendererInputPin::RendererInputPin(RendererBase* filter, QString name, std::size_t capacity)
    : QueuedInputPin(filter, std::move(name), filter, capacity), m_owner(filter)
{
}

HRESULT RendererInputPin::CheckMediaType(const MediaType& type)
{
    return m_owner->CheckMediaType(type);
}

HRESULT RendererInputPin::CompleteConnect(IPin*)
{
    return m_owner->OnConnected(m_type);
}

void RendererInputPin::BreakConnect()
{
    // The filter's hook runs before the base pin takes the connection down.
    m_owner->OnDisconnected();
    QueuedInputPin::BreakConnect();
}

RendererBase::RendererBase(const CLSID& clsid, QString pinName, std::size_t queueCapacity)
    : BaseFilter(clsid), m_pin(this, std::move(pinName), queueCapacity)
{
}

RendererBase::~RendererBase()
{
    Stop();
}

HRESULT RendererBase::GetState(DWORD timeoutMs, FILTER_STATE* out)
{
    if (!out) return E_POINTER;
    *out = state();
    if (*out != State_Paused || !m_pin.isConnected()) return S_OK;
    std::unique_lock lock(m_renderMutex);
    // Caps the timeout at one day, 86,400,000 ms, so that a caller's "infinite" value of all one
    // bits becomes an ordinary duration.
    const auto limit = std::chrono::milliseconds(std::min<DWORD>(timeoutMs, 24 * 3600 * 1000));
    // m_ready is also set by an end of stream, so a stream without any samples still completes the
    // pause. Leaving the paused state ends the wait too.
    m_renderChanged.wait_for(lock, limit, [this] { return m_ready || state() != State_Paused; });
    return m_ready || state() != State_Paused ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

HRESULT RendererBase::StepForward(DWORD frames)
{
    if (frames == 0) return E_INVALIDARG;
    std::lock_guard lock(m_renderMutex);
    if (state() != State_Paused) return VFW_E_WRONG_STATE;
    // A new request replaces the steps still outstanding instead of adding to them.
    m_stepsLeft = frames;
    m_renderChanged.notify_all();
    return S_OK;
}

void RendererBase::OnStateChanged(FILTER_STATE from, FILTER_STATE to)
{
    std::lock_guard lock(m_renderMutex);
    if (to == State_Stopped) {
        m_ready = false;
        m_endOfStream = false;
        m_stepsLeft = 0;
        m_lastEnd = 0;
    } else if (to == State_Paused) {
        // Leaving the running state keeps the picture shown; starting from stopped waits for one.
        m_ready = from == State_Running;
    } else {
        m_stepsLeft = 0;
    }
    // Wakes the streaming thread and any GetState caller, since both wait on conditions that
    // involve the state.
    m_renderChanged.notify_all();
}

void RendererBase::MarkReady(std::unique_lock<std::mutex>& lock)
{
    m_ready = true;
    m_renderChanged.notify_all();
    // The event is sent without the mutex, so a handler that calls back into GetState or
    // StepForward does not deadlock.
    lock.unlock();
    NotifyEvent(EC_QZ_RENDERER_READY, 0, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
    lock.lock();
}

bool RendererBase::WaitForStreamTime(REFERENCE_TIME streamTime, std::unique_lock<std::mutex>& lock)
{
    const ComPtr<IReferenceClock> clock = this->clock();
    // Without a clock nothing can be waited for, so the time counts as come.
    if (!clock) return true;
    for (;;) {
        if (Interrupted() || state() != State_Running) return false;
        REFERENCE_TIME now = 0;
        clock->GetTime(&now);
        const REFERENCE_TIME due = startTime() + streamTime;
        if (now >= due) return true;
        // A sample due in 250 ms is approached in waits of at most 10 ms, each followed by a fresh
        // look at the state and the clock. Reference time counts units of 100 ns, hence the
        // division by 10 to get microseconds.
        const REFERENCE_TIME wait = std::min(due - now, kLongestWait);
        m_renderChanged.wait_for(lock, std::chrono::microseconds(wait / 10));
    }
}

HRESULT RendererBase::ProcessSample(IMediaSample* sample)
{
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    const HRESULT timing = sample->GetTime(&start, &end);
    const bool timed = timing == S_OK || timing == VFW_S_NO_STOP_TIME;
    // Samples that end before the segment begins only brought the decoders to the seek point.
    if (timing == S_OK && end <= 0) return S_OK;
    const double rate = m_pin.segmentRate();
    // A sample that straddles the segment's beginning is due at 0: one from -20 ms to 20 ms is
    // shown at once when running starts.
    const REFERENCE_TIME streamStart = timed ? ToStreamTime(std::max<REFERENCE_TIME>(start, 0), rate) : 0;
    const REFERENCE_TIME streamEnd = timed ? ToStreamTime(end, rate) : 0;

    std::unique_lock lock(m_renderMutex);
    // Tells whether this very sample has been put on screen while paused; a step needs it to know
    // if the sample is the old picture or the next one.
    bool shown = false;
    for (;;) {
        if (Interrupted()) return S_OK;
        if (state() == State_Paused) {
            if (!m_ready) {
                lock.unlock();
                ShowPreroll(sample);
                lock.lock();
                shown = true;
                MarkReady(lock);
                continue;
            }
            // With a step count of 2 while A is held, A returns at once, B is shown and leaves 1,
            // then C is shown, leaves 0 and reports completion. C is then held by the wait below.
            if (m_stepsLeft > 0) {
                if (shown) return S_OK;  // the picture held was the current one: on to the next
                lock.unlock();
                ShowPreroll(sample);
                lock.lock();
                shown = true;
                // Tested again because the lock was released during ShowPreroll, and a state
                // change may have set the count to 0 meanwhile; decrementing that would wrap
                // around.
                if (m_stepsLeft > 0 && --m_stepsLeft == 0) {
                    lock.unlock();
                    NotifyEvent(EC_STEP_COMPLETE, 0, streamStart);
                    lock.lock();
                }
                continue;
            }
            m_renderChanged.wait(lock, [this] { return Interrupted() || state() != State_Paused || m_stepsLeft > 0; });
            continue;
        }
        // A false result means that the state changed or a flush began, not that the sample is
        // late, so the loop decides anew. An untimed sample is rendered as soon as the filter is
        // running.
        if (!timed || WaitForStreamTime(streamStart - LeadTime(), lock)) break;
    }
    lock.unlock();
    Render(sample);
    lock.lock();
    if (timed) m_lastEnd = streamEnd;
    return S_OK;
}

void RendererBase::ProcessNewSegment(REFERENCE_TIME, REFERENCE_TIME, double)
{
    std::lock_guard lock(m_renderMutex);
    m_endOfStream = false;
    m_lastEnd = 0;
}

void RendererBase::ProcessEndOfStream()
{
    std::unique_lock lock(m_renderMutex);
    m_endOfStream = true;
    for (;;) {
        // A flush, a new segment or a stop clears m_endOfStream, which withdraws the pending
        // completion.
        if (Interrupted() || !m_endOfStream) return;
        if (state() == State_Paused) {
            if (!m_ready) {
                MarkReady(lock);  // the lock was let go: look at everything again
                continue;
            }
            m_renderChanged.wait(lock, [this] { return Interrupted() || state() != State_Paused; });
            continue;
        }
        if (WaitForStreamTime(m_lastEnd, lock)) break;
    }
    lock.unlock();
    WaitUntilPlayed();
    lock.lock();
    // The stream may have been flushed or stopped during WaitUntilPlayed; EC_COMPLETE must not be
    // sent for it then.
    if (Interrupted() || !m_endOfStream) return;
    lock.unlock();
    NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
}

void RendererBase::OnBeginFlush()
{
    {
        std::lock_guard lock(m_renderMutex);
        m_flushing = true;
        m_endOfStream = false;
        // After a flush while paused the held picture is out of date, so the next sample is shown
        // as a new first one and GetState waits for it.
        if (state() == State_Paused) m_ready = false;
        m_renderChanged.notify_all();
    }
    // Called after the mutex is released, so an override may take locks of its own or enter
    // methods that lock m_renderMutex.
    OnFlush();
}

void RendererBase::OnEndFlush()
{
    std::lock_guard lock(m_renderMutex);
    m_flushing = false;
    m_lastEnd = 0;
    m_renderChanged.notify_all();
}

}  // namespace dshow
