/*
 * Holds media types together with their owned format block, and runs a fixed pool of stream
 * samples. The allocator goes through SetProperties and Commit, then GetSample or GetBuffer; a
 * sample's last Release sends it through recycle back to the free list, wiped for the next user.
 * Decommit ends the lending, though samples already out stay usable. One mutex guards the pool's
 * state, while a sample's own fields have no lock and leave it to its holders to take turns.
 */
#include "platform/dshow/media.h"

namespace dshow {

// ---- MediaType

void MediaType::setFormat(const GUID& type, const void* data, std::size_t bytes)
{
    formattype = type;
    const auto* p = static_cast<const BYTE*>(data);
    // Null `data` gives an empty block whatever `bytes` says. `data` must not point into this
    // type's own block, because vector::assign can't copy from itself.
    m_format.assign(p, p + (data ? bytes : 0));
}

BYTE* MediaType::resetFormat(const GUID& type, std::size_t bytes)
{
    formattype = type;
    m_format.assign(bytes, 0);
    return pbFormat();
}

void MediaType::clearFormat()
{
    formattype = GUID_NULL;
    m_format.clear();
}

const win::BITMAPINFOHEADER* MediaType::bitmapHeader() const
{
    // The result points into the format block, so the next setFormat, resetFormat or clearFormat
    // invalidates it.
    if (const auto* vih = videoInfo()) return &vih->bmiHeader;
    if (const auto* vih2 = videoInfo2()) return &vih2->bmiHeader;
    return nullptr;
}

REFERENCE_TIME MediaType::averageTimePerFrame() const
{
    // Counted in units of 100 ns: 400000 is 40 ms, or 25 frames a second.
    if (const auto* vih = videoInfo()) return vih->AvgTimePerFrame;
    if (const auto* vih2 = videoInfo2()) return vih2->AvgTimePerFrame;
    return 0;
}

const win::WAVEFORMATEX* MediaType::waveFormat() const
{
    return formatAs<win::WAVEFORMATEX>(FORMAT_WaveFormatEx);
}

std::vector<BYTE> MediaType::extraData() const
{
    std::size_t offset = 0;
    std::size_t length = 0;
    if (videoInfo()) {
        offset = sizeof(VIDEOINFOHEADER);
        // Can't wrap below zero, since videoInfo() is non-null only for a block of at least 88
        // bytes; a 120-byte block leaves 32.
        length = m_format.size() - offset;
    } else if (videoInfo2()) {
        offset = sizeof(VIDEOINFOHEADER2);
        length = m_format.size() - offset;
    } else if (const auto* wave = waveFormat()) {
        offset = sizeof(win::WAVEFORMATEX);
        // cbSize is only a claim, so the bytes really present cap it: cbSize 22 with 10 bytes
        // after the record yields 10.
        length = std::min<std::size_t>(wave->cbSize, m_format.size() - offset);
    }
    if (length == 0) return {};
    return std::vector<BYTE>(m_format.begin() + std::ptrdiff_t(offset), m_format.begin() + std::ptrdiff_t(offset + length));
}

bool MediaType::matches(const MediaType& pattern) const
{
    // Only the pattern's nulls are wildcards; a null in this type fits nothing but a null in the
    // pattern. Flags, sample size and block contents play no part.
    auto fits = [](const GUID& value, const GUID& wanted) { return wanted == GUID_NULL || value == wanted; };
    return fits(majortype, pattern.majortype) && fits(subtype, pattern.subtype) && fits(formattype, pattern.formattype);
}

// ---- MediaSample

ULONG MediaSample::AddRef() { return ++m_refs; }

ULONG MediaSample::Release()
{
    const ULONG left = --m_refs;
    if (left == 0) m_allocator->recycle(this);  // may delete this sample with its allocator
    return left;
}

HRESULT MediaSample::GetPointer(BYTE** buffer)
{
    if (!buffer) return E_POINTER;
    *buffer = m_data;
    return S_OK;
}

LONG MediaSample::GetSize() { return m_size; }

HRESULT MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end)
{
    if (!start || !end) return E_POINTER;
    if (!m_hasStart) return VFW_E_SAMPLE_TIME_NOT_SET;
    *start = m_start;
    if (!m_hasEnd) {
        *end = m_start + 1;
        return VFW_S_NO_STOP_TIME;
    }
    *end = m_end;
    return S_OK;
}

