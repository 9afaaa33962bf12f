#include "platform/dshow/audio_renderer.h"

#include <array>
#include <chrono>
#include <cmath>

namespace dshow {
namespace {

constexpr auto kWritePoll = std::chrono::milliseconds(5);
constexpr long kSilence = -10000;
// Sound is written this much further ahead than the device's latency asks.
constexpr REFERENCE_TIME kLeadMargin = 50 * kUnitsPerMillisecond;
// Time stamps that miss the sound written before by less than this are taken as joining it.
constexpr REFERENCE_TIME kJoinTolerance = 30 * kUnitsPerMillisecond;
// A longer gap is not filled: the sound starts over from its own time.
constexpr REFERENCE_TIME kLongestFill = 5 * kUnitsPerSecond;
// A device that takes nothing for this long (beyond its latency) counts as gone.
constexpr auto kStallLimit = std::chrono::seconds(2);
// How long the time waits at most for a device to fill up and start.
constexpr auto kLongestFillingWait = std::chrono::seconds(1);

const std::array<BYTE, 4096> kZeros{};

}  // namespace

AudioRenderer::AudioRenderer(const CLSID& clsid, std::unique_ptr<AudioOutput> output)
    : Extends(clsid, QStringLiteral("Audio Input pin (rendered)"), 16),
      m_output(output ? std::move(output) : std::make_unique<NullAudioOutput>())
{
}

AudioRenderer::~AudioRenderer()
{
    Stop();
    m_output->Close();
}

HRESULT AudioRenderer::CheckMediaType(const MediaType& type)
{
    const win::WAVEFORMATEX* wave = type.waveFormat();
    if (type.majortype != MEDIATYPE_Audio || type.subtype != MEDIASUBTYPE_PCM || !wave) return VFW_E_TYPE_NOT_ACCEPTED;
    if (wave->wFormatTag != win::WAVE_FORMAT_PCM || wave->wBitsPerSample != 16) return VFW_E_TYPE_NOT_ACCEPTED;
    if (wave->nChannels < 1 || wave->nChannels > 8 || wave->nSamplesPerSec == 0) return VFW_E_TYPE_NOT_ACCEPTED;
    return wave->nBlockAlign == wave->nChannels * 2 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT AudioRenderer::OnConnected(const MediaType& type)
{
    const win::WAVEFORMATEX& wave = *type.waveFormat();
    m_block = wave.nBlockAlign;
    m_bytesPerSecond = std::uint64_t(wave.nSamplesPerSec) * wave.nBlockAlign;
    // A device that cannot play this sound leaves the stream to play silently.
    if (!m_output->Open(wave)) m_output = std::make_unique<NullAudioOutput>();
    put_Volume(m_volume);
    return S_OK;
}

void AudioRenderer::OnDisconnected()
{
    m_output->Close();
}

bool AudioRenderer::SoundPlays() const
{
    return !m_deviceLost && std::abs(m_pin.segmentRate() - 1.0) <= 1e-6;
}

std::size_t AudioRenderer::BytesFor(REFERENCE_TIME span) const
{
    if (span <= 0) return 0;
    return std::size_t(std::uint64_t(span) * m_bytesPerSecond / kUnitsPerSecond) / m_block * m_block;
}

REFERENCE_TIME AudioRenderer::WrittenEndLocked() const
{
    return m_origin + REFERENCE_TIME(m_written * kUnitsPerSecond / m_bytesPerSecond);
}

void AudioRenderer::ForgetWritten()
{
    std::lock_guard lock(m_writtenMutex);
    m_fillingSince.reset();
    m_anyWritten = false;
    m_origin = 0;
    m_written = 0;
}

void AudioRenderer::Render(IMediaSample* sample)
{
    if (!SoundPlays()) return;  // other rates play without sound
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // A trailing piece of a sample frame cannot be played: it is left out.
    const std::size_t length = std::size_t(std::max<LONG>(0, sample->GetActualDataLength())) / m_block * m_block;
    if (!data || length == 0) return;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    const HRESULT timing = sample->GetTime(&start, &end);
    const bool timed = timing == S_OK || timing == VFW_S_NO_STOP_TIME;

    // The sound joins what was written before: a gap is filled with silence, an overlap left out.
    std::size_t skip = 0;
    std::size_t silence = 0;
    {
        std::lock_guard lock(m_writtenMutex);
        const REFERENCE_TIME gap = m_anyWritten && timed ? start - WrittenEndLocked() : 0;
        if (!m_anyWritten || gap > kLongestFill) {
            m_anyWritten = true;
            m_origin = timed ? std::max<REFERENCE_TIME>(start, 0) : 0;
            m_written = 0;
            skip = timed ? BytesFor(-start) : 0;  // what lies before the segment's start
        } else if (gap > kJoinTolerance) {
            silence = BytesFor(gap);
        } else if (gap < -kJoinTolerance) {
            skip = BytesFor(-gap);
        }
    }
    if (skip >= length) return;
    if (WriteAll(nullptr, silence)) WriteAll(data + skip, length - skip);
}

bool AudioRenderer::WriteAll(const BYTE* data, std::size_t bytes)
{
    auto progress = std::chrono::steady_clock::now();
    std::size_t done = 0;
    std::unique_lock lock(m_renderMutex);
    while (done < bytes) {
        if (Interrupted() || state() != State_Running || m_deviceLost) return false;
        lock.unlock();
        if (!m_output->Alive()) {
            ReportDeviceLost();
            return false;
        }
        std::size_t room = 0;
        {
            std::lock_guard written(m_writtenMutex);
            room = std::min(m_output->Writable() / m_block * m_block, bytes - done);
            if (!data) room = std::min(room, kZeros.size() / m_block * m_block);
            if (room > 0) {
                m_output->Write(data ? data + done : kZeros.data(), room);
                m_written += room;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (room > 0) {
            progress = now;
        } else if (now - progress > kStallLimit + std::chrono::microseconds(m_output->Latency() / 10)) {
            ReportDeviceLost();  // the device takes nothing any more
            return false;
        }
        lock.lock();
        done += room;
        if (room == 0)
            m_renderChanged.wait_for(lock, kWritePoll, [this] { return Interrupted() || state() != State_Running; });
    }
    return true;
}

void AudioRenderer::ReportDeviceLost()
{
    if (m_deviceLost.exchange(true)) return;
    ForgetWritten();  // the clock runs on by itself from here
    NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
}

REFERENCE_TIME AudioRenderer::LeadTime()
{
    if (!SoundPlays()) return 0;
    const REFERENCE_TIME latency = m_output->Latency();
    return latency > 0 ? latency + kLeadMargin : 0;
}

void AudioRenderer::WaitUntilPlayed()
{
    if (!SoundPlays()) return;
    const auto deadline =
        std::chrono::steady_clock::now() + kStallLimit + std::chrono::microseconds(m_output->Latency() / 10);
    std::unique_lock lock(m_renderMutex);
    for (;;) {
        if (Interrupted() || state() != State_Running) return;
        lock.unlock();
        const std::optional<AudioOutput::Playout> playout = m_deviceLost ? std::nullopt : m_output->Measure();
        lock.lock();
        if (!playout || playout->pending <= 0 || std::chrono::steady_clock::now() >= deadline) return;
        const auto wait = std::chrono::microseconds(std::min<REFERENCE_TIME>(playout->pending, 10 * kUnitsPerMillisecond) / 10);
        m_renderChanged.wait_for(lock, wait, [this] { return Interrupted() || state() != State_Running; });
    }
}

void AudioRenderer::ProcessEndOfStream()
{
    m_output->PlayOut();
    RendererBase::ProcessEndOfStream();
}

void AudioRenderer::OnFlush()
{
    m_output->Flush();
    ForgetWritten();
}

void AudioRenderer::ProcessNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    RendererBase::ProcessNewSegment(start, stop, rate);
    ForgetWritten();
}

void AudioRenderer::OnStateChanged(FILTER_STATE from, FILTER_STATE to)
{
    RendererBase::OnStateChanged(from, to);
    m_output->SetPlaying(to == State_Running);
    if (to == State_Stopped) {
        m_output->Flush();
        ForgetWritten();
    }
}

HRESULT AudioRenderer::put_Volume(long volume)
{
    if (volume < kSilence || volume > 0) return E_INVALIDARG;
    m_volume = volume;
    m_output->SetVolume(volume == kSilence ? 0.0 : std::pow(10.0, double(volume) / 2000.0));
    return S_OK;
}

HRESULT AudioRenderer::get_Volume(long* volume)
{
    if (!volume) return E_POINTER;
    *volume = m_volume;
    return S_OK;
}

HRESULT AudioRenderer::GetTime(REFERENCE_TIME* now)
{
    if (!now) return E_POINTER;
    std::optional<REFERENCE_TIME> heard;
    if (state() == State_Running && !m_deviceLost) {
        std::lock_guard lock(m_writtenMutex);
        const std::optional<AudioOutput::Playout> playout = m_anyWritten ? m_output->Measure() : std::nullopt;
        const auto now = std::chrono::steady_clock::now();
        if (!playout || !playout->filling) m_fillingSince.reset();
        if (playout && playout->filling && !m_fillingSince) m_fillingSince = now;
        // A device that fills up holds the time until its sound starts, but not for ever: what
        // was written then plays as it is.
        const bool waitForTheSound = m_fillingSince && now - *m_fillingSince < kLongestFillingWait;
        if (m_fillingSince && !waitForTheSound) m_output->PlayOut();
        // While the device plays what was written, or is about to, it says what time it is.
        if (playout && ((playout->playing && playout->pending > 0) || waitForTheSound))
            heard = startTime() + WrittenEndLocked() - playout->pending;
    }
    *now = m_clock.Now(heard);
    return S_OK;
}

}  // namespace dshow
