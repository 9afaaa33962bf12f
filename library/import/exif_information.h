// The flat EXIF record that the camera program fills for every photo it saves and that the media
// library reads, writes and maps to property ids. Both sides agree on every byte offset below:
// 11928 bytes, little-endian, no pointers. Text fields are UTF-16, 0-terminated, in fixed arrays.
#pragma once

#include "platform/geofix/api/geofix_api.h"
#include "platform/imaging/qor_types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A rational: numerator then denominator (read as signed by the display texts).
using ExifRational = Canvora::_QORDIV;

inline constexpr std::size_t kExifText260 = 260;  // characters of a long text field
inline constexpr std::size_t kExifText128 = 128;  // characters of a date field
inline constexpr std::size_t kExifPlatformTexts = 14;

// Field order and every offset are fixed; the padding members keep the record's documented holes
// explicit (they stay zero).
struct _EXIF_INFORMATION {
    std::uint64_t PresenceMask;  // bit n set: the field of bit n holds a value (bit 0 unused)
    std::uint8_t ExifVersion[4];  // four characters, not terminated
    char16_t Make[kExifText260];
    char16_t Model[kExifText260];
    char16_t Software[kExifText260];
    char16_t DateTime[kExifText128];
    ExifRational ExposureTime;
    ExifRational FNumber;
    std::uint16_t ExposureProgram;
    std::uint16_t ISOSpeedRatings;
    char16_t DateTimeOriginal[kExifText128];
    char16_t DateTimeDigitized[kExifText128];
    ExifRational ShutterSpeedValue;
    ExifRational ApertureValue;
    ExifRational ExposureBiasValue;
    std::uint16_t MeteringMode;
    std::uint16_t Flash;
    ExifRational FocalLength;
    char16_t ImageUniqueID[kExifText260];
    std::uint16_t ColorSpace;
    std::uint8_t FileSource;
    std::uint8_t padding0;
    char16_t Artist[kExifText260];
    std::uint16_t SceneCaptureType;
    std::uint16_t ExposureMode;
    char16_t UserComment[kExifText260];
    ExifRational CompressedBitsPerPixel;
    std::uint16_t LightSource;
    std::uint16_t padding1;
    ExifRational ExposureIndex;
    std::uint16_t CustomRendered;
    std::uint16_t WhiteBalance;
    ExifRational DigitalZoomRatio;
    std::uint16_t GainControl;
    std::uint16_t padding2;
    ExifRational BrightnessValue;
    std::uint16_t Contrast;
    std::uint16_t Saturation;
    std::uint16_t Sharpness;
    char16_t DeviceSettingDescription[kExifText260];
    std::uint16_t FocalPlaneResolutionUnit;  // property 11544: codes 2, 3 and 4
    ExifRational SubjectDistance;
    std::uint16_t SubjectDistanceRange;
    std::uint16_t padding3;
    ExifRational MaxApertureValue;
    ExifRational FocalPlaneXResolution;  // property 11533, shown as a plain number
    std::uint16_t SensingMethod;
    std::uint8_t SceneType;
    std::uint8_t padding4;
    std::uint32_t SoundFileDeleted;  // 1 once the picture's sound file was met and deleted
    char16_t PlatformText[kExifPlatformTexts][kExifText260];
    char16_t GPSLatitudeRef[2];  // "N" or "S"
    ExifRational GPSLatitude[3];  // degrees, minutes, seconds
    char16_t GPSLongitudeRef[2];  // "E" or "W"
    ExifRational GPSLongitude[3];
    std::uint8_t GPSAltitudeRef;
    std::uint8_t padding5[3];
    ExifRational GPSAltitude;  // metres
    std::uint16_t Orientation;  // written by the camera, never read back into the record
    std::uint8_t padding6[6];
};