HRESULT MediaSample::SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* end)
{
    m_hasStart = start != nullptr;
    // An end without a start is dropped, so m_hasEnd implies m_hasStart.
    m_hasEnd = start && end;
    m_start = start ? *start : 0;
    m_end = m_hasEnd ? *end : 0;
    return S_OK;
}

HRESULT MediaSample::IsSyncPoint() { return m_sync ? S_OK : S_FALSE; }
HRESULT MediaSample::SetSyncPoint(BOOL sync)
{
    m_sync = sync != 0;
    return S_OK;
}
HRESULT MediaSample::IsPreroll() { return m_preroll ? S_OK : S_FALSE; }
HRESULT MediaSample::SetPreroll(BOOL preroll)
{
    m_preroll = preroll != 0;
    return S_OK;
}
HRESULT MediaSample::IsDiscontinuity() { return m_discontinuity ? S_OK : S_FALSE; }
HRESULT MediaSample::SetDiscontinuity(BOOL discontinuity)
{
    m_discontinuity = discontinuity != 0;
    return S_OK;
}

LONG MediaSample::GetActualDataLength() { return m_length; }

HRESULT MediaSample::SetActualDataLength(LONG length)
{
    if (length < 0 || length > m_size) return E_INVALIDARG;
    m_length = length;
    return S_OK;
}

HRESULT MediaSample::GetMediaType(MediaType* out)
{
    if (!out) return E_POINTER;
    // S_FALSE passes as success yet leaves `out` unwritten, so callers must test for S_OK.
    if (!m_type) return S_FALSE;
    *out = *m_type;
    return S_OK;
}

HRESULT MediaSample::SetMediaType(const MediaType* type)
{
    if (type) {
        m_type = *type;
    } else {
        m_type.reset();
    }
    return S_OK;
}

HRESULT MediaSample::GetMediaTime(std::int64_t* start, std::int64_t* end)
{
    if (!start || !end) return E_POINTER;
    if (!m_hasMediaTime) return VFW_E_MEDIA_TIME_NOT_SET;
    *start = m_mediaStart;
    *end = m_mediaEnd;
    return S_OK;
}

HRESULT MediaSample::SetMediaTime(const std::int64_t* start, const std::int64_t* end)
{
    m_hasMediaTime = start && end;
    m_mediaStart = m_hasMediaTime ? *start : 0;
    m_mediaEnd = m_hasMediaTime ? *end : 0;
    return S_OK;
}

void MediaSample::AttachPayload(std::shared_ptr<void> owner, BYTE* data, LONG size)
{
    m_payloadOwner = std::move(owner);
    m_data = data;
    m_size = size;
    m_length = size;
}

void MediaSample::resetForReuse()
{
    m_payloadOwner.reset();
    m_data = m_buffer.get();
    m_size = m_bufferSize;
    m_length = 0;
    // The old time values may stay, as GetTime and GetMediaTime look at these flags first.
    m_hasStart = m_hasEnd = m_hasMediaTime = false;
    m_sync = m_preroll = m_discontinuity = false;
    m_type.reset();
}

// ---- MemAllocator

HRESULT MemAllocator::SetProperties(const ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual)
{
    if (!request || !actual) return E_POINTER;
    if (request->cBuffers < 1 || request->cbBuffer < 0) return E_INVALIDARG;
    std::lock_guard lock(m_mutex);
    if (m_committed) return VFW_E_WRONG_STATE;
    // Samples can still be out after Decommit, and the pool must not be resized until they are
    // back.
    if (m_outstanding > 0) return VFW_E_WRONG_STATE;
    m_properties = *request;
    m_properties.cbAlign = std::max<LONG>(1, request->cbAlign);
    m_properties.cbPrefix = 0;
    m_propertiesSet = true;
    *actual = m_properties;
    return S_OK;
}

