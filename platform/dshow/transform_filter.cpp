/*
 * Moves samples from an input pin through a derived filter's Transform to an output pin. The pins
 * hand negotiation to the filter: output types are judged against the connected input type, and
 * connection hooks receive the pin's direction. Pause prepares the filter through StartStreaming
 * before the base class changes state, and Stop undoes this in the opposite order. While
 * streaming, Receive gets an output buffer, copies the timing and flags, transforms and delivers,
 * and stream events are passed downstream when the output is connected.
 */
#include "platform/dshow/transform_filter.h"

namespace dshow {

// ---- pins

TransformInputPin::TransformInputPin(TransformFilter* filter, QString name, std::size_t capacity, std::size_t byteLimit)
    : QueuedInputPin(filter, std::move(name), filter, capacity, byteLimit), m_owner(filter)
{
}

namespace {

// A filter's type checks accept with S_OK alone; any other success (S_FALSE) refuses.
HRESULT AcceptOnlyOk(HRESULT hr)
{
    // Failures pass through unchanged, so the caller still sees the filter's own error code.
    return hr == S_OK || Failed(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
}

}  // namespace

HRESULT TransformInputPin::CheckMediaType(const MediaType& type)
{
    return AcceptOnlyOk(m_owner->CheckInputType(type));
}

HRESULT TransformInputPin::SetMediaType(const MediaType& type)
{
    QueuedInputPin::SetMediaType(type);
    return m_owner->SetMediaType(PINDIR_INPUT, type);
}

HRESULT TransformInputPin::CompleteConnect(IPin* peer)
{
    return m_owner->CompleteConnect(PINDIR_INPUT, peer);
}

void TransformInputPin::BreakConnect()
{
    // The filter's hook comes first and the base pin's part second, the reverse of the order used
    // when the output pin connects.
    m_owner->BreakConnect(PINDIR_INPUT);
    QueuedInputPin::BreakConnect();
}

TransformOutputPin::TransformOutputPin(TransformFilter* filter, QString name)
    : OutputPin(filter, std::move(name)), m_owner(filter)
{
}

HRESULT TransformOutputPin::CheckMediaType(const MediaType& type)
{
    // An output type can be judged only in relation to the input type, so the input has to be
    // connected first.
    if (!m_owner->input()->isConnected()) return VFW_E_NOT_CONNECTED;
    return AcceptOnlyOk(m_owner->CheckTransform(m_owner->input()->currentType(), type));
}

HRESULT TransformOutputPin::GetMediaType(int position, MediaType* type)
{
    if (!m_owner->input()->isConnected()) return VFW_S_NO_MORE_ITEMS;
    const HRESULT hr = m_owner->GetMediaType(position, type);
    // Anything but S_OK from the filter, errors included, ends the enumeration, so a caller that
    // walks the positions stops cleanly.
    return hr == S_OK ? S_OK : VFW_S_NO_MORE_ITEMS;
}

HRESULT TransformOutputPin::SetMediaType(const MediaType& type)
{
    OutputPin::SetMediaType(type);
    return m_owner->SetMediaType(PINDIR_OUTPUT, type);
}

HRESULT TransformOutputPin::CompleteConnect(IPin* peer)
{
    const HRESULT hr = OutputPin::CompleteConnect(peer);
    // When the base connection fails, the filter's hook is not told of a connection at all.
    if (Failed(hr)) return hr;
    return m_owner->CompleteConnect(PINDIR_OUTPUT, peer);
}

void TransformOutputPin::BreakConnect()
{
    m_owner->BreakConnect(PINDIR_OUTPUT);
    OutputPin::BreakConnect();
}

HRESULT TransformOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    return m_owner->DecideBufferSize(allocator, request);
}

// ---- filter

TransformFilter::TransformFilter(const CLSID& clsid, QString inputName, QString outputName, std::size_t queueCapacity,
                                 std::size_t queueBytes)
    : BaseFilter(clsid), m_input(this, std::move(inputName), queueCapacity, queueBytes), m_output(this, std::move(outputName))
{
}

TransformFilter::~TransformFilter()
{
    // In a destructor virtual calls no longer reach the derived class, so a StopStreaming override
    // is not run from here.
    Stop();
}

BasePin* TransformFilter::GetPin(int index)
{
    if (index == 0) return &m_input;
    if (index == 1) return &m_output;
    return nullptr;
}

HRESULT TransformFilter::Pause()
{
    std::lock_guard lock(m_lock);
    if (state() == State_Stopped && m_input.isConnected()) {
        // Runs while the state is still stopped, so a failure here leaves the filter stopped.
        // Going from running to paused skips it, because streaming has already been started.
        const HRESULT hr = StartStreaming();
        if (Failed(hr)) return hr;
    }
    const HRESULT hr = BaseFilter::Pause();
    // Undoes StartStreaming when the base class could not leave the stopped state; otherwise the
    // next Pause would start streaming a second time.
    if (Failed(hr) && state() == State_Stopped && m_input.isConnected()) StopStreaming();
    return hr;
}

HRESULT TransformFilter::Stop()
{
    std::lock_guard lock(m_lock);
    // Read before the base class stops, as the state no longer tells afterwards. Thanks to this a
    // second Stop does not call StopStreaming again.
    const bool wasStreaming = state() != State_Stopped;
    BaseFilter::Stop();
    if (wasStreaming && m_input.isConnected()) return StopStreaming();
    return S_OK;
}

HRESULT TransformFilter::SetMediaType(PIN_DIRECTION, const MediaType&) { return S_OK; }
HRESULT TransformFilter::CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }
HRESULT TransformFilter::BreakConnect(PIN_DIRECTION) { return S_OK; }

