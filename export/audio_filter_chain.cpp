/*
 * Runs PCM through an encoder filter by placing a filter of its own on each side: a source that
 * delivers samples and a sink that queues what the encoder sends out. Start connects and pauses
 * the three, Push cuts the samples into timed buffers, End signals the end and waits for it to
 * reach the sink, and TakeFrames empties the queue. The encoder may deliver on a thread of its
 * own, so the queue and the end flag are shared under the sink's mutex. Frames still inside the
 * encoder come out by the end of the stream, so a last TakeFrames belongs after End.
 */
#include "export/audio_filter_chain.h"

#include "platform/dshow/fixed_type_output_pin.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace encodrix {

using namespace dshow;

namespace {

constexpr CLSID kChainSource = Guid("6D3F0E41-5B0C-4E7B-9E52-1A8C7B3F0A01");
constexpr CLSID kChainSink = Guid("6D3F0E41-5B0C-4E7B-9E52-1A8C7B3F0A02");
constexpr LONG kSourceBufferBytes = 64 * 1024;

// The derived fields must agree or a filter may refuse the type: 2 channels at 44100 give a block
// of 4 bytes and 176400 bytes a second.
MediaType PcmType(int rate, int channels)
{
    MediaType type;
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_PCM;
    win::WAVEFORMATEX wave{};
    wave.wFormatTag = win::WAVE_FORMAT_PCM;
    wave.nChannels = WORD(channels);
    wave.nSamplesPerSec = DWORD(rate);
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = WORD(channels * 2);
    wave.nAvgBytesPerSec = DWORD(rate) * wave.nBlockAlign;
    type.lSampleSize = wave.nBlockAlign;
    type.setFormat(FORMAT_WaveFormatEx, wave);
    return type;
}

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction)
{
    for (ComPtr<IPin>& pin : PinsOf(filter))
        if (DirectionOf(pin.get()) == direction) return pin;
    return nullptr;
}

}  // namespace

// Our PCM output: one type, buffers of 64 KiB.
class AudioFilterChain::Source final : public BaseFilter {
public:
    explicit Source(MediaType type)
        : BaseFilter(kChainSource), m_pin(this, QStringLiteral("PCM"), std::move(type), kSourceBufferBytes)
    {
    }
    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }
    OutputPin* pin() { return &m_pin; }

private:
    // Stops while the pin still exists, since members are destroyed after this body has run.
    ~Source() override { Stop(); }
    FixedTypeOutputPin m_pin;
};

// Our input: keeps every encoded frame until the writer takes it, and notes the end.
class AudioFilterChain::Sink final : public BaseFilter {
public:
    Sink() : BaseFilter(kChainSink), m_pin(this) {}
    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }
    BasePin* pin() { return &m_pin; }

    // Moves the frames out and clears the queue under one lock, so a frame arriving meanwhile
    // lands in this batch or the next, never in both or neither.
    std::vector<std::vector<std::uint8_t>> take()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::vector<std::uint8_t>> frames(std::make_move_iterator(m_frames.begin()),
                                                      std::make_move_iterator(m_frames.end()));
        m_frames.clear();
        return frames;
    }
    // Checking the flag as well as waiting covers an end that arrived before this call and
    // wake-ups without cause. False means the time ran out.
    bool waitForEnd(int timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_endSeen; });
    }

private:
    class Pin final : public InputPin {
    public:
        explicit Pin(Sink* owner) : InputPin(owner, QStringLiteral("Encoded")), m_owner(owner) {}
        // Just the major type is checked, so the encoder is free to choose its own encoded audio
        // subtype.
        HRESULT CheckMediaType(const MediaType& type) override
        {
            return type.majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        // The bytes are copied because the sample's buffer goes back to its allocator for reuse.
        // One sample becomes one queued frame. Empty or unreadable samples are passed over with
        // S_OK so that the stream goes on.
        HRESULT Receive(IMediaSample* sample) override
        {
            BYTE* data = nullptr;
            const LONG length = sample ? sample->GetActualDataLength() : 0;
            if (length <= 0 || Failed(sample->GetPointer(&data))) return S_OK;
            std::lock_guard lock(m_owner->m_mutex);
            m_owner->m_frames.emplace_back(data, data + length);
            return S_OK;
        }
        HRESULT EndOfStream() override
        {
            {
                std::lock_guard lock(m_owner->m_mutex);
                m_owner->m_endSeen = true;
            }
            // Notified after the lock is released, so the woken thread does not have to wait for
            // it again.
            m_owner->m_ended.notify_all();
            return S_OK;
        }
        // A flush leaves queued frames in place, as they are already finished output.
        HRESULT BeginFlush() override { return S_OK; }
        HRESULT EndFlush() override { return S_OK; }
        HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    private:
        // A plain pointer is enough, because the pin is a member of its owner. A counted one would
        // keep the sink alive forever.
        Sink* const m_owner;
    };
    ~Sink() override { Stop(); }

    Pin m_pin;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::deque<std::vector<std::uint8_t>> m_frames;
    bool m_endSeen = false;
};

