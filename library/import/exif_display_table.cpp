/*
 * Holds one constant table that says how a set of EXIF properties is displayed, and hands it out
 * as a read-only span. A row pairs a property id with a number and the rule for formatting its
 * value; rows for coded properties also name the code ranges that apply to them. Each range array
 * belongs to one such row, so a new coded property needs both.
 */
#include "library/import/exif_display_table.h"

#include "platform/imaging/exif_ids.h"

#include <array>

namespace {

namespace E = Canvora::ExifId;
using R = ExifValueRule;

// A range gives its first code, its last code and the number that belongs to the first; the codes
// after it count up from there. Codes 1 to 8 thus take 121 to 128, and 0 lies outside the range.
constexpr ExifCodeRange kExposureProgram[] = {{1, 8, 121}};
// The codes have a gap, so 255 is a range of its own: 0 to 6 use 113 to 119, and 255 uses 120.
constexpr ExifCodeRange kMeteringMode[] = {{0, 6, 113}, {255, 255, 120}};
constexpr ExifCodeRange kColorSpace[] = {{1, 1, 37}, {65535, 65535, 38}};
constexpr ExifCodeRange kFileSource[] = {{1, 3, 41}};
constexpr ExifCodeRange kSceneCaptureType[] = {{0, 3, 45}};
constexpr ExifCodeRange kExposureMode[] = {{0, 2, 51}};
// The numbers do not follow the order of the codes: 0 and 1 use 58 and 59, 10 uses 60, and 2 and 3
// use 61 and 62. Joining the first two ranges would give code 2 the number of code 10.
constexpr ExifCodeRange kLightSource[] = {{0, 1, 58}, {2, 3, 61}, {10, 10, 60}};
constexpr ExifCodeRange kCustomRendered[] = {{0, 1, 65}};
constexpr ExifCodeRange kWhiteBalance[] = {{0, 1, 68}};
constexpr ExifCodeRange kGainControl[] = {{0, 4, 72}};
constexpr ExifCodeRange kContrast[] = {{0, 2, 79}};
constexpr ExifCodeRange kSaturation[] = {{0, 2, 83}};
constexpr ExifCodeRange kSharpness[] = {{0, 2, 87}};
// Starts at 2, so a unit of 1 has no number here.
constexpr ExifCodeRange kResolutionUnit[] = {{2, 4, 92}};
constexpr ExifCodeRange kDistanceRange[] = {{0, 3, 97}};
constexpr ExifCodeRange kSensingMethod[] = {{1, 7, 106}};
constexpr ExifCodeRange kSceneType[] = {{1, 1, 104}};

// FileSource and SceneType use ByteCodes because EXIF stores them as undefined bytes and not as
// short integers. The array's size follows from its rows.
constexpr std::array kTable = {
    ExifDisplayEntry{E::ExifVersion, 39, R::Version},
    ExifDisplayEntry{E::Make, 1, R::Text},
    ExifDisplayEntry{E::Model, 2, R::Text},
    ExifDisplayEntry{E::Software, 20, R::Text},
    ExifDisplayEntry{E::DateTime, 21, R::Date},
    ExifDisplayEntry{E::ExposureTime, 22, R::ExposureTime},
    ExifDisplayEntry{E::FNumber, 23, R::FNumber},
    ExifDisplayEntry{E::ExposureProgram, 24, R::Codes, kExposureProgram, 19},
    ExifDisplayEntry{E::ISOSpeedRatings, 3, R::Integer},
    ExifDisplayEntry{E::DateTimeOriginal, 25, R::Date},
    ExifDisplayEntry{E::DateTimeDigitized, 26, R::Date},
    ExifDisplayEntry{E::ShutterSpeedValue, 4, R::ShutterSpeed},
    ExifDisplayEntry{E::ApertureValue, 5, R::Number},
    ExifDisplayEntry{E::ExposureBiasValue, 6, R::ExposureBias},
    ExifDisplayEntry{E::MeteringMode, 27, R::Codes, kMeteringMode},
    ExifDisplayEntry{E::Flash, 7, R::Flash},
    ExifDisplayEntry{E::FocalLength, 8, R::FocalLength},
    ExifDisplayEntry{E::ImageUniqueID, 9, R::Text},
    ExifDisplayEntry{E::ColorSpace, 36, R::Codes, kColorSpace},
    ExifDisplayEntry{E::FileSource, 40, R::ByteCodes, kFileSource},
    ExifDisplayEntry{E::Artist, 44, R::Text},
    ExifDisplayEntry{E::SceneCaptureType, 49, R::Codes, kSceneCaptureType},
    ExifDisplayEntry{E::ExposureMode, 50, R::Codes, kExposureMode},
    ExifDisplayEntry{E::UserComment, 54, R::Comment},
    ExifDisplayEntry{E::CompressedBitsPerPixel, 56, R::Compression},
    ExifDisplayEntry{E::LightSource, 57, R::Codes, kLightSource},
    ExifDisplayEntry{E::ExposureIndex, 63, R::Number},
    ExifDisplayEntry{E::CustomRendered, 64, R::Codes, kCustomRendered},
    ExifDisplayEntry{E::WhiteBalance, 67, R::Codes, kWhiteBalance},
    ExifDisplayEntry{E::DigitalZoomRatio, 70, R::Number},
    ExifDisplayEntry{E::GainControl, 71, R::Codes, kGainControl},
    ExifDisplayEntry{E::BrightnessValue, 77, R::Number},
    ExifDisplayEntry{E::Contrast, 78, R::Codes, kContrast},
    ExifDisplayEntry{E::Saturation, 82, R::Codes, kSaturation},
    ExifDisplayEntry{E::Sharpness, 86, R::Codes, kSharpness},
    ExifDisplayEntry{E::DeviceSettingDescription, 90, R::Text},
    ExifDisplayEntry{E::FocalPlaneResolutionUnit, 91, R::Codes, kResolutionUnit},
    ExifDisplayEntry{E::SubjectDistance, 95, R::Number},
    ExifDisplayEntry{E::SubjectDistanceRange, 96, R::Codes, kDistanceRange},
    ExifDisplayEntry{E::MaxApertureValue, 101, R::Number},
    ExifDisplayEntry{E::FocalPlaneXResolution, 102, R::Number},
    ExifDisplayEntry{E::SensingMethod, 105, R::Codes, kSensingMethod},
    ExifDisplayEntry{E::SceneType, 103, R::ByteCodes, kSceneType},
    ExifDisplayEntry{E::PlatformTexts[0], 28, R::Text},
    ExifDisplayEntry{E::PlatformTexts[1], 29, R::Text},
    ExifDisplayEntry{E::PlatformTexts[2], 10, R::Text},
    ExifDisplayEntry{E::PlatformTexts[3], 11, R::Text},
    ExifDisplayEntry{E::PlatformTexts[4], 30, R::Text},
    ExifDisplayEntry{E::PlatformTexts[5], 31, R::Text},
    ExifDisplayEntry{E::PlatformTexts[6], 12, R::Text},
    ExifDisplayEntry{E::PlatformTexts[7], 27, R::Text},
    ExifDisplayEntry{E::PlatformTexts[8], 14, R::Text},
    ExifDisplayEntry{E::PlatformTexts[9], 15, R::Text},
    ExifDisplayEntry{E::PlatformTexts[10], 32, R::Text},
    ExifDisplayEntry{E::PlatformTexts[11], 33, R::Text},
    ExifDisplayEntry{E::PlatformTexts[12], 34, R::Text},
    ExifDisplayEntry{E::PlatformTexts[13], 35, R::Text},
    ExifDisplayEntry{E::GPSLatitude, 173, R::Latitude},
    ExifDisplayEntry{E::GPSLongitude, 174, R::Longitude},
    ExifDisplayEntry{E::GPSAltitude, 175, R::Altitude},
};
// A row added or dropped by accident stops the build. A deliberate change has to update the 60,
// which is 43 single properties, 14 platform texts and 3 GPS values.
static_assert(kTable.size() == 60);

}  // namespace

// The span points into static constant storage, so it stays valid for the life of the program and
// several threads can read it at once.
std::span<const ExifDisplayEntry> ExifDisplayTable()
{
    return kTable;
}