// Stands in for filters that override Receive and so need no Transform. If the default Receive
// does reach it, the error is reported as EC_ERRORABORT.
HRESULT TransformFilter::Transform(IMediaSample*, IMediaSample*) { return E_UNEXPECTED; }

HRESULT TransformFilter::Receive(IMediaSample* sample)
{
    ComPtr<IMediaSample> out;
    HRESULT hr = m_output.GetDeliveryBuffer(&out);
    // An allocator that is not committed belongs to a stream being stopped, so the sample is
    // turned away with S_FALSE instead of an error.
    if (Failed(hr)) return hr == VFW_E_NOT_COMMITTED ? S_FALSE : hr;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    const HRESULT timed = sample->GetTime(&start, &end);
    if (timed == S_OK) {
        out->SetTime(&start, &end);
    } else if (timed == VFW_S_NO_STOP_TIME) {
        // The start is passed on alone, so that downstream also sees a sample without a stop time.
        out->SetTime(&start, nullptr);
    }
    std::int64_t mediaStart = 0;
    std::int64_t mediaEnd = 0;
    if (sample->GetMediaTime(&mediaStart, &mediaEnd) == S_OK) out->SetMediaTime(&mediaStart, &mediaEnd);
    // The flag queries answer "no" with S_FALSE, itself a success code, so they are compared with
    // S_OK exactly.
    out->SetSyncPoint(sample->IsSyncPoint() == S_OK);
    out->SetPreroll(sample->IsPreroll() == S_OK);
    out->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
    // Offers the whole buffer as the data length before the call. A Transform that writes less has
    // to set the shorter length itself.
    out->SetActualDataLength(out->GetSize());
    hr = Transform(sample, out.get());
    if (hr == S_FALSE) return S_OK;
    if (Failed(hr)) {
        // Tells the graph of the failure as well, since the return value goes no further than the
        // streaming code that called.
        NotifyEvent(EC_ERRORABORT, hr, 0);
        return hr;
    }
    hr = m_output.Deliver(out.get());
    // S_FALSE from downstream is reported as S_OK, so the caller sees either success or a real
    // failure.
    return hr == S_FALSE ? S_OK : hr;
}

HRESULT TransformFilter::EndOfStream()
{
    // With the output unconnected the event ends here and counts as handled; the three methods
    // below do the same.
    return m_output.isConnected() ? m_output.DeliverEndOfStream() : S_OK;
}

HRESULT TransformFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    return m_output.isConnected() ? m_output.DeliverNewSegment(start, stop, rate) : S_OK;
}

HRESULT TransformFilter::BeginFlush()
{
    return m_output.isConnected() ? m_output.DeliverBeginFlush() : S_OK;
}

HRESULT TransformFilter::EndFlush()
{
    return m_output.isConnected() ? m_output.DeliverEndFlush() : S_OK;
}

}  // namespace dshow
