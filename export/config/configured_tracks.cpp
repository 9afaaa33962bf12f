/*
 * Turns an encoder's friendly name and a save setting into a track format for FFmpeg. The name
 * lookups choose a filter kind; the configure functions then have the matching Config function set
 * up a filter, ask that filter for IEncoderTrack and let it write into the caller's format. A
 * failure at any stage is returned before the format is handed to the filter.
 */
#include "export/config/configured_tracks.h"

#include "export/config/config_interfaces.h"
#include "export/config/encoder_config.h"
#include "platform/win/utf16.h"

#include <QString>

namespace encodrix {
namespace {

// The whole name must match, apart from case: "veltrane h263 encoder" is found, but the same name
// with a suffix is not. An unknown name gives an empty result, not an error.
template <class Kind, std::size_t N>
std::optional<Kind> byName(const char16_t* name, const std::pair<const char*, Kind> (&names)[N])
{
    const QString text = win::FromUtf16(name);
    for (const auto& [known, kind] : names)
        if (text.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return kind;
    return std::nullopt;
}

// The configured filter's track interface, or the configuration's failure.
win::HRESULT trackOf(win::HRESULT configured, const FilterOut& filter, dshow::ComPtr<config::IEncoderTrack>* track)
{
    // The configuration's failure is returned before the filter is touched, as there may be no
    // filter to query then.
    if (win::Failed(configured)) return configured;
    *track = dshow::QueryAs<config::IEncoderTrack>(filter.get());
    return *track ? win::S_OK : win::E_NOINTERFACE;
}

}  // namespace

std::optional<VideoEncoderFilter> VideoEncoderFilterOf(const char16_t* name)
{
    // Two names lead to the same MPEG-4 filter. A new encoder needs an entry here and a case in
    // ConfigureVideoTrack.
    constexpr std::pair<const char*, VideoEncoderFilter> kNames[] = {
        {"Veltrane MPEG4 Encoder", VideoEncoderFilter::Mpeg4Pro},
        {"Veltrane MPEG-4 Codec", VideoEncoderFilter::Mpeg4Pro},
        {"Veltrane H263 Encoder", VideoEncoderFilter::H263},
        {"Veltrane H264 Encoder", VideoEncoderFilter::H264Pro},
    };
    return byName(name, kNames);
}

std::optional<AudioEncoderFilter> AudioEncoderFilterOf(const char16_t* name)
{
    constexpr std::pair<const char*, AudioEncoderFilter> kNames[] = {
        {"Veltrane MP3 Encoder", AudioEncoderFilter::VeltraneMp3},
        {"MPEG Layer-3", AudioEncoderFilter::MsMp3},
    };
    return byName(name, kNames);
}

win::HRESULT ConfigureVideoTrack(VideoEncoderFilter which, const tagSAVE_SETTING_EX& setting, mediasink::VideoFormat* track)
{
    FilterOut filter;
    // The initial failure stands if the value matches no case, so trackOf stops there.
    win::HRESULT hr = win::E_FAIL;
    int replaceable = 0;
    switch (which) {
    case VideoEncoderFilter::Mpeg4Pro: hr = ConfigVelMP4EncoderPro(&filter, setting, &replaceable); break;
    case VideoEncoderFilter::H263: hr = ConfigVelH263Encoder(&filter, setting); break;
    case VideoEncoderFilter::H264Pro: hr = ConfigVelH264EncoderPro(&filter, setting, &replaceable); break;
    }
    dshow::ComPtr<config::IEncoderTrack> encoder;
    hr = trackOf(hr, filter, &encoder);
    return win::Failed(hr) ? hr : encoder->ApplyVideo(track);
}

win::HRESULT ConfigureAudioTrack(AudioEncoderFilter which, const tagSAVE_SETTING_EX& setting, mediasink::AudioFormat* track)
{
    FilterOut filter;
    // Any value other than VeltraneMp3 takes the second branch, so a third audio encoder would
    // need its own test here.
    const win::HRESULT configured = which == AudioEncoderFilter::VeltraneMp3 ? ConfigVeltraneMp3Encoder(&filter, setting)
                                                                            : ConfigMSMp3Encoder(&filter, setting);
    dshow::ComPtr<config::IEncoderTrack> encoder;
    const win::HRESULT hr = trackOf(configured, filter, &encoder);
    return win::Failed(hr) ? hr : encoder->ApplyAudio(track);
}

}  // namespace encodrix
