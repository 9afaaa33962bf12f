/*
 * Opens a picture for its header and metadata, asks it for a fixed list of properties and stores
 * the values it finds in a flat EXIF record, from which single fields can be copied back out by
 * id. GetImageExif opens the picture and passes it to ReadExifProperties, which hands the values
 * to onExifProperty. The field table decides where a value goes and in what form. The record's
 * presence mask ties writing to reading: GetExifProperty answers only for fields whose bit is set.
 * Reading a picture can also delete a sound file on disk.
 */
#include "library/import/exif_record_io.h"

#include "library/import/exif_record_fields.h"
#include "library/import/user_comment.h"
#include "platform/imaging/exif_ids.h"
#include "platform/imaging/sound_file.h"
#include "platform/win/utf16.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cstring>

Q_LOGGING_CATEGORY(lcExifRecord, "qz.albumory.exif")

using namespace Canvora;

namespace {

namespace E = ExifId;

// The array size must equal the number of ids: a missing entry would leave a zero id at the end
// that is still asked for, and one too many does not compile.
constexpr std::array<std::uint32_t, 64> kReadIds = {
    E::ExifVersion, E::Make, E::Model, E::Software, E::ColorSpace, E::DateTime, E::DateTimeDigitized,
    E::FileSource, E::Artist, E::DateTimeOriginal, E::SceneCaptureType, E::ExposureMode, E::ShutterSpeedValue,
    E::ApertureValue, E::Flash, E::ISOSpeedRatings, E::UserComment, E::CompressedBitsPerPixel, E::FNumber,
    E::FocalLength, E::LightSource, E::ExposureProgram, E::ExposureBiasValue, E::ExposureIndex, E::ExposureTime,
    E::CustomRendered, E::WhiteBalance, E::DigitalZoomRatio, E::GainControl, E::BrightnessValue, E::Contrast,
    E::Saturation, E::Sharpness, E::DeviceSettingDescription, E::FocalPlaneResolutionUnit, E::SubjectDistance,
    E::SubjectDistanceRange, E::ImageUniqueID, E::MaxApertureValue, E::MeteringMode, E::FocalPlaneXResolution,
    E::SensingMethod, E::SceneType, PropertyId::SoundFile, E::PlatformTexts[0], E::PlatformTexts[1],
    E::PlatformTexts[2], E::PlatformTexts[3], E::PlatformTexts[4], E::PlatformTexts[5], E::PlatformTexts[6],
    E::PlatformTexts[7], E::PlatformTexts[8], E::PlatformTexts[9], E::PlatformTexts[10], E::PlatformTexts[11],
    E::PlatformTexts[12], E::PlatformTexts[13], E::GPSLatitudeRef, E::GPSLatitude, E::GPSLongitudeRef,
    E::GPSLongitude, E::GPSAltitudeRef, E::GPSAltitude,
};

// Buffer of one property read: the longest text the record holds, in bytes.
constexpr std::size_t kValueBytes = 520;

std::uint8_t* fieldOf(_EXIF_INFORMATION* info, const ExifRecordField& field)
{
    return reinterpret_cast<std::uint8_t*>(info) + field.offset;
}

// UTF-16 text of at most `length` bytes, up to its terminator.
QString textValue(const void* value, std::uint32_t length)
{
    const auto* units = static_cast<const char16_t*>(value);
    // An odd last byte is dropped (7 bytes give 3 units), and the search ends at `count`, so a
    // value without a terminator is not read past its end.
    const std::size_t count = length / 2;
    return QString::fromUtf16(units, static_cast<int>(std::find(units, units + count, u'\0') - units));
}

void deleteExtractedSoundFile(const QString& path, _EXIF_INFORMATION* info)
{
    if (path.isEmpty()) return;
    // The path comes from a property value of the picture, so only a file that the platform is
    // known to have extracted may be removed. The record notes the deletion only when it
    // succeeded.
    if (!IsExtractedSoundFile(path)) {
        qCDebug(lcExifRecord) << "not deleting" << path << "- the imaging platform did not make it";
        return;
    }
    if (QFile::remove(path)) info->SoundFileDeleted = 1;
}

}  // namespace

std::span<const std::uint32_t> ExifReadIds()
{
    return kReadIds;
}

