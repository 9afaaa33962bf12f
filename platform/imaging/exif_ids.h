// Property ids of EXIF attributes: 11000 plus the place of a primary-image attribute, 11500 plus
// the place of an Exif-directory attribute, 11701 plus a GPS tag number, and the platform's own
// text fields from 11901.
#pragma once

#include <cstdint>

namespace Canvora::ExifId {

// Primary image directory.
inline constexpr std::uint32_t ImageDescription = 11006;
inline constexpr std::uint32_t Make = 11007;
inline constexpr std::uint32_t Model = 11008;
// Place 10, so 11000 + 10. Places without a constant, such as 9, leave gaps, so an id cannot be
// found by counting lines.
inline constexpr std::uint32_t Orientation = 11010;
// Has a meaning only together with ResolutionUnit: 72 with unit 2 is 72 pixels per inch.
inline constexpr std::uint32_t XResolution = 11014;
inline constexpr std::uint32_t YResolution = 11015;
inline constexpr std::uint32_t ResolutionUnit = 11017;
inline constexpr std::uint32_t Software = 11019;
// When the file was last changed; the moment of the shot is DateTimeOriginal.
inline constexpr std::uint32_t DateTime = 11020;
inline constexpr std::uint32_t Artist = 11021;

// Exif directory.
inline constexpr std::uint32_t ExposureTime = 11501;
// The f-number itself, while ApertureValue holds the same opening on a logarithmic scale: f/4 is 2
// × log2(4) = 4, and f/8 is 6.
inline constexpr std::uint32_t FNumber = 11502;
inline constexpr std::uint32_t ExposureProgram = 11503;
inline constexpr std::uint32_t ISOSpeedRatings = 11505;
// Four characters and not a number: "0230" stands for version 2.3.
inline constexpr std::uint32_t ExifVersion = 11507;
inline constexpr std::uint32_t DateTimeOriginal = 11508;
// Differs from DateTimeOriginal for a scanned print or film; a digital camera normally gives both
// the same time.
inline constexpr std::uint32_t DateTimeDigitized = 11509;
inline constexpr std::uint32_t CompressedBitsPerPixel = 11511;
// Logarithmic, unlike ExposureTime: 1/128 second is stored as 7, because 2 to the power of 7 is
// 128.
inline constexpr std::uint32_t ShutterSpeedValue = 11512;
inline constexpr std::uint32_t ApertureValue = 11513;
inline constexpr std::uint32_t BrightnessValue = 11514;
// In exposure steps and signed, so a reader must not treat it as unsigned.
inline constexpr std::uint32_t ExposureBiasValue = 11515;
inline constexpr std::uint32_t MaxApertureValue = 11516;
inline constexpr std::uint32_t SubjectDistance = 11517;
inline constexpr std::uint32_t MeteringMode = 11518;
inline constexpr std::uint32_t LightSource = 11519;
inline constexpr std::uint32_t Flash = 11520;
inline constexpr std::uint32_t FocalLength = 11521;
// The value begins with an eight-byte character code, so it cannot be read as plain text from its
// first byte.
inline constexpr std::uint32_t UserComment = 11523;
inline constexpr std::uint32_t ColorSpace = 11528;
// CompleteForFile sets this and the height anew for each file, so a value put here earlier does
// not last.
inline constexpr std::uint32_t PixelXDimension = 11529;
inline constexpr std::uint32_t PixelYDimension = 11530;
inline constexpr std::uint32_t FocalPlaneXResolution = 11533;
inline constexpr std::uint32_t ExposureIndex = 11539;
inline constexpr std::uint32_t SensingMethod = 11540;
inline constexpr std::uint32_t FileSource = 11541;
inline constexpr std::uint32_t SceneType = 11542;
// The unit of FocalPlaneXResolution, separate from ResolutionUnit, which belongs to the primary
// image.
inline constexpr std::uint32_t FocalPlaneResolutionUnit = 11544;
inline constexpr std::uint32_t CustomRendered = 11545;
inline constexpr std::uint32_t ExposureMode = 11546;
inline constexpr std::uint32_t WhiteBalance = 11547;
inline constexpr std::uint32_t DigitalZoomRatio = 11548;
inline constexpr std::uint32_t SceneCaptureType = 11550;
inline constexpr std::uint32_t GainControl = 11551;
inline constexpr std::uint32_t Contrast = 11552;
inline constexpr std::uint32_t Saturation = 11553;
inline constexpr std::uint32_t Sharpness = 11554;
inline constexpr std::uint32_t DeviceSettingDescription = 11555;
inline constexpr std::uint32_t SubjectDistanceRange = 11556;
inline constexpr std::uint32_t ImageUniqueID = 11557;

// GPS directory.
inline constexpr std::uint32_t GPSVersionID = 11701;
// Here the offset is the GPS tag number: the latitude's reference is tag 1, so 11701 + 1 = 11702.
inline constexpr std::uint32_t GPSLatitudeRef = 11702;
inline constexpr std::uint32_t GPSLatitude = 11703;
inline constexpr std::uint32_t GPSLongitudeRef = 11704;
inline constexpr std::uint32_t GPSLongitude = 11705;
// Carries the sign of GPSAltitude, which is stored without one; 1 means below sea level.
inline constexpr std::uint32_t GPSAltitudeRef = 11706;
inline constexpr std::uint32_t GPSAltitude = 11707;

// The platform's text fields (description, rights, titles, owner and lens texts).
inline constexpr std::uint32_t PlatformTexts[14] = {11901, 11902, 11903, 11904, 11905, 11906, 11907,
                                                   11908, 11909, 11921, 11933, 11946, 11949, 11958};

}  // namespace Canvora::ExifId
