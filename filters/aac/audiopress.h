// The AAC encoder filter's class ids and its custom interface, for the programs that make and set
// it up by class id (the saving engine's MP4/3GP writer).
//
// The filter takes 16-bit PCM on "PCM Audio In" and delivers raw AAC frames on "Audio Out": major
// type audio, wave format tag 255, the input's channels and rate. The output type's wave format is
// followed by the decoder configuration (the AudioSpecificConfig, cbSize bytes), which an MP4 writer
// stores in its track description (MediaType::extraData()).
#pragma once

#include "platform/dshow/media.h"

namespace audiopress {

inline constexpr dshow::CLSID CLSID_AudiopressFilter = dshow::Guid("0A3A9AD3-B5E4-4E60-B98A-381CC5039BC8");
inline constexpr dshow::CLSID CLSID_AudiopressFilterProp = dshow::Guid("DC4DF788-5659-4981-A785-2A0ED2F22D40");
inline constexpr dshow::GUID MEDIASUBTYPE_RawAac = dshow::FourCCSubtype(0xFF);
inline constexpr dshow::WORD kRawAacFormatTag = 0xFF;

// MPEG version: 0 MPEG-4, 1 MPEG-2. AAC object type: 0 Main, 1 LC. Bit rate in bits per second.
struct IAudiopress : dshow::IUnknown {
    static constexpr dshow::IID iid = dshow::Guid("F66AB853-C4F1-4FCE-93D3-5AD5D7AD0C06");
    using BaseInterface = dshow::IUnknown;
    // E_UNEXPECTED, and nothing changes, for a bit rate of 0 or less or above 512,000.
    virtual dshow::HRESULT SetEncoderParams(dshow::LONG mpegVersion, dshow::LONG objectType, dshow::LONG bitRate) = 0;
    virtual dshow::HRESULT GetEncoderParams(dshow::LONG* mpegVersion, dshow::LONG* objectType, dshow::LONG* bitRate) = 0;
};

}  // namespace audiopress
