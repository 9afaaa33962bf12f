// The exported configuration functions of Encodrix: the encoder, multiplexer and writer filters
// made by class id and configured from a save setting.
#include "export/config/aac_config.h"
#include "export/config/encoder_config.h"
#include "platform/win/export.h"

namespace {

using encodrix::FilterOut;

// Runs a configuration and hands its filter (null on failure, or the filter that lacks its
// interface) to the caller's pointer.
template <class Configure>
dshow::HRESULT HandOut(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting, Configure configure)
{
    // Cleared before the checks, so the caller's pointer is null even when the call is refused for
    // a missing setting.
    if (out) *out = nullptr;
    if (!out || !setting) return dshow::E_POINTER;
    FilterOut filter;
    // The configuration works on the result of CopySaveSetting, a temporary that ends with this
    // statement, so a configuration must not keep a reference to it.
    const dshow::HRESULT hr = configure(&filter, encodrix::CopySaveSetting(*setting));
    *out = filter.detach();
    // The caller now owns the reference given up by detach() and must release it, also when the
    // result is a failure and the pointer is not null.
    return hr;
}

}  // namespace

extern "C" {

// The encodrix:: qualifier names the inner configuration, since the export itself has the same
// name in the global scope. The other wrappers follow the same pattern.
QZ_EXPORT dshow::HRESULT ConfigVelMpegWriter(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigVelMpegWriter(f, s); });
}

// After any failure of this one the caller's pointer is null, because the inner function drops a
// filter it could not configure fully.
QZ_EXPORT dshow::HRESULT ConfigVelAviWriter(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigVelAviWriter(f, s); });
}

QZ_EXPORT dshow::HRESULT ConfigVelMP4EncoderPro(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting, int* replaceable)
{
    // The pointer is captured, not the value, so the inner function writes straight to the
    // caller's variable. If HandOut refuses the call for a null argument, that variable is left
    // untouched.
    return HandOut(out, setting, [replaceable](FilterOut* f, const tagSAVE_SETTING_EX& s) {
        return encodrix::ConfigVelMP4EncoderPro(f, s, replaceable);
    });
}

QZ_EXPORT dshow::HRESULT ConfigVelMP4Encoder(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigVelMP4Encoder(f, s); });
}

QZ_EXPORT dshow::HRESULT ConfigVelH264EncoderPro(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting, int* replaceable)
{
    // A 0 in `*replaceable` says that the plain encoder was tried, not that it succeeded; the
    // result code tells that.
    return HandOut(out, setting, [replaceable](FilterOut* f, const tagSAVE_SETTING_EX& s) {
        return encodrix::ConfigVelH264EncoderPro(f, s, replaceable);
    });
}

QZ_EXPORT dshow::HRESULT ConfigVelH264Encoder(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigVelH264Encoder(f, s); });
}

QZ_EXPORT dshow::HRESULT ConfigVelH263Encoder(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigVelH263Encoder(f, s); });
}

QZ_EXPORT dshow::HRESULT ConfigVelMp4Mux(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigVelMp4Mux(f, s); });
}

QZ_EXPORT dshow::HRESULT ConfigVeltraneMp3Encoder(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigVeltraneMp3Encoder(f, s); });
}

QZ_EXPORT dshow::HRESULT ConfigMSMp3Encoder(dshow::IBaseFilter** out, const tagSAVE_SETTING_EX* setting)
{
    return HandOut(out, setting, [](FilterOut* f, const tagSAVE_SETTING_EX& s) { return encodrix::ConfigMSMp3Encoder(f, s); });
}

// Configures a filter the caller already has, so HandOut is not involved and no ownership changes
// hands.
QZ_EXPORT dshow::HRESULT ConfigureAacFilter(dshow::IBaseFilter* aac, const tagSAVE_SETTING_EX* setting)
{
    // Only the setting is checked here, as it is about to be dereferenced; the filter pointer goes
    // on as given.
    if (!setting) return dshow::E_POINTER;
    return encodrix::ConfigureAacFilter(aac, encodrix::CopySaveSetting(*setting));
}

}  // extern "C"