HRESULT MemAllocator::GetProperties(ALLOCATOR_PROPERTIES* properties)
{
    if (!properties) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *properties = m_properties;
    return S_OK;
}

HRESULT MemAllocator::Commit()
{
    std::lock_guard lock(m_mutex);
    if (!m_propertiesSet) return VFW_E_SIZENOTSET;
    if (m_committed) return S_OK;
    // A pool that already fits is reused: 4 samples of 1000 bytes survive a Decommit and Commit,
    // while a request for 6 rebuilds it.
    const bool rebuild = m_samples.size() != std::size_t(m_properties.cBuffers) ||
                         (!m_samples.empty() && m_samples.front()->m_bufferSize != m_properties.cbBuffer);
    if (rebuild && m_outstanding == 0) {
        m_free.clear();
        m_samples.clear();
        for (LONG i = 0; i < m_properties.cBuffers; ++i) {
            std::unique_ptr<MediaSample> sample(new MediaSample(this));
            if (m_properties.cbBuffer > 0) sample->m_buffer.reset(new BYTE[std::size_t(m_properties.cbBuffer)]);
            sample->m_bufferSize = m_properties.cbBuffer;
            // Must follow the two buffer fields, which it copies into m_data and m_size.
            sample->resetForReuse();
            m_free.push_back(sample.get());
            m_samples.push_back(std::move(sample));
        }
    }
    m_committed = true;
    return S_OK;
}

HRESULT MemAllocator::Decommit()
{
    {
        std::lock_guard lock(m_mutex);
        m_committed = false;
    }
    // Every waiter has to wake and leave GetSample with VFW_E_NOT_COMMITTED.
    m_freed.notify_all();
    return S_OK;
}

HRESULT MemAllocator::GetSample(ComPtr<MediaSample>* out)
{
    if (!out) return E_POINTER;
    std::unique_lock lock(m_mutex);
    // There is no time limit: a thread that holds the whole pool and asks for one more sleeps
    // until another thread releases a sample or decommits.
    m_freed.wait(lock, [this] { return !m_committed || !m_free.empty(); });
    if (!m_committed) return VFW_E_NOT_COMMITTED;
    MediaSample* sample = m_free.back();
    m_free.pop_back();
    ++m_outstanding;
    // Unlocked before `*out` is assigned: a sample that `out` still holds could be released there,
    // and recycle takes this same mutex.
    lock.unlock();
    AddRef();  // the sample keeps its allocator until it comes back
    *out = ComPtr<MediaSample>(sample);
    return S_OK;
}

// The times and flags are ignored, so the call can block whatever they say. The caller receives
// one reference and owes one Release.
HRESULT MemAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD)
{
    if (!sample) return E_POINTER;
    *sample = nullptr;
    ComPtr<MediaSample> taken;
    const HRESULT hr = GetSample(&taken);
    if (Failed(hr)) return hr;
    *sample = taken.detach();
    return S_OK;
}

HRESULT MemAllocator::ReleaseBuffer(IMediaSample* sample)
{
    // Samples come back through their own Release.
    return sample ? S_OK : E_POINTER;
}

void MemAllocator::recycle(MediaSample* sample)
{
    {
        std::lock_guard lock(m_mutex);
        // Drops the payload under the lock, so a payload's deleter must not call into this
        // allocator.
        sample->resetForReuse();
        m_free.push_back(sample);
        --m_outstanding;
    }
    m_freed.notify_one();
    // Pays back the AddRef from GetSample. It comes last and outside the lock, since it may
    // destroy the allocator with its mutex and samples.
    Release();
}

}  // namespace dshow