static_assert(sizeof(_EXIF_INFORMATION) == 11928);
static_assert(std::is_trivial_v<_EXIF_INFORMATION> && std::is_standard_layout_v<_EXIF_INFORMATION>);
static_assert(alignof(_EXIF_INFORMATION) == 8);
static_assert(offsetof(_EXIF_INFORMATION, PresenceMask) == 0);
static_assert(offsetof(_EXIF_INFORMATION, ExifVersion) == 8);
static_assert(offsetof(_EXIF_INFORMATION, Make) == 12);
static_assert(offsetof(_EXIF_INFORMATION, Model) == 532);
static_assert(offsetof(_EXIF_INFORMATION, Software) == 1052);
static_assert(offsetof(_EXIF_INFORMATION, DateTime) == 1572);
static_assert(offsetof(_EXIF_INFORMATION, ExposureTime) == 1828);
static_assert(offsetof(_EXIF_INFORMATION, FNumber) == 1836);
static_assert(offsetof(_EXIF_INFORMATION, ExposureProgram) == 1844);
static_assert(offsetof(_EXIF_INFORMATION, ISOSpeedRatings) == 1846);
static_assert(offsetof(_EXIF_INFORMATION, DateTimeOriginal) == 1848);
static_assert(offsetof(_EXIF_INFORMATION, DateTimeDigitized) == 2104);
static_assert(offsetof(_EXIF_INFORMATION, ShutterSpeedValue) == 2360);
static_assert(offsetof(_EXIF_INFORMATION, ApertureValue) == 2368);
static_assert(offsetof(_EXIF_INFORMATION, ExposureBiasValue) == 2376);
static_assert(offsetof(_EXIF_INFORMATION, MeteringMode) == 2384);
static_assert(offsetof(_EXIF_INFORMATION, Flash) == 2386);
static_assert(offsetof(_EXIF_INFORMATION, FocalLength) == 2388);
static_assert(offsetof(_EXIF_INFORMATION, ImageUniqueID) == 2396);
static_assert(offsetof(_EXIF_INFORMATION, ColorSpace) == 2916);
static_assert(offsetof(_EXIF_INFORMATION, FileSource) == 2918);
static_assert(offsetof(_EXIF_INFORMATION, Artist) == 2920);
static_assert(offsetof(_EXIF_INFORMATION, SceneCaptureType) == 3440);
static_assert(offsetof(_EXIF_INFORMATION, ExposureMode) == 3442);
static_assert(offsetof(_EXIF_INFORMATION, UserComment) == 3444);
static_assert(offsetof(_EXIF_INFORMATION, CompressedBitsPerPixel) == 3964);
static_assert(offsetof(_EXIF_INFORMATION, LightSource) == 3972);
static_assert(offsetof(_EXIF_INFORMATION, ExposureIndex) == 3976);
static_assert(offsetof(_EXIF_INFORMATION, CustomRendered) == 3984);
static_assert(offsetof(_EXIF_INFORMATION, WhiteBalance) == 3986);
static_assert(offsetof(_EXIF_INFORMATION, DigitalZoomRatio) == 3988);
static_assert(offsetof(_EXIF_INFORMATION, GainControl) == 3996);
static_assert(offsetof(_EXIF_INFORMATION, BrightnessValue) == 4000);
static_assert(offsetof(_EXIF_INFORMATION, Contrast) == 4008);
static_assert(offsetof(_EXIF_INFORMATION, Saturation) == 4010);
static_assert(offsetof(_EXIF_INFORMATION, Sharpness) == 4012);
static_assert(offsetof(_EXIF_INFORMATION, DeviceSettingDescription) == 4014);
static_assert(offsetof(_EXIF_INFORMATION, FocalPlaneResolutionUnit) == 4534);
static_assert(offsetof(_EXIF_INFORMATION, SubjectDistance) == 4536);
static_assert(offsetof(_EXIF_INFORMATION, SubjectDistanceRange) == 4544);
static_assert(offsetof(_EXIF_INFORMATION, MaxApertureValue) == 4548);
static_assert(offsetof(_EXIF_INFORMATION, FocalPlaneXResolution) == 4556);
static_assert(offsetof(_EXIF_INFORMATION, SensingMethod) == 4564);
static_assert(offsetof(_EXIF_INFORMATION, SceneType) == 4566);
static_assert(offsetof(_EXIF_INFORMATION, SoundFileDeleted) == 4568);
static_assert(offsetof(_EXIF_INFORMATION, PlatformText) == 4572);
static_assert(offsetof(_EXIF_INFORMATION, PlatformText[3]) == 6132);
static_assert(offsetof(_EXIF_INFORMATION, PlatformText[13]) == 11332);
static_assert(offsetof(_EXIF_INFORMATION, GPSLatitudeRef) == 11852);
static_assert(offsetof(_EXIF_INFORMATION, GPSLatitude) == 11856);
static_assert(offsetof(_EXIF_INFORMATION, GPSLongitudeRef) == 11880);
static_assert(offsetof(_EXIF_INFORMATION, GPSLongitude) == 11884);
static_assert(offsetof(_EXIF_INFORMATION, GPSAltitudeRef) == 11908);
static_assert(offsetof(_EXIF_INFORMATION, GPSAltitude) == 11912);
// The GPS library writes these fields as its block of GPS fields, at the place its contract names.
inline constexpr std::size_t kExifGpsFieldsAt = offsetof(_EXIF_INFORMATION, GPSLatitudeRef);
static_assert(kExifGpsFieldsAt == geofix::kGpsFieldsOffset);
static_assert(offsetof(_EXIF_INFORMATION, GPSLatitude) - kExifGpsFieldsAt == offsetof(geofix::GpsFields, latitude));
static_assert(offsetof(_EXIF_INFORMATION, GPSLongitudeRef) - kExifGpsFieldsAt == offsetof(geofix::GpsFields, longitudeRef));
static_assert(offsetof(_EXIF_INFORMATION, GPSLongitude) - kExifGpsFieldsAt == offsetof(geofix::GpsFields, longitude));
static_assert(offsetof(_EXIF_INFORMATION, GPSAltitudeRef) - kExifGpsFieldsAt == offsetof(geofix::GpsFields, altitudeRef));
static_assert(offsetof(_EXIF_INFORMATION, GPSAltitude) - kExifGpsFieldsAt == offsetof(geofix::GpsFields, altitude));
static_assert(sizeof(ExifRational) == sizeof(geofix::Rational));
static_assert(offsetof(_EXIF_INFORMATION, Orientation) == 11920);

// Zeroes the whole record; does nothing for a null pointer.
void ExifInformationReset(_EXIF_INFORMATION* info);