AudioFilterChain::AudioFilterChain() = default;

AudioFilterChain::~AudioFilterChain()
{
    stop();
}

void AudioFilterChain::stop()
{
    // Connected pins hold their peers' filters: stop everything, then break every connection.
    IBaseFilter* const filters[] = {m_source.get(), m_filter.get(), m_sink.get()};
    for (IBaseFilter* filter : filters)
        if (filter) filter->Stop();
    for (IBaseFilter* filter : filters)
        if (filter)
            for (ComPtr<IPin>& pin : PinsOf(filter)) pin->Disconnect();
    m_source = nullptr;
    m_sink = nullptr;
    m_filter = nullptr;
}

HRESULT AudioFilterChain::Start(IBaseFilter* filter, int rate, int channels)
{
    // A chain can be started again: whatever was connected before is torn down first. If a later
    // step fails, the partly built chain stays until the next Start or the destructor clears it.
    stop();
    if (!filter || rate <= 0 || channels <= 0) return E_POINTER;
    m_filter = ComPtr<IBaseFilter>(filter);
    m_source = MakeObject<Source>(PcmType(rate, channels));
    m_sink = MakeObject<Sink>();
    m_rate = rate;
    m_channels = channels;
    m_samplesPushed = 0;
    const ComPtr<IPin> input = FirstPin(filter, PINDIR_INPUT), output = FirstPin(filter, PINDIR_OUTPUT);
    if (!input || !output) return VFW_E_NOT_FOUND;
    const MediaType pcm = PcmType(rate, channels);
    // The input is connected before the output because an encoder commonly works out its output
    // types from its input type.
    HRESULT hr = m_source->pin()->Connect(input.get(), &pcm);
    if (Succeeded(hr)) hr = output->Connect(m_sink->pin(), nullptr);
    // Paused from the sink back to the source, so that each receiver is ready before anything
    // upstream can deliver. In this graph model paused filters already accept samples. After a
    // failure the remaining ones are left alone.
    for (IMediaFilter* f : {static_cast<IMediaFilter*>(m_sink.get()), static_cast<IMediaFilter*>(filter),
                            static_cast<IMediaFilter*>(m_source.get())})
        if (Succeeded(hr)) hr = f->Pause();
    return hr;
}

const MediaType& AudioFilterChain::OutputType() const
{
    // Static, so the reference stays valid when there is no sink. The other reference belongs to
    // the sink's pin and ends with it at the next Start.
    static const MediaType kNone;
    return m_sink ? m_sink->pin()->currentType() : kNone;
}

bool AudioFilterChain::Push(const std::int16_t* samples, std::size_t count)
{
    if (!m_source || !m_channels) return false;
    const std::size_t frameBytes = std::size_t(m_channels) * 2;
    const auto* bytes = reinterpret_cast<const BYTE*>(samples);
    // Counts whole sample frames and drops a remainder: 5 samples in stereo are 2 frames, or 8
    // bytes.
    std::size_t remaining = count / std::size_t(m_channels) * frameBytes;
    while (remaining > 0) {
        ComPtr<IMediaSample> sample;
        if (Failed(m_source->pin()->GetDeliveryBuffer(&sample))) return false;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        // Cuts the buffer to whole frames too. Six channels take 12 bytes a frame, so a buffer of
        // 65536 bytes carries 65532. A buffer too small for one frame gives 0 and ends the push,
        // as the loop could not advance.
        const std::size_t take = std::min(remaining, std::size_t(sample->GetSize()) / frameBytes * frameBytes);
        if (!data || take == 0) return false;
        std::memcpy(data, bytes, take);
        sample->SetActualDataLength(LONG(take));
        // Times follow the samples delivered so far.
        const std::int64_t frames = std::int64_t(take / frameBytes);
        // In units of 100 ns, worked out from the running total so that rounding does not add up
        // and each buffer starts where the last one ended. At 48000 Hz a first buffer of 16384
        // frames runs from 0 to 3413333.
        const REFERENCE_TIME start = m_samplesPushed * 10'000'000 / m_rate;
        const REFERENCE_TIME end = (m_samplesPushed + frames) * 10'000'000 / m_rate;
        sample->SetTime(&start, &end);
        // Compared with S_OK, not tested for failure, because S_FALSE is a success code by which a
        // receiver says it wants no more data.
        if (m_source->pin()->Deliver(sample.get()) != S_OK) return false;
        m_samplesPushed += frames;
        bytes += take;
        remaining -= take;
    }
    return true;
}

// If the end cannot be delivered there is nothing to wait for and false comes back at once. The
// wait itself does not remove frames from the queue.
bool AudioFilterChain::End(int timeoutMs)
{
    if (!m_source || Failed(m_source->pin()->DeliverEndOfStream())) return false;
    return m_sink->waitForEnd(timeoutMs);
}

std::vector<std::vector<std::uint8_t>> AudioFilterChain::TakeFrames()
{
    return m_sink ? m_sink->take() : std::vector<std::vector<std::uint8_t>>{};
}

}  // namespace encodrix