QorPicture* OpenExifPicture(const char16_t* path, std::uint32_t loadMask)
{
    const QString file = win::FromUtf16(path);
    if (file.isEmpty()) return nullptr;
    QorRef<QorPicture> picture(QorPicture::Create());
    if (picture->Load({LoadMode::HeaderOnly, {}, loadMask}, file) != 0) return nullptr;
    // From here the caller owns the picture; on the failure return above, the QorRef still holds
    // it.
    return picture.release();
}

bool PictureCarriesExif(const QorPicture& picture)
{
    switch (picture.Format()) {
    case PictureFormat::Jpeg:
    case PictureFormat::Tiff: {
        // Starts at 0, and both a successful request and a nonzero answer are needed to count as
        // EXIF.
        std::int32_t hasExif = 0;
        PropertyRequest request{PropertyId::HasExif, &hasExif, sizeof hasExif};
        return picture.GetProperty(request) && hasExif != 0;
    }
    case PictureFormat::Png:
    case PictureFormat::WebP: return true;
    default: return false;
    }
}

int ReadExifProperties(QorPicture* picture, _EXIF_INFORMATION* info)
{
    if (!picture || !info || !PictureCarriesExif(*picture)) return 0;
    for (const std::uint32_t id : kReadIds) {
        // The result of GetProperty is not checked, so the buffer is zeroed anew for each id;
        // otherwise the value of the previous id could pass for this one. The zero test after it
        // means that a 16-bit code of 0 is not stored, while the rational 0/1 is, because its
        // denominator is not zero.
        alignas(8) std::uint8_t value[kValueBytes] = {};
        PropertyRequest request{id, value, sizeof value};
        picture->GetProperty(request);
        // A value whose first eight bytes are all zero counts as absent.
        if (std::any_of(value, value + 8, [](std::uint8_t b) { return b != 0; }))
            onExifProperty(id, sizeof value, value, info);
    }
    // Tells that the picture carries EXIF, even when no property was stored.
    return 1;
}

extern "C" int GetImageExif(const char16_t* path, _EXIF_INFORMATION* info)
{
    QorRef<QorPicture> picture(OpenExifPicture(path, kLoadEverything));
    return picture ? ReadExifProperties(picture.get(), info) : 0;
}

int onExifProperty(std::uint32_t id, std::uint32_t length, const void* value, _EXIF_INFORMATION* info)
{
    const ExifRecordField* field = FindExifRecordField(id);
    if (!field || !info || !value) return 1;
    std::uint8_t* target = fieldOf(info, *field);
    switch (field->form) {
    case ExifFieldForm::Text:
    case ExifFieldForm::GpsReference:
        // The field size is in bytes but the copy counts UTF-16 units, so a field of 64 bytes
        // takes 32 units.
        win::CopyToFieldCut(reinterpret_cast<char16_t*>(target), field->bytes / 2, textValue(value, length));
        break;
    case ExifFieldForm::Comment:
        win::CopyToFieldCut(reinterpret_cast<char16_t*>(target), field->bytes / 2, DecodeUserComment(value, length));
        break;
    case ExifFieldForm::Version:
    case ExifFieldForm::Bytes:
        // A value shorter than its field is ignored whole, and neither the field nor its presence
        // bit changes. ReadExifProperties passes its full buffer size as the length, not the size
        // of the property.
        if (length < field->bytes) return 1;
        std::memcpy(target, value, field->bytes);
        break;
    case ExifFieldForm::SoundFileFlag:
        deleteExtractedSoundFile(textValue(value, length), info);
        // Must leave before the mask is updated: this form has no presence bit, and a shift by -1
        // is undefined.
        return 1;
    }
    // The one is 64 bits wide because a plain int could not be shifted to the upper half of the
    // mask.
    info->PresenceMask |= std::uint64_t{1} << field->bit;
    return 1;
}

int GetExifProperty(const _EXIF_INFORMATION* info, PropertyRequest* request)
{
    if (!info || !request || !request->value) return 0;
    const ExifRecordField* field = FindExifRecordField(request->id);
    // The test for a negative bit has to come before the shift.
    if (!field || field->bit < 0 || !(info->PresenceMask & (std::uint64_t{1} << field->bit))) return 0;
    const auto* source = reinterpret_cast<const std::uint8_t*>(info) + field->offset;
    // Copies the smaller of the two sizes; when the buffer is larger than the field, its remaining
    // bytes keep what they held.
    std::memcpy(request->value, source, std::min<std::size_t>(request->size, field->bytes));
    return 1;
}
