// The exported functions of Encodrix that list compressors and check settings before a save.
#include "export/catalogue_exports.h"

#include "export/compressor_catalogue.h"

extern "C" {

QZ_EXPORT int GetVideoCompressorNumb(std::uint16_t type) { return encodrix::VideoCompressorCount(type); }
QZ_EXPORT int GetAudioCompressorNumb(std::uint16_t type) { return encodrix::AudioCompressorCount(type); }

QZ_EXPORT int GetVideoCompressorName(std::uint16_t type, int index, char16_t* out)
{
    return encodrix::VideoCompressorName(type, index, out);
}

QZ_EXPORT int GetAudioCompressorName(std::uint16_t type, int index, char16_t* out)
{
    return encodrix::AudioCompressorName(type, index, out);
}

// A null setting gives -3 before any check is made. Otherwise the answer is the check's own, made
// on the caller's record and not on a copy.
QZ_EXPORT int IsAVISaveSettingValidEx(tagSAVE_SETTING_EX* setting)
{
    return setting ? encodrix::IsAviSaveSettingValid(*setting) : -3;
}

// The shorter record lacks the outer fields, so it is wrapped into the extended form and both
// entry points share one check.
QZ_EXPORT int IsAVISaveSettingValid(const tagSAVE_SETTING* body)
{
    return body ? encodrix::IsAviSaveSettingValid(encodrix::WrapSaveSettingBody(*body)) : -3;
}

// Works on a copy, so the caller's record is not changed. A null setting reads as no quality
// control, 0.
QZ_EXPORT int VideoCompressorQualityExistEx(const tagSAVE_SETTING_EX* setting)
{
    return setting ? encodrix::VideoCompressorQualityExists(encodrix::CopySaveSetting(*setting)) : 0;
}

QZ_EXPORT int VideoCompressorQualityExist(const tagSAVE_SETTING* body)
{
    return body ? encodrix::VideoCompressorQualityExists(encodrix::WrapSaveSettingBody(*body)) : 0;
}

// The ASF library's format and profile queries: no such library here, so nothing is answered.
QZ_EXPORT int GetWMVVideoFormat(int, void*, void*) { return 0; }
// The pointers passed to these queries are never touched, so a caller's buffer keeps whatever it
// held before.
QZ_EXPORT int GetWMVAudioFormat(int, void*) { return 0; }
QZ_EXPORT int GetWMAAudioFormat(int, void*) { return 0; }
QZ_EXPORT int GetWMVAttributeFromFile(const char16_t*, void*) { return 0; }
QZ_EXPORT int QueryWMAAudioFormatSupported(void*, void*) { return 0; }

QZ_EXPORT int IsMovAudioFormatValid(const char16_t* name, const win::WAVEFORMATEX* source)
{
    // The namespace must be spelled out here: the plain name would find this exported function and
    // call itself without end.
    return encodrix::IsMovAudioFormatValid(name, source);
}

}  // extern "C"
