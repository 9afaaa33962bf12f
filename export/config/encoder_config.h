// The configuration functions of the encoder, multiplexer and writer filters: each makes its
// filter by class id through the graph layer, asks for its configuration interface and fills it
// from the save setting. The created filter comes back through `out` (null on failure); a filter
// whose configuration interface is missing is handed back with E_NOINTERFACE for the caller to
// release.
#pragma once

#include "export/save_setting.h"
#include "platform/dshow/com.h"
#include "platform/dshow/interfaces.h"

namespace encodrix {

using FilterOut = dshow::ComPtr<dshow::IBaseFilter>;

// The MPEG encoder and multiplexer with the setting's 188-byte parameter block.
dshow::HRESULT ConfigVelMpegWriter(FilterOut* out, const tagSAVE_SETTING_EX& setting);
// The AVI writer given the output path and the index mode of the setting's extra record.
dshow::HRESULT ConfigVelAviWriter(FilterOut* out, const tagSAVE_SETTING_EX& setting);
// The professional MPEG-4 encoder; when it cannot be made, the plain one (and *replaceable 0).
dshow::HRESULT ConfigVelMP4EncoderPro(FilterOut* out, const tagSAVE_SETTING_EX& setting, int* replaceable);
dshow::HRESULT ConfigVelMP4Encoder(FilterOut* out, const tagSAVE_SETTING_EX& setting);
// The professional H.264 encoder; when it cannot be made, the plain one (and *replaceable 0).
dshow::HRESULT ConfigVelH264EncoderPro(FilterOut* out, const tagSAVE_SETTING_EX& setting, int* replaceable);
dshow::HRESULT ConfigVelH264Encoder(FilterOut* out, const tagSAVE_SETTING_EX& setting);
dshow::HRESULT ConfigVelH263Encoder(FilterOut* out, const tagSAVE_SETTING_EX& setting);
dshow::HRESULT ConfigVelMp4Mux(FilterOut* out, const tagSAVE_SETTING_EX& setting);
dshow::HRESULT ConfigVeltraneMp3Encoder(FilterOut* out, const tagSAVE_SETTING_EX& setting);
dshow::HRESULT ConfigMSMp3Encoder(FilterOut* out, const tagSAVE_SETTING_EX& setting);

// The quality class of a setting's quality: above 80: 2; 51 to 80: 1; 50 or less: 0.
int QualityClass(int quality);

}  // namespace encodrix
