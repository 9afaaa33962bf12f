#include "platform/dshow/audio_renderer.h"

#include "platform/dshow/reference_clock.h"

#include <chrono>
#include <cmath>

namespace dshow {
namespace {

constexpr REFERENCE_TIME kWritePoll = 5 * kUnitsPerMillisecond;
constexpr long kSilence = -10000;

}  // namespace

AudioRenderer::AudioRenderer(const CLSID& clsid, std::unique_ptr<AudioOutput> output)
    : Extends(clsid, QStringLiteral("Audio Input pin (rendered)"), 16), m_output(std::move(output))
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
    if (!m_output->Open(*type.waveFormat())) return E_FAIL;
    put_Volume(m_volume);
    return S_OK;
}

void AudioRenderer::OnDisconnected()
{
    m_output->Close();
}

void AudioRenderer::Render(IMediaSample* sample)
{
    if (std::abs(m_pin.segmentRate() - 1.0) > 1e-6) return;  // other rates play without sound
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const std::size_t length = std::size_t(std::max<LONG>(0, sample->GetActualDataLength()));
    const std::size_t block = std::max<std::size_t>(1, m_pin.currentType().waveFormat()->nBlockAlign);
    std::unique_lock lock(m_renderMutex);
    std::size_t offset = 0;
    while (data && offset < length) {
        if (Interrupted() || state() != State_Running) return;
        const std::size_t room = std::min(m_output->Writable(), length - offset) / block * block;
        if (room > 0) {
            m_output->Write(data + offset, room);
            offset += room;
            continue;
        }
        m_renderChanged.wait_for(lock, std::chrono::microseconds(kWritePoll / 10));
    }
}

REFERENCE_TIME AudioRenderer::LeadTime()
{
    return m_output->Latency();
}

void AudioRenderer::WaitUntilPlayed()
{
    std::unique_lock lock(m_renderMutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(m_output->Buffered() / 10);
    m_renderChanged.wait_until(lock, until, [this] { return Interrupted(); });
}

void AudioRenderer::OnFlush()
{
    m_output->Flush();
}

void AudioRenderer::OnStateChanged(FILTER_STATE from, FILTER_STATE to)
{
    RendererBase::OnStateChanged(from, to);
    m_output->SetPlaying(to == State_Running);
    if (to == State_Stopped) m_output->Flush();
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
    *now = SteadyNow();
    return S_OK;
}

}  // namespace dshow
