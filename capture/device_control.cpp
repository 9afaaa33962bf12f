/*
 * Sends recording and bit-rate commands to the engine and remembers in the object what was sent,
 * so that it can be asked for later.
 */
#include "capture/device_control.h"

#include "capture/teletext.h"
#include "platform/win/utf16.h"

using namespace shutterbox;

CBaseControl::CBaseControl(ObjectKind kind) : m_engine(kind) {}

CBaseControl::~CBaseControl() = default;

int CBaseControl::SetRecordFile(const char16_t* path)
{
    if (!HasEngine()) return 2;
    // The path is remembered whatever the engine answers; SetRecording below updates its fields
    // only on 0.
    const int result = Send<cmd::kSetRecordFile>(path);
    m_recordFile = win::FromUtf16(path);
    return result;
}

int CBaseControl::SetRecording(int on, const char16_t* path)
{
    const int result = Send<cmd::kSetRecording>(on, path);
    if (result == 0) {
        m_recordingState = on;
        if (on && path) m_recordFile = win::FromUtf16(path);
    }
    return result;
}

std::unique_ptr<CTeletext> CBaseControl::MakeTeletext() const
{
    return std::make_unique<CTeletext>(Handle(), m_engine.entry());
}

CAnalogBase::CAnalogBase() : CBaseControl(kAnalogDeviceObject) {}

int CAnalogBase::SetBitRates(std::uint32_t first, std::uint32_t rate, std::uint32_t third)
{
    if (!HasEngine()) return 1;
    // Remembered before the send and kept even if the engine refuses; GetBitRate returns this
    // value and does not ask the engine.
    m_lastBitRate = rate;
    return Send<cmd::kSetBitRates>(first, rate, third);
}

int CAnalogBase::GetBitRate(std::uint32_t* out) const
{
    if (!out) return 1;
    *out = m_lastBitRate;
    return 0;
}

CDigitalTuner::CDigitalTuner() : CBaseControl(kDigitalTunerObject) {}

CDV::CDV() : CBaseControl(kAnalogDeviceObject) {}

int SendBitRates(CBaseControl& device, std::uint32_t first, std::uint32_t rate, std::uint32_t third)
{
    // Analog devices go through SetBitRates so that the rate is remembered. CDV has the same
    // engine kind but does not derive from CAnalogBase, so it takes the plain send.
    if (auto* analog = dynamic_cast<CAnalogBase*>(&device)) return analog->SetBitRates(first, rate, third);
    return device.Send<cmd::kSetBitRates>(first, rate, third);
}
