/*
 * Describes the flat EXIF record as constant rows, each tying a property id to the byte offset,
 * byte size, form and presence bit of one field. Callers can walk the rows in table order or find
 * one by id, and so handle a field without naming its member. The lookup uses a hash index built
 * over the same rows on first use. Both ways lead into one constant array, so what they return
 * stays valid and can be read from several threads.
 */
#include "library/import/exif_record_fields.h"

#include "platform/imaging/exif_ids.h"
#include "platform/imaging/qor_types.h"

#include <array>
#include <unordered_map>

namespace {

namespace E = Canvora::ExifId;
using F = ExifFieldForm;
using R = _EXIF_INFORMATION;

// Offset and size are taken from the member itself, so they follow the record's layout. The size
// is in bytes and covers the whole array: 520 for Make with its 260 characters, 24 for the three
// rationals of GPSLatitude.
#define QZ_FIELD(id, member, form, bit) ExifRecordField{id, offsetof(R, member), sizeof(R::member), form, bit}
// Steps through the platform texts by whole fields of 520 bytes: index 3 gives 4572 + 3 * 520 =
// 6132.
#define QZ_TEXT(id, index, bit) \
    ExifRecordField{id, offsetof(R, PlatformText) + (index) * sizeof(R::PlatformText[0]), sizeof(R::PlatformText[0]), F::Text, bit}

// The bits 1 to 63 are each used once, in the order of the record, which fills the 64-bit mask
// except for the unused bit 0. A bit used twice would make one field's presence stand for
// another's. The sound file row has -1 because no mask bit belongs to it, so test for that before
// shifting by the bit. Orientation has no row, so neither the walk nor the lookup finds it. The
// array takes its length from the rows.
constexpr std::array kFields = {
    QZ_FIELD(E::ExifVersion, ExifVersion, F::Version, 1),
    QZ_FIELD(E::Make, Make, F::Text, 2),
    QZ_FIELD(E::Model, Model, F::Text, 3),
    QZ_FIELD(E::Software, Software, F::Text, 4),
    QZ_FIELD(E::DateTime, DateTime, F::Text, 5),
    QZ_FIELD(E::ExposureTime, ExposureTime, F::Bytes, 6),
    QZ_FIELD(E::FNumber, FNumber, F::Bytes, 7),
    QZ_FIELD(E::ExposureProgram, ExposureProgram, F::Bytes, 8),
    QZ_FIELD(E::ISOSpeedRatings, ISOSpeedRatings, F::Bytes, 9),
    QZ_FIELD(E::DateTimeOriginal, DateTimeOriginal, F::Text, 10),
    QZ_FIELD(E::DateTimeDigitized, DateTimeDigitized, F::Text, 11),
    QZ_FIELD(E::ShutterSpeedValue, ShutterSpeedValue, F::Bytes, 12),
    QZ_FIELD(E::ApertureValue, ApertureValue, F::Bytes, 13),
    QZ_FIELD(E::ExposureBiasValue, ExposureBiasValue, F::Bytes, 14),
    QZ_FIELD(E::MeteringMode, MeteringMode, F::Bytes, 15),
    QZ_FIELD(E::Flash, Flash, F::Bytes, 16),
    QZ_FIELD(E::FocalLength, FocalLength, F::Bytes, 17),
    QZ_FIELD(E::ImageUniqueID, ImageUniqueID, F::Text, 18),
    QZ_FIELD(E::ColorSpace, ColorSpace, F::Bytes, 19),
    QZ_FIELD(E::FileSource, FileSource, F::Bytes, 20),
    QZ_FIELD(E::Artist, Artist, F::Text, 21),
    QZ_FIELD(E::SceneCaptureType, SceneCaptureType, F::Bytes, 22),
    QZ_FIELD(E::ExposureMode, ExposureMode, F::Bytes, 23),
    QZ_FIELD(E::UserComment, UserComment, F::Comment, 24),
    QZ_FIELD(E::CompressedBitsPerPixel, CompressedBitsPerPixel, F::Bytes, 25),
    QZ_FIELD(E::LightSource, LightSource, F::Bytes, 26),
    QZ_FIELD(E::ExposureIndex, ExposureIndex, F::Bytes, 27),
    QZ_FIELD(E::CustomRendered, CustomRendered, F::Bytes, 28),
    QZ_FIELD(E::WhiteBalance, WhiteBalance, F::Bytes, 29),
    QZ_FIELD(E::DigitalZoomRatio, DigitalZoomRatio, F::Bytes, 30),
    QZ_FIELD(E::GainControl, GainControl, F::Bytes, 31),
    QZ_FIELD(E::BrightnessValue, BrightnessValue, F::Bytes, 32),
    QZ_FIELD(E::Contrast, Contrast, F::Bytes, 33),
    QZ_FIELD(E::Saturation, Saturation, F::Bytes, 34),
    QZ_FIELD(E::Sharpness, Sharpness, F::Bytes, 35),
    QZ_FIELD(E::DeviceSettingDescription, DeviceSettingDescription, F::Text, 36),
    QZ_FIELD(E::FocalPlaneResolutionUnit, FocalPlaneResolutionUnit, F::Bytes, 37),
    QZ_FIELD(E::SubjectDistance, SubjectDistance, F::Bytes, 38),
    QZ_FIELD(E::SubjectDistanceRange, SubjectDistanceRange, F::Bytes, 39),
    QZ_FIELD(E::MaxApertureValue, MaxApertureValue, F::Bytes, 40),
    QZ_FIELD(E::FocalPlaneXResolution, FocalPlaneXResolution, F::Bytes, 41),
    QZ_FIELD(E::SensingMethod, SensingMethod, F::Bytes, 42),
    QZ_FIELD(E::SceneType, SceneType, F::Bytes, 43),
    QZ_FIELD(Canvora::PropertyId::SoundFile, SoundFileDeleted, F::SoundFileFlag, -1),
    QZ_TEXT(E::PlatformTexts[0], 0, 44),
    QZ_TEXT(E::PlatformTexts[1], 1, 45),
    QZ_TEXT(E::PlatformTexts[2], 2, 46),
    QZ_TEXT(E::PlatformTexts[3], 3, 47),
    QZ_TEXT(E::PlatformTexts[4], 4, 48),
    QZ_TEXT(E::PlatformTexts[5], 5, 49),
    QZ_TEXT(E::PlatformTexts[6], 6, 50),
    QZ_TEXT(E::PlatformTexts[7], 7, 51),
    QZ_TEXT(E::PlatformTexts[8], 8, 52),
    QZ_TEXT(E::PlatformTexts[9], 9, 53),
    QZ_TEXT(E::PlatformTexts[10], 10, 54),
    QZ_TEXT(E::PlatformTexts[11], 11, 55),
    QZ_TEXT(E::PlatformTexts[12], 12, 56),
    QZ_TEXT(E::PlatformTexts[13], 13, 57),
    QZ_FIELD(E::GPSLatitudeRef, GPSLatitudeRef, F::GpsReference, 58),
    QZ_FIELD(E::GPSLatitude, GPSLatitude, F::Bytes, 59),
    QZ_FIELD(E::GPSLongitudeRef, GPSLongitudeRef, F::GpsReference, 60),
    QZ_FIELD(E::GPSLongitude, GPSLongitude, F::Bytes, 61),
    QZ_FIELD(E::GPSAltitudeRef, GPSAltitudeRef, F::Bytes, 62),
    QZ_FIELD(E::GPSAltitude, GPSAltitude, F::Bytes, 63),
};

#undef QZ_FIELD
#undef QZ_TEXT

}  // namespace

std::span<const ExifRecordField> ExifRecordFields()
{
    return kFields;
}

// Gives null for an id without a row, Orientation among them. The row belongs to the table and
// must not be freed.
const ExifRecordField* FindExifRecordField(std::uint32_t id)
{
    // Built by the first call, which the language guards against other threads, and only read
    // afterwards.
    static const std::unordered_map<std::uint32_t, const ExifRecordField*> index = [] {
        std::unordered_map<std::uint32_t, const ExifRecordField*> byId;
        // The loop variable has to be a reference, since the index keeps the address of the row in
        // kFields. If an id stood in two rows, the first would win.
        for (const ExifRecordField& f : kFields) byId.emplace(f.id, &f);
        return byId;
    }();
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}
